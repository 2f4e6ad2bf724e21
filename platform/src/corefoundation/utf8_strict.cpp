/*
 * Decodes UTF-8 in one pass, choosing the sequence length from the lead byte and checking every
 * continuation byte before writing. The output vector is first grown to the largest possible size,
 * filled through a raw pointer and cut back at the end. The length test comes first in each
 * branch, so nothing is read past the input.
 */
#include "utf8_strict.h"

namespace velto::platform {

bool AppendUTF16FromStrictUTF8(const UInt8* bytes, std::size_t count, std::vector<UniChar>& out) {
  // At most one unit per byte, so reserving the byte count never reallocates in the loop.
  std::size_t start = out.size();
  out.resize(start + count);
  UniChar* dst = out.data() + start;
  const UInt8* p = bytes;
  const UInt8* end = bytes + count;
  while (p < end) {
    UInt32 lead = *p;
    if (lead < 0x80) {
      *dst++ = static_cast<UniChar>(lead);
      ++p;
      continue;
    }
    std::size_t left = static_cast<std::size_t>(end - p);
    // C0 and C1 are left out because they could only encode values below 0x80, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (left < 2 || (p[1] & 0xC0) != 0x80) return false;
      *dst++ = static_cast<UniChar>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
      if (lead == 0xE0 && p[1] < 0xA0) return false;  // overlong
      if (lead == 0xED && p[1] > 0x9F) return false;  // surrogate code point
      *dst++ = static_cast<UniChar>(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
        return false;
      if (lead == 0xF0 && p[1] < 0x90) return false;  // overlong
      if (lead == 0xF4 && p[1] > 0x8F) return false;  // above U+10FFFF
      UInt32 cp =
          ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      // Leaves 20 bits, ten per surrogate: U+1F600 becomes 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      *dst++ = static_cast<UniChar>(0xD800 + (cp >> 10));
      *dst++ = static_cast<UniChar>(0xDC00 + (cp & 0x3FF));
      p += 4;
    } else {
      return false;  // continuation byte, C0/C1 or F5..FF as a lead
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return true;
}

}  // namespace velto::platform
