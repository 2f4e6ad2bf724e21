#include "layout/widgets/number_format_text.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velto::tolv {

namespace {

// The "C" locale, made once and kept for the life of the process.
locale_t ClassicLocale() {
  static const locale_t sLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return sLocale;
}

// Room for the sign, 309 integer digits of the largest double and the point.
constexpr std::size_t kIntegerPartRoom = 320;

}  // namespace

double NumberFromText(const std::string& text) {
  // strtod, unlike atof, has a defined result for numbers out of range (an infinity or 0).
  locale_t c = ClassicLocale();
  if (c == static_cast<locale_t>(nullptr)) return std::strtod(text.c_str(), nullptr);
  return strtod_l(text.c_str(), nullptr, c);
}

std::string PrintFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxPrintedDecimals) decimals = kMaxPrintedDecimals;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string out(kIntegerPartRoom + static_cast<std::size_t>(decimals), '\0');
  auto result =
      std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
  out.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - out.data()) : 0);
  return out;
}

}  // namespace velto::tolv
