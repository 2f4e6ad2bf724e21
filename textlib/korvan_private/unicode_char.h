// Classes of UTF-16 units: decimal digits of many scripts, signs and white space.
#pragma once

namespace korvan_private {

class UnicodeChar {
 public:
  static unsigned short ByteSwap(unsigned short unit) {
    return static_cast<unsigned short>((unit << 8) | (unit >> 8));
  }
  // 0-9, or -1 for a unit that is no decimal digit.
  static int GetDecimalDigit(unsigned short unit);
  static bool IsMinusSign(unsigned short unit);
  static bool IsPlusSign(unsigned short unit);
  static bool IsWhiteSpace(unsigned short unit);
};

}  // namespace korvan_private
