// The notations in which number fields show and hand back their values: whole numbers
// ("12"), decimals ("2.35"), fractions ("1/3") and ratios ("16:9"), each a small value class
// holding the number of decimals it is written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velto::tolv {

inline constexpr char kNumberFormatWhole[] = "whole";
inline constexpr char kNumberFormatDecimal[] = "decimal";
inline constexpr char kNumberFormatFraction[] = "fraction";
inline constexpr char kNumberFormatRatio[] = "ratio";
// Photographic APEX values, shown as shutter speeds, f-numbers and brightness.
inline constexpr char kNumberFormatApexShutterSpeed[] = "apex_shutterspeed";
inline constexpr char kNumberFormatApexAperture[] = "apex_aperture";
inline constexpr char kNumberFormatApexBrightness[] = "apex_brightness";

bool IsApexFormat(const std::string& format);

class Format {
 public:
  explicit Format(int precision) : fPrecision(precision) {}

  void setPrecision(int precision) { fPrecision = precision; }
  int getPrecision() const { return fPrecision; }

  // The notation a text is written in: one with a '/' is a fraction, else one with a '.' a
  // decimal, else one with a ':' a ratio, else a whole number. position is the index of the
  // character that decided it (0 for a whole number); a fraction or decimal that also holds a
  // ':' gives the index of its first ':' instead.
  static void findFormatTypeFromString(const std::string& text, std::string& type,
                                       std::size_t& position);

 protected:
  int32_t fPrecision;
};

class Whole : public Format {
 public:
  Whole() : Format(0) {}
};

class Decimal : public Format {
 public:
  explicit Decimal(int precision) : Format(precision) {}

  // To the precision's decimals (none when it is below 1), halves away from zero.
  double round(double x) const;
  // Written with precision decimals, as "%.<precision>f" would.
  static void decimalToString(double x, int precision, std::string& out);
};

class Fraction : public Format {
 public:
  Fraction() : Format(0) {}

  // Numerator and denominator of "n/d". A denominator that reads as 0 counts as 1, so no
  // fraction text divides by zero; a text without '/' is its number over 1.
  static void getEnumDenomFromString(const std::string& text, double& numerator,
                                     double& denominator);
  static double fractionStringToDecimalNum(const std::string& text);
};

class Ratio : public Format {
 public:
  Ratio() : Format(0) {}
};

}  // namespace velto::tolv
