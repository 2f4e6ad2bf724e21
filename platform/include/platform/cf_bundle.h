// CFBundle: the framework's own bundle, found by its identifier, and the application's main
// bundle. A bundle here is an identifier and a resources directory. The framework's
// resources directory is share/velto/resources of the prefix an installed libvelto lies in,
// else the one fixed at build time (the source tree's); the environment variable
// VELTO_RESOURCES_DIR, read at each call, wins over both.
#pragma once

#include "platform/cf_base.h"
#include "platform/cf_string.h"
#include "platform/cf_url.h"

namespace velto::platform {
class CFBundleObject;
}
using CFBundleRef = velto::platform::CFBundleObject*;

// The identifier of the framework's own bundle.
inline constexpr const char kVeltoFrameworkBundleIdentifier[] = "org.velto.framework";

CFTypeID CFBundleGetTypeID();
// Bundles live for the whole process: these return no retain for the caller.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
CFBundleRef CFBundleGetMainBundle();
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
// A new directory URL of the bundle's resources, or null.
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
// The URL of resources/[subDirName/]name[.type] when that file exists, else null.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName);
