// APEX values shown as exposure times, f-numbers and brightness; snapping computed exposure
// times to the ones cameras offer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "layout/widgets/number_format_apex.h"

namespace velto::tolv {
namespace {

TEST(NumberFormatApex, ShowsShutterSpeedsApertureAndBrightness) {
  struct Case {
    std::string value, kind, out;
  };
  const Case cases[] = {
      {"7/1", "apex_shutterspeed", "1/125"},
      {"5/1", "apex_shutterspeed", "1/30"},
      {"0/1", "apex_shutterspeed", "1.0"},
      {"-5/1", "apex_shutterspeed", "32.0"},
      {"-10/1", "apex_shutterspeed", "1024.0"},
      {"2/1", "apex_shutterspeed", "1/4"},
      {"1/1", "apex_shutterspeed", "0.5"},
      {"13/1", "apex_shutterspeed", "1/8000"},
      {"1/1", "apex_aperture", "1.4"},
      {"5/1", "apex_aperture", "5.7"},
      {"6/1", "apex_aperture", "8"},
      {"7/1", "apex_aperture", "11"},
      {"0/1", "apex_aperture", "1.0"},
      {"20/1", "apex_aperture", "1024"},
      {"3/2", "apex_brightness", "1.50"},
      {"-1/3", "apex_brightness", "-0.33"},
      {"7/0", "apex_brightness", "7.00"},  // a zero denominator counts as 1
      {"1/4", "something_else", "0.25"},
  };
  for (const Case& c : cases) {
    bool overflow = false;
    EXPECT_EQ(FormatForApexValue(c.value, c.kind, 1, &overflow), c.out)
        << c.value << " as " << c.kind;
    EXPECT_FALSE(overflow) << c.value << " as " << c.kind;
  }
}

TEST(NumberFormatApex, ValuesBeyondTheScaleOverflow) {
  struct Case {
    std::string value, kind, out;
  };
  const Case cases[] = {
      {"-11/1", "apex_shutterspeed", ">1024 sec"},
      {"-21/2", "apex_shutterspeed", ">1024 sec"},
      {"21/1", "apex_aperture", ">f/1024"},
      {"-1/1", "apex_aperture", ">f/1024"},  // a negative aperture value counts as 21
  };
  for (const Case& c : cases) {
    bool overflow = false;
    EXPECT_EQ(FormatForApexValue(c.value, c.kind, 1, &overflow), c.out) << c.value;
    EXPECT_TRUE(overflow) << c.value;
  }
  EXPECT_EQ(FormatForApexValue("-11/1", "apex_shutterspeed", 1, nullptr), ">1024 sec");
}

TEST(NumberFormatApex, FastShutterSpeedsKeepTheirWholeDenominator) {
  // 2^40 is far beyond a 32-bit int; the denominator must still be positive and about right.
  std::string text = FormatForApexValue("40/1", "apex_shutterspeed", 1, nullptr);
  ASSERT_EQ(text.substr(0, 2), "1/");
  ASSERT_EQ(text.find_first_not_of("0123456789", 2), std::string::npos) << text;
  EXPECT_NEAR(std::strtod(text.c_str() + 2, nullptr) / std::ldexp(1.0, 40), 1.0, 1e-6);
  // Values no exposure time can stand for give defined texts, never a wrapped number.
  for (const char* value : {"1e300/1", "inf/1", "nan/1"})
    EXPECT_EQ(FormatForApexValue(value, "apex_shutterspeed", 1, nullptr), "1/inf") << value;
  EXPECT_EQ(FormatForApexValue("nan/1", "apex_aperture", 1, nullptr), "nan");
}

TEST(NumberFormatApex, SnapsToTheStandardExposureTimes) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {
      {0, 0},
      {-1, 0},
      {1, 1},
      {0.7, 0.7},
      {30.5, 30},              // within 2% of 30
      {0.0078125, 1.0 / 125},  // APEX 7: only lengthened by 1.024 does it reach 1/125
      {0.03125, 1.0 / 30},     // APEX 5: lengthened by 16/15
      {0.094, 0.1},            // lengthened by 16/15
      {2.8125, 2.8},           // 16/15 would give 3, but it is only tried below 0.1
      {32, 32},                // no entry: whole seconds
      {0.55, 0.6},             // no entry: tenths
      {0.35, 1.0 / 3},         // no entry: 1/n
      {0.045, 0.05},           // no entry: fifths of a second over n
      {1e-6, 0.001 / 1000},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SnapExposureTime(c.in), c.out) << c.in;
  EXPECT_EQ(SnapExposureTime(NAN), 0);
  EXPECT_EQ(SnapExposureTime(INFINITY), INFINITY);
}

TEST(NumberFormatApex, TheTableRunsFromThirtySecondsToOneSixteenThousandth) {
  ASSERT_EQ(kStandardSpeed.size(), 70u);
  EXPECT_EQ(kStandardSpeed.front(), 30);
  EXPECT_EQ(kStandardSpeed.back(), 1.0 / 16000);
  for (std::size_t i = 1; i < kStandardSpeed.size(); ++i)
    EXPECT_LT(kStandardSpeed[i], kStandardSpeed[i - 1]) << i;
}

TEST(NumberFormatApex, TheCharacterArrayFormMatches) {
  char out[255];
  bool overflow = false;
  FormatForApexValue("-11/1", out, "apex_shutterspeed", 1, &overflow);
  EXPECT_STREQ(out, ">1024 sec");
  EXPECT_TRUE(overflow);
}

}  // namespace
}  // namespace velto::tolv
