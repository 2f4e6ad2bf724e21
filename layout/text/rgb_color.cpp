/*
 * Parses a braced colour in two stages: the shape is checked first, by finding two commas that
 * leave no part empty, then ParseLeadingNumber reads each part. The outputs are set to black at
 * the start and overwritten only after all three components have passed, so a failure never leaves
 * a partial colour.
 */
#include "layout/text/rgb_color.h"

#include <optional>
#include <string_view>

#include "layout/text/number_text.h"

namespace velto::tolv {

namespace {

constexpr std::size_t kShortestColourText = 7;  // "{0,0,0}"
constexpr long kLargestComponent = 0xFFFF;

}  // namespace

bool Get16BitRGBColor(const std::string& text, unsigned short& red, unsigned short& green,
                      unsigned short& blue) {
  red = green = blue = 0;
  // The length test comes first, so front(), back() and the subtraction below are never applied to
  // an empty text.
  if (text.size() < kShortestColourText || text.front() != '{' || text.back() != '}') return false;
  const std::string_view body = std::string_view(text).substr(1, text.size() - 2);
  const std::size_t first = body.find(',');
  if (first == std::string_view::npos || first == 0) return false;
  // For "{1,20,3}" the body is "1,20,3", with first 1 and second 4, giving "1", "20" and "3".
  const std::size_t second = body.find(',', first + 1);
  if (second == std::string_view::npos || second == first + 1 || second + 1 == body.size())
    return false;

  const std::string_view parts[] = {
      body.substr(0, first), body.substr(first + 1, second - first - 1), body.substr(second + 1)};
  unsigned short components[3] = {};
  for (int i = 0; i < 3; ++i) {
    // A component beyond 16 bits would otherwise come out as some other colour.
    std::optional<long> value = ParseLeadingNumber(parts[i], 0, kLargestComponent);
    // Only an out-of-range number fails here; a part that does not start with a number reads as 0.
    if (!value) return false;
    components[i] = static_cast<unsigned short>(*value);
  }
  red = components[0];
  green = components[1];
  blue = components[2];
  return true;
}

}  // namespace velto::tolv
