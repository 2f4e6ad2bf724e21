/*
 * Turns APEX values, which are base-2 logarithms, into the text a photographer expects.
 * FormatForApexValue reads the fraction and picks the notation: shutter values become times that
 * SnapExposureTime pulls to the marked speeds, aperture values become f-numbers, and other kinds
 * are printed as plain numbers with two decimals.
 */
#include "layout/widgets/number_format_apex.h"

#include <cmath>

#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_convert.h"
#include "layout/widgets/number_format_text.h"

namespace velto::tolv {

// Neighbours differ by at least about 6%, so the 2% bands around them do not overlap and a time
// matches one entry at most.
const std::array<double, 70> kStandardSpeed = {
    30,         25,         20,         15,          13,          10,          8,
    6,          5,          4,          3.2,         3,           2.5,         2,
    1.6,        1.5,        1.3,        1,           0.8,         0.7,         0.6,
    0.5,        0.4,        0.3,        1.0 / 4,     1.0 / 5,     1.0 / 6,     1.0 / 8,
    1.0 / 10,   1.0 / 13,   1.0 / 15,   1.0 / 20,    1.0 / 25,    1.0 / 30,    1.0 / 40,
    1.0 / 45,   1.0 / 50,   1.0 / 60,   1.0 / 80,    1.0 / 90,    1.0 / 100,   1.0 / 125,
    1.0 / 160,  1.0 / 180,  1.0 / 200,  1.0 / 250,   1.0 / 320,   1.0 / 350,   1.0 / 400,
    1.0 / 500,  1.0 / 640,  1.0 / 750,  1.0 / 800,   1.0 / 1000,  1.0 / 1250,  1.0 / 1500,
    1.0 / 1600, 1.0 / 2000, 1.0 / 2500, 1.0 / 3000,  1.0 / 3200,  1.0 / 4000,  1.0 / 5000,
    1.0 / 6000, 1.0 / 6400, 1.0 / 8000, 1.0 / 10000, 1.0 / 12000, 1.0 / 12800, 1.0 / 16000,
};

namespace {

constexpr double kSnapTolerance = 0.02;
constexpr double kShortTime = 0.1;
constexpr double kVeryShortTime = 0.01;
// Cameras mark 1/15 where the exact power of two is 1/16; this factor turns 1/16, 1/32 and 1/64
// into 1/15, 1/30 and 1/60.
constexpr double kMarkedSixteenths = 1.0666666666666667;  // 16/15
constexpr double kMarkedPowersOfTwo = 1.024;              // 1/125 over 1/128

// The slowest shutter value shown, and the largest aperture value (f/1024).
constexpr double kSlowestShutterValue = -10;
constexpr double kLargestApertureValue = 20;
// Lies above kLargestApertureValue on purpose, so negative aperture values end in the overflow
// text.
constexpr double kNegativeApertureValue = 21;
// Below this aperture value f-numbers keep a decimal (1.4, 2.8, 5.6).
constexpr double kWholeFNumbersFrom = 6;
// Longer exposure times are shown in seconds, shorter ones as 1/n.
constexpr double kLongestFractionTime = 0.25;

bool FindStandardSpeed(double candidate, double& speed) {
  for (double standard : kStandardSpeed) {
    if ((1 - kSnapTolerance) * standard <= candidate &&
        candidate <= (1 + kSnapTolerance) * standard) {
      speed = standard;
      return true;
    }
  }
  return false;
}

// The step short exposure times are rounded to when no standard time is near.
double ShortTimeStep(double t) {
  // A step q makes the denominator a multiple of 1/q: 0.2 gives multiples of 5, 0.01 multiples of
  // 100.
  if (t >= 0.05) return 1;
  if (t >= 0.007692307692307693) return 0.2;
  if (t >= 0.0013333333333333333) return 0.1;
  if (t >= 0.0007692307692307692) return 0.02;
  if (t >= 6.666666666666667e-05) return 0.01;
  return 0.001;
}

// The time is 2^-v: a value of 7 gives 1/128, which snaps to 1/125. overflow may be null and is
// only ever set to true, so the caller must clear it beforehand.
std::string ShutterSpeedText(double v, bool* overflow) {
  if (v < kSlowestShutterValue) {
    if (overflow) *overflow = true;
    return ">1024 sec";
  }
  double t = SnapExposureTime(std::pow(2.0, -v));
  if (t > kLongestFractionTime) return PrintFixed(t, 1);
  // Printed from the double: a fast time's denominator need not fit in an int.
  return "1/" + PrintFixed(std::floor(1 / t + 0.5), 0);
}

std::string ApertureText(double v, bool* overflow) {
  if (v < 0) v = kNegativeApertureValue;
  if (v > kLargestApertureValue) {
    if (overflow) *overflow = true;
    return ">f/1024";
  }
  // The f-number is 2^(v/2): 3 gives "2.8" and 7 gives "11".
  double fNumber = std::pow(2.0, v / 2);
  if (v < kWholeFNumbersFrom) return PrintFixed(fNumber, 1);
  return PrintFixed(std::floor(fNumber + 0.5), 0);
}

}  // namespace

double SnapExposureTime(double t) {
  // Written as a negated test so that NaN gives 0 too.
  if (!(t > 0)) return 0;
  double speed = 0;
  if (FindStandardSpeed(t, speed)) return speed;
  if (t < kShortTime) {
    // Tried only after the direct match failed: 1/128 is more than 2% below 1/125, but times 1.024
    // it hits it.
    double candidate = t >= kVeryShortTime ? t * kMarkedSixteenths : t * kMarkedPowersOfTwo;
    if (FindStandardSpeed(candidate, speed)) return speed;
  }
  if (t >= 10) return std::floor(t + 0.5);
  if (t >= 0.5) return std::floor(10 * t + 0.5) * 0.1;
  double q = ShortTimeStep(t);
  // Rounds the denominator in steps: for 1/72, q is 0.2, 14.4 rounds to 14, and 0.2 / 14 is 1/70.
  return q / std::floor(q / t + 0.5);
}

std::string FormatForApexValue(const std::string& fraction, const std::string& kind,
                               int /*precision*/, bool* overflow) {
  double v = Fraction::fractionStringToDecimalNum(fraction);
  if (kind == kNumberFormatApexShutterSpeed) return ShutterSpeedText(v, overflow);
  if (kind == kNumberFormatApexAperture) return ApertureText(v, overflow);
  return PrintFixed(v, 2);
}

void FormatForApexValue(const std::string& fraction, char* out, const std::string& kind,
                        int precision, bool* overflow) {
  CopyFormattedNumber(FormatForApexValue(fraction, kind, precision, overflow), out);
}

}  // namespace velto::tolv
