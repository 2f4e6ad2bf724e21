// A picture of a window for people to look at: the content and its visible controls painted
// in a plain theme with cairo.
#pragma once

#include "platform/windows.h"

#include <string>

namespace velto::platform::testing {

// errInvalidWindowRef for a window that is gone, ioErr when the file cannot be written.
OSStatus WriteWindowPNG(WindowRef window, const std::string& path);

}  // namespace velto::platform::testing
