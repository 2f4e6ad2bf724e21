// Numbers written in layout and dictionary texts (colour components, font sizes), read the
// way the C library's atoi reads them (leading blanks, a sign, digits, anything after them
// ignored) but with the range checked, so a long run of digits cannot overflow.
#pragma once

#include <optional>
#include <string_view>

namespace velto::tolv {

// The number at the start of text when it lies in [minimum, maximum]; 0 when the text does not
// start with a number; nothing when the number lies outside the range.
std::optional<long> ParseLeadingNumber(std::string_view text, long minimum, long maximum);

}  // namespace velto::tolv
