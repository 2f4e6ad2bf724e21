// Launch Services: the name to show for a URL, and handing a URL to the user's browser or mail
// program. Only http, https and mailto URLs are ever opened.
#pragma once

#include "platform/cf_url.h"

inline constexpr OSStatus kLSApplicationNotFoundErr = -10814;
inline constexpr OSStatus kLSLaunchFailedErr = -10810;
inline constexpr OSStatus kLSDataUnavailableErr = -10817;

// The name of the file or folder a file URL names (a new reference); kLSDataUnavailableErr for
// any other URL, whose name is left to the caller.
OSStatus LSCopyDisplayNameForURL(CFURLRef inURL, CFStringRef* outDisplayName);
// Opens an http, https or mailto URL with the desktop's opener, started without a shell and
// given the URL as one argument. Any other scheme answers kLSApplicationNotFoundErr and opens
// nothing. outLaunchedURL, when given, receives a retained copy of the URL opened.
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);
