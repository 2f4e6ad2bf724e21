// Moving text between CFString and UTF-8 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/cf_string.h"

namespace velto::jep {

// The string as UTF-8, or nothing for a null string or one that does not convert.
std::optional<std::string> CopyUTF8(CFStringRef string);
// A new string from strict UTF-8, or null.
CFStringRef CreateStringFromUTF8(std::string_view utf8);
// A new string from zero-terminated Mac OS Roman text, or null.
CFStringRef CreateStringFromMacRoman(const char* text);

}  // namespace velto::jep
