// Converting a number text from one notation into another ("0.25" as a fraction is "025/100",
// "1/3" as a decimal of two places "0.33", "16:9" as a whole number "16"), and into the APEX
// displays when the target is one of them.
#pragma once

#include <cstddef>
#include <string>

namespace velto::tolv {

// The room a converted text is given in the character-array forms: 254 characters and the
// terminator.
inline constexpr std::size_t kFormattedNumberSize = 255;

// The text, written in the from notation with fromPrecision decimals, in the to notation with
// toPrecision decimals. With apex set the result is the APEX display of the value, of the kind
// named by to; *overflow (when not null) is set when that display is out of range. A pair of
// notations without a conversion gives the text unchanged.
std::string Formatter(const std::string& text, const std::string& from, const std::string& to,
                      int fromPrecision, int toPrecision, bool apex, bool* overflow);
// The same into out, which must have room for kFormattedNumberSize bytes. A result that does
// not fit throws std::length_error and leaves out alone: a cut number would be another number.
void Formatter(const std::string& text, char* out, const std::string& from, const std::string& to,
               int fromPrecision, int toPrecision, bool apex, bool* overflow);

// Copies the text and its terminator into out (kFormattedNumberSize bytes), or throws
// std::length_error when it is too long.
void CopyFormattedNumber(const std::string& text, char* out);

}  // namespace velto::tolv
