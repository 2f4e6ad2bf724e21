// What a number field does to the text the user typed before reading a number from it:
// dropping the currency sign or unit shown around the number, the blanks, and the local
// decimal separator; telling whether anything else than a number is left; and checking the
// number against the field's limits.
#pragma once

#include <optional>
#include <string>

namespace velto::tolv {

// Everything up to and including the first prefix goes, then everything from the first suffix
// on; an empty affix or one the text does not hold leaves the text alone.
void RemoveAffixes(std::string& text, const std::string& prefix, const std::string& suffix);
void removeWhiteSpace(std::string& text);

// The decimal separator of the numeric locale the environment asks for (LC_ALL, LC_NUMERIC,
// LANG), found without changing the process's own locale; "." when that locale is unknown.
std::string EnvironmentDecimalSeparator();
// The first separator becomes '.'.
void ReplaceDecimalSeparator(std::string& text, const std::string& separator);

// True when the text holds a character other than digits, '.', '/', ':', '-' and space.
bool IsNonNumericText(const std::string& text);

// A field's lower and upper limits, as numbers and as the layout wrote them.
struct NumberLimits {
  bool hasMinimum = false;
  double minimum = 0;
  std::string minimumText;
  bool hasMaximum = false;
  double maximum = 0;
  std::string maximumText;
};

// A number outside the limits: the localized message that says so, and the nearer limit
// written with six decimals.
struct RangeViolation {
  std::string message;
  std::string closest;
};

// The number of the text (a fraction when type is "fraction") checked against the limits.
std::optional<RangeViolation> CheckNumberRange(const std::string& text, const std::string& type,
                                               const NumberLimits& limits);

}  // namespace velto::tolv
