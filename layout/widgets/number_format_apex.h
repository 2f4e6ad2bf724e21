// Photographic APEX values shown the way a camera shows them: a shutter-speed value as an
// exposure time ("1/125", "2.0"), an aperture value as an f-number ("5.6", "11"), anything
// else (brightness) as the value itself with two decimals.
#pragma once

#include <array>
#include <string>

namespace velto::tolv {

// The exposure times cameras offer, in seconds, longest first.
extern const std::array<double, 70> kStandardSpeed;

// The standard exposure time a computed one stands for: the table entry within 2% of it (for
// short times also of the time lengthened by 16/15 or 1.024, since the APEX scale halves what
// the camera marks as 1/15, 1/30, 1/125 ...), else the time rounded to a plausible step.
// Anything not greater than 0 (NaN as well) gives 0.
double SnapExposureTime(double seconds);

// The APEX value written as the fraction text (a denominator of 0 counts as 1) shown in the
// given kind. A value beyond what the kind can show gives ">1024 sec" or ">f/1024" and sets
// *overflow (when overflow is not null); the precision is not used.
std::string FormatForApexValue(const std::string& fraction, const std::string& kind, int precision,
                               bool* overflow);
// The same into out, which must have room for kFormattedNumberSize bytes.
void FormatForApexValue(const std::string& fraction, char* out, const std::string& kind,
                        int precision, bool* overflow);

}  // namespace velto::tolv
