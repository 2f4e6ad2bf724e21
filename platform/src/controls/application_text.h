// Text in the application's 8-bit encoding, for the controls' byte-oriented text tags and the
// character codes of key events.
#pragma once

#include <string>

namespace velto::platform {

// Characters the encoding cannot hold become '?'.
std::string ToApplicationText(const std::u16string& text);
// Bytes that are no text in the encoding become U+FFFD.
std::u16string FromApplicationText(const unsigned char* bytes, size_t size);

}  // namespace velto::platform
