// UTF-8 and UTF-16 coding shared by the XML document's loading, saving and entity decoding.
#pragma once

#include <cstddef>
#include <string>

namespace markup_stl_utf {

// Appends the UTF-8 form of a Unicode scalar value.
void AppendUtf8(std::string& out, unsigned value);

// Converts nUnits UTF-16 code units to UTF-8: a high surrogate followed by a low one is one
// character, any other surrogate becomes U+FFFD. With out null only counts; otherwise writes at
// most nCapacity bytes and never splits a character. Answers the bytes written or counted.
std::size_t Utf16ToUtf8(char* out, const unsigned short* units, std::size_t nUnits,
                        std::size_t nCapacity);

}  // namespace markup_stl_utf
