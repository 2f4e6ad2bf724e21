/*
 * Turns a number's text from one notation into another by picking a helper for the source
 * notation, which then tests the target. Helpers that need the value parse it to a double and
 * round it; the others only rearrange the text, so no digits are lost there. APEX targets are
 * reached by first bringing the text into fraction form, the one form FormatForApexValue takes.
 * The functions keep no state, and the character-array form only copies the string result.
 */
#include "layout/widgets/number_format_convert.h"

#include <cstring>
#include <stdexcept>

#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_apex.h"
#include "layout/widgets/number_format_text.h"

namespace velto::tolv {

namespace {

std::string RoundedDecimalText(double x, int precision) {
  std::string out;
  Decimal::decimalToString(Decimal(precision).round(x), precision, out);
  return out;
}

// Rounds at the given precision and then prints with no decimals, so the result has no point
// whatever the precision is.
std::string RoundedWholeText(double x, int precision) {
  return PrintFixed(Decimal(precision).round(x), 0);
}

std::string ApexOrFraction(const std::string& fraction, const std::string& to, int toPrecision,
                           bool apex, bool* overflow) {
  return apex ? FormatForApexValue(fraction, to, toPrecision, overflow) : fraction;
}

// "0.25" is 025/100: the digits without the point over 10 to the number of decimals. The
// denominator is written as a "1" and zeros, exact for any number of decimals.
std::string DecimalAsFraction(const std::string& text) {
  std::size_t point = text.find('.');
  // A text with no point is whole: "7" becomes "7/1".
  if (point == std::string::npos) return text + "/1";
  std::size_t decimals = text.size() - point - 1;
  // For "1.5" one decimal follows the point, so "15" goes over "1" plus one zero: "15/10". For
  // "3." no decimals follow and the result is "3/1".
  std::string numerator = text;
  numerator.erase(point, 1);
  return numerator + "/1" + std::string(decimals, '0');
}

// Without a colon find gives npos, and substr then returns the whole text.
std::string BeforeColon(const std::string& text) {
  return text.substr(0, text.find(':'));
}

std::string FromWhole(const std::string& text, const std::string& to, int toPrecision, bool apex,
                      bool* overflow) {
  // The decimal target is tested ahead of apex, so the flag matters only for the targets tested
  // below.
  if (to == kNumberFormatDecimal) return RoundedDecimalText(NumberFromText(text), toPrecision);
  if (to == kNumberFormatFraction || apex)
    return ApexOrFraction(text + "/1", to, toPrecision, apex, overflow);
  if (to == kNumberFormatRatio) return text + ":1";
  return text;
}

std::string FromDecimal(const std::string& text, const std::string& to, int fromPrecision,
                        int toPrecision, bool apex, bool* overflow) {
  if (to == kNumberFormatDecimal) {
    // With equal precisions the text is passed through unparsed, which keeps its digits exactly as
    // written.
    if (fromPrecision == toPrecision) return text;
    return RoundedDecimalText(NumberFromText(text), toPrecision);
  }
  if (to == kNumberFormatWhole) return RoundedWholeText(NumberFromText(text), 0);
  if (to == kNumberFormatFraction || apex)
    return ApexOrFraction(DecimalAsFraction(text), to, toPrecision, apex, overflow);
  if (to == kNumberFormatRatio) return text + ":1";
  return text;
}

std::string FromFraction(const std::string& text, const std::string& to, int toPrecision, bool apex,
                         bool* overflow) {
  // The text already is a fraction, so it goes to the APEX display as it stands, before any target
  // is looked at.
  if (apex) return FormatForApexValue(text, to, toPrecision, overflow);
  if (to == kNumberFormatWhole)
    return RoundedWholeText(Fraction::fractionStringToDecimalNum(text), toPrecision);
  if (to == kNumberFormatDecimal)
    return RoundedDecimalText(Fraction::fractionStringToDecimalNum(text), toPrecision);
  if (to == kNumberFormatRatio) return text + ":1";
  return text;
}

std::string FromRatio(const std::string& text, const std::string& to, int toPrecision, bool apex,
                      bool* overflow) {
  if (to == kNumberFormatWhole) return BeforeColon(text);
  if (to == kNumberFormatDecimal)
    return RoundedDecimalText(NumberFromText(BeforeColon(text)), toPrecision);
  if (to == kNumberFormatFraction || apex) {
    std::size_t colon = text.find(':');
    std::string after = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // "16:9" is rewritten as "16/9"; ApexOrFraction then returns that text or its APEX display.
    return ApexOrFraction(BeforeColon(text) + "/" + after, to, toPrecision, apex, overflow);
  }
  return text;
}

}  // namespace

std::string Formatter(const std::string& text, const std::string& from, const std::string& to,
                      int fromPrecision, int toPrecision, bool apex, bool* overflow) {
  // Decimal is left out of this shortcut because its two precisions may differ; FromDecimal
  // handles that pair. The shortcut also comes before apex is looked at.
  if (from == to &&
      (from == kNumberFormatWhole || from == kNumberFormatFraction || from == kNumberFormatRatio))
    return text;
  if (from == kNumberFormatWhole) return FromWhole(text, to, toPrecision, apex, overflow);
  if (from == kNumberFormatDecimal)
    return FromDecimal(text, to, fromPrecision, toPrecision, apex, overflow);
  if (from == kNumberFormatFraction) return FromFraction(text, to, toPrecision, apex, overflow);
  if (from == kNumberFormatRatio) return FromRatio(text, to, toPrecision, apex, overflow);
  return text;
}

void Formatter(const std::string& text, char* out, const std::string& from, const std::string& to,
               int fromPrecision, int toPrecision, bool apex, bool* overflow) {
  CopyFormattedNumber(Formatter(text, from, to, fromPrecision, toPrecision, apex, overflow), out);
}

void CopyFormattedNumber(const std::string& text, char* out) {
  // The terminator needs a byte too: 254 characters fit, 255 throw. Testing before the copy is
  // what leaves out untouched on failure.
  if (text.size() >= kFormattedNumberSize) throw std::length_error("Number text too long.");
  std::memcpy(out, text.c_str(), text.size() + 1);
}

}  // namespace velto::tolv
