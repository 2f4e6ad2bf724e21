// Moving text between CFStrings and the UTF-16 the platform's objects keep.
#pragma once

#include "platform/cf_string.h"

#include <string>

namespace velto::platform {

std::u16string ToUTF16(CFStringRef string);
// A new string with one retain.
CFStringRef NewCFString(const std::u16string& text);
// Replaces a retained reference by another (retained here), releasing the old one.
void AssignRetained(CFStringRef& slot, CFStringRef value);

}  // namespace velto::platform
