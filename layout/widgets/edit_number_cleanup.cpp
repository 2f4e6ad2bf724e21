/*
 * Cleans a typed text and checks its number against limits, in free functions that keep no state
 * between calls. The number field applies them in order: affixes, blanks, decimal separator, stray
 * characters, limits. The first three steps edit the string in place, while the limit check
 * returns a message and a replacement and leaves their use to the caller.
 */
#include "layout/widgets/edit_number_cleanup.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <list>

#include "layout/text/uutilities.h"
#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_text.h"

namespace velto::tolv {

namespace {

constexpr char kOutOfRangeMessage[] =
    "$$$/velto/tolv/error/out_of_range=A number between ^0 and ^1 is required.  Closest value "
    "inserted.";
constexpr char kBelowMinimumMessage[] =
    "$$$/velto/tolv/error/min=A number more than ^0 is required.  Closest value inserted.";
constexpr char kAboveMaximumMessage[] =
    "$$$/velto/tolv/error/max=A number less than ^0 is required.  Closest value inserted.";

constexpr int kLimitDecimals = 6;  // the limit is written as "%f" writes it

}  // namespace

void RemoveAffixes(std::string& text, const std::string& prefix, const std::string& suffix) {
  if (!prefix.empty()) {
    if (std::size_t at = text.find(prefix); at != std::string::npos)
      text.erase(0, at + prefix.size());
  }
  // An empty string is found at position 0, so without this test an empty suffix would erase the
  // whole text.
  if (!suffix.empty()) {
    if (std::size_t at = text.find(suffix); at != std::string::npos) text.erase(at);
  }
}

void removeWhiteSpace(std::string& text) {
  std::erase(text, ' ');
}

std::string EnvironmentDecimalSeparator() {
  // A locale object of our own: setlocale would change how the whole host process reads and
  // writes numbers.
  locale_t local = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (local == static_cast<locale_t>(nullptr)) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, local);
  // Copied into a string before freelocale, because radix may point into the locale's own data.
  std::string separator = radix != nullptr && *radix != '\0' ? radix : ".";
  freelocale(local);
  return separator;
}

void ReplaceDecimalSeparator(std::string& text, const std::string& separator) {
  if (separator.empty() || separator == ".") return;
  std::size_t at = text.find(separator);
  if (at == std::string::npos) return;
  // The separator may take several bytes, so it is cut out whole before the single '.' goes in.
  // With ",", "3,14" becomes "3.14".
  text.erase(at, separator.size());
  text.insert(at, 1, '.');
}

bool IsNonNumericText(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return !(('0' <= c && c <= '9') || c == '.' || c == '/' || c == ':' || c == '-' || c == ' ');
  });
}

std::optional<RangeViolation> CheckNumberRange(const std::string& text, const std::string& type,
                                               const NumberLimits& limits) {
  double x = type == kNumberFormatFraction ? Fraction::fractionStringToDecimalNum(text)
                                           : NumberFromText(text);
  // Both limits are inclusive: a number equal to one passes.
  bool below = limits.hasMinimum && x < limits.minimum;
  bool above = limits.hasMaximum && x > limits.maximum;
  if (!below && !above) return std::nullopt;

  RangeViolation violation;
  // The message depends on which limits exist, not on which was crossed: with limits 1 and 10, a
  // typed 12 is told both, and closest becomes "10.000000".
  if (limits.hasMinimum && limits.hasMaximum) {
    violation.message = UUtilities::ZStringLookupAndReplace(
        kOutOfRangeMessage, {limits.minimumText, limits.maximumText});
  } else if (limits.hasMinimum) {
    violation.message =
        UUtilities::ZStringLookupAndReplace(kBelowMinimumMessage, {limits.minimumText});
  } else {
    violation.message =
        UUtilities::ZStringLookupAndReplace(kAboveMaximumMessage, {limits.maximumText});
  }
  violation.closest = PrintFixed(below ? limits.minimum : limits.maximum, kLimitDecimals);
  return violation;
}

}  // namespace velto::tolv
