// Number fields convert whatever the user typed (or a client set) between notations and into
// APEX displays. The first byte picks the notations and the APEX flag, the second the
// precisions; the rest is the text, cleaned the way a field cleans it and then converted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "layout/widgets/edit_number_cleanup.h"
#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_apex.h"
#include "layout/widgets/number_format_convert.h"
#include "layout/widgets/number_format_text.h"

namespace {

const char* const kNotations[] = {
    "whole",         "decimal",         "fraction", "ratio", "apex_shutterspeed",
    "apex_aperture", "apex_brightness", "other"};

int Precision(unsigned bits) {
  static const int kOdd[] = {-1, 400, 1074, 2147483647};
  return bits < 12 ? static_cast<int>(bits) : kOdd[bits - 12];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto::tolv;
  if (size < 2) return 0;
  const std::string from = kNotations[data[0] & 7];
  const std::string to = kNotations[(data[0] >> 3) & 7];
  const bool apex = (data[0] & 0x40) != 0;
  const int fromPrecision = Precision(data[1] & 15);
  const int toPrecision = Precision(data[1] >> 4);
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string type;
  std::size_t position = 0;
  Format::findFormatTypeFromString(text, type, position);
  if (position > text.size()) std::abort();

  bool overflow = false;
  std::string converted = Formatter(text, from, to, fromPrecision, toPrecision, apex, &overflow);
  char out[kFormattedNumberSize + 1];
  out[kFormattedNumberSize] = 'x';
  try {
    Formatter(text, out, from, to, fromPrecision, toPrecision, apex, nullptr);
    if (std::string(out, converted.size()) != converted || out[converted.size()] != 0) std::abort();
  } catch (const std::length_error&) {
    if (converted.size() < kFormattedNumberSize) std::abort();
  }
  if (out[kFormattedNumberSize] != 'x') std::abort();

  FormatForApexValue(text, to, toPrecision, &overflow);
  SnapExposureTime(NumberFromText(text));
  Decimal(toPrecision).round(NumberFromText(text));

  // The field's own path: strip affixes and blanks, then check the limits.
  std::string cleaned = text;
  RemoveAffixes(cleaned, "$", "kg");
  removeWhiteSpace(cleaned);
  ReplaceDecimalSeparator(cleaned, ",");
  if (!IsNonNumericText(cleaned)) {
    NumberLimits limits;
    limits.hasMinimum = limits.hasMaximum = true;
    limits.minimum = -1;
    limits.maximum = 1;
    limits.minimumText = "-1";
    limits.maximumText = "1";
    auto violation = CheckNumberRange(cleaned, type, limits);
    if (violation && violation->closest != "-1.000000" && violation->closest != "1.000000")
      std::abort();
  }
  return 0;
}
