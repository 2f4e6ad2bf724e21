#include "layout/widgets/number_format.h"

#include <cmath>

#include "layout/widgets/number_format_text.h"

namespace velto::tolv {

namespace {

// From this size on every double is a whole number, and adding a half could round up to the
// next one.
constexpr double kAllWholeFrom = 4503599627370496.0;  // 2^52

}  // namespace

bool IsApexFormat(const std::string& format) {
  return format == kNumberFormatApexShutterSpeed || format == kNumberFormatApexAperture ||
         format == kNumberFormatApexBrightness;
}

void Format::findFormatTypeFromString(const std::string& text, std::string& type,
                                      std::size_t& position) {
  std::size_t colon = text.find(':');
  if (std::size_t slash = text.find('/'); slash != std::string::npos) {
    type = kNumberFormatFraction;
    position = colon != std::string::npos ? colon : slash;
  } else if (std::size_t point = text.find('.'); point != std::string::npos) {
    type = kNumberFormatDecimal;
    position = colon != std::string::npos ? colon : point;
  } else if (colon != std::string::npos) {
    type = kNumberFormatRatio;
    position = colon;
  } else {
    type = kNumberFormatWhole;
    position = 0;
  }
}

double Decimal::round(double x) const {
  double scale = fPrecision >= 1 ? std::pow(10.0, fPrecision) : 1.0;
  double y = x * scale;
  // Past 2^52 (or when the scale itself overflows) the value has no digits left to round at
  // this precision; floor(y + 0.5) would even move such a y to the next whole number.
  if (!std::isfinite(y) || std::fabs(y) >= kAllWholeFrom) return x;
  // std::round is the exact "halves away from zero"; floor(y + 0.5) turns the largest double
  // below 0.5 into 1.
  return std::round(y) / scale;
}

void Decimal::decimalToString(double x, int precision, std::string& out) {
  out = PrintFixed(x, precision);
}

void Fraction::getEnumDenomFromString(const std::string& text, double& numerator,
                                      double& denominator) {
  std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    numerator = NumberFromText(text);
    denominator = 1;
    return;
  }
  numerator = NumberFromText(text.substr(0, slash));
  denominator = NumberFromText(text.substr(slash + 1));
  if (denominator == 0) denominator = 1;
}

double Fraction::fractionStringToDecimalNum(const std::string& text) {
  double numerator = 0, denominator = 1;
  getEnumDenomFromString(text, numerator, denominator);
  return numerator / denominator;
}

}  // namespace velto::tolv
