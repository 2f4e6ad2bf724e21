// Strict UTF-8 <-> UTF-16 for the platform's strings: well-formed UTF-8 only (shortest form,
// no surrogate code points, at most U+10FFFF, no truncated sequence).
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <vector>

namespace velto::platform {

// Appends the UTF-16 form of bytes to out; false (out unspecified) on ill-formed input.
bool AppendUTF16FromStrictUTF8(const UInt8* bytes, std::size_t count, std::vector<UniChar>& out);

// The UTF-8 length of one code point.
inline std::size_t UTF8Length(UInt32 codePoint) {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 form of a code point (at most U+10FFFF) and returns the bytes written.
inline std::size_t WriteUTF8(UInt32 codePoint, UInt8* out) {
  if (codePoint < 0x80) {
    out[0] = static_cast<UInt8>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<UInt8>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<UInt8>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = static_cast<UInt8>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<UInt8>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<UInt8>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<UInt8>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<UInt8>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<UInt8>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<UInt8>(0x80 | (codePoint & 0x3F));
  return 4;
}

inline bool IsHighSurrogate(UInt32 unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(UInt32 unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace velto::platform
