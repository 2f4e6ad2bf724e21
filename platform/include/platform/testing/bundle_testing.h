// Test control of the bundles the platform knows.
#pragma once

#include <string>

namespace velto::platform::testing {

// Adds (or moves) a bundle with the given identifier and resources directory. Registering the
// framework's identifier replaces its build-time directory and the environment setting.
void RegisterBundle(const std::string& identifier, const std::string& resourcesDirectory);
// Makes an identifier unknown; the framework's own bundle can be hidden this way.
void UnregisterBundle(const std::string& identifier);
void SetMainBundleResourcesDirectory(const std::string& resourcesDirectory);
// Back to the framework's bundle and the main bundle only, with their normal directories.
void ResetBundles();

}  // namespace velto::platform::testing
