/*
 * Classifies single UTF-16 units by fixed tables and ranges, keeping no state, so a character
 * outside the 16-bit range arrives as two surrogates and matches nothing here.
 */
#include "korvan_private/unicode_char.h"

namespace korvan_private {
namespace {

// The digit zero of each script whose ten digits are consecutive code points.
constexpr unsigned short decimalDigitRanges[] = {
    0x0030, 0xFF10, 0x2070, 0x2080, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66,
    0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20,
};

}  // namespace

int UnicodeChar::GetDecimalDigit(unsigned short unit) {
  // Code points inside the ranges that are no digits, and Latin-1 superscripts outside them.
  switch (unit) {
    case 0x00B9:
      return 1;
    case 0x00B2:
      return 2;
    case 0x00B3:
      return 3;
    case 0x0BE6:
    case 0x2071:
    case 0x2072:
    case 0x2073:
      return -1;
    default:
      break;
  }
  // Runs after the switch, which has already taken out the units that sit inside a range without
  // being digits. 0x0665 lies 5 past 0x0660 and gives 5; 0x2074 gives 4 from 0x2070.
  for (unsigned short zero : decimalDigitRanges) {
    if (unit >= zero && unit < zero + 10) return unit - zero;
  }
  return -1;
}

bool UnicodeChar::IsMinusSign(unsigned short unit) {
  switch (unit) {
    case 0x002D:
    case 0x207B:
    case 0x208B:
    case 0x2212:
    case 0xFE63:
    case 0xFF0D:
      return true;
    default:
      return false;
  }
}

bool UnicodeChar::IsPlusSign(unsigned short unit) {
  switch (unit) {
    case 0x002B:
    case 0x207A:
    case 0x208A:
    case 0xFE62:
    case 0xFF0B:
      return true;
    default:
      return false;
  }
}

bool UnicodeChar::IsWhiteSpace(unsigned short unit) {
  if (unit >= 0x0009 && unit <= 0x000D) return true;
  // Takes in the zero-width space 0x200B at the end of the range.
  if (unit >= 0x2000 && unit <= 0x200B) return true;
  switch (unit) {
    case 0x0020:
    case 0x00A0:
    case 0x2028:
    case 0x2029:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return false;
  }
}

}  // namespace korvan_private
