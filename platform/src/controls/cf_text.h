// Moving text between CFStrings and the UTF-16 the platform's objects keep.
#pragma once

#include "platform/cf_string.h"

#include <string>
#include <string_view>

namespace velto::platform {

std::u16string ToUTF16(CFStringRef string);
// A new string with one retain.
CFStringRef NewCFString(const std::u16string& text);
// Replaces a retained reference by another (retained here), releasing the old one.
void AssignRetained(CFStringRef& slot, CFStringRef value);

}  // namespace velto::platform

namespace velto::platform {

std::string ToUTF8(const std::u16string& text);
std::string ToUTF8(CFStringRef string);
// Lenient: bytes that are not UTF-8 give an empty text.
std::u16string FromUTF8(std::string_view utf8);

}  // namespace velto::platform
