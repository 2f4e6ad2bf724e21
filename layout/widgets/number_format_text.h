// Numbers read from and written into the texts of number fields. Both directions ignore the
// process's locale, so a host that switched its numeric locale still gets '.' as the decimal
// point, and neither can overflow: reading follows the C library's atof (leading blanks, a
// sign, digits, an exponent, "inf" and "nan"; anything after the number is ignored, no number
// gives 0) with a value too large becoming an infinity; writing prints like printf's "%.Nf".
#pragma once

#include <string>

namespace velto::tolv {

// Decimals beyond this are always zeros: every finite double is written exactly with this many.
inline constexpr int kMaxPrintedDecimals = 1074;

double NumberFromText(const std::string& text);
// The number with the given decimals (clamped to 0 ... kMaxPrintedDecimals), rounded to the
// nearest as printf does; infinities and NaN come out as "inf", "-inf", "nan" and "-nan".
std::string PrintFixed(double value, int decimals);

}  // namespace velto::tolv
