// Converting number texts between the notations, and the bounded character-array form.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "layout/widgets/number_format_convert.h"

namespace velto::tolv {
namespace {

// One call and the text it must return. The precisions are the decimals that go with from and to;
// notations without decimals carry 0 in the first tables.
struct Conversion {
  std::string text, from, to;
  int fromPrecision, toPrecision;
  std::string out;
};

// The apex flag holds for the whole table, so rows that need it on and off go in separate calls.
// No row may report an overflow; values that do are checked in a test of their own. The flag
// starts false for each row, so one row cannot spoil the next.
void ExpectConversions(std::initializer_list<Conversion> cases, bool apex) {
  for (const Conversion& c : cases) {
    bool overflow = false;
    EXPECT_EQ(Formatter(c.text, c.from, c.to, c.fromPrecision, c.toPrecision, apex, &overflow),
              c.out)
        << c.text << ": " << c.from << " -> " << c.to << (apex ? " (apex)" : "");
    EXPECT_FALSE(overflow) << c.text;
  }
}

// Halves round away from zero: 2.5 gives 3 and -2.35 gives -2.4. A decimal becomes a fraction by
// dropping its point, so 0.25 keeps its leading zero as 025, over a 1 with one zero for each of
// its two decimals. A ratio turned into a whole number or a decimal gives its first term only, 16
// for 16:9, while a fraction is divided: 7/2 is 3.5 and rounds to 4.
TEST(NumberFormatConvert, ConvertsBetweenTheFourNotations) {
  ExpectConversions(
      {
          // The same notation is left alone, decimals only when the precision matches.
          {"12", "whole", "whole", 0, 0, "12"},
          {"1/3", "fraction", "fraction", 0, 0, "1/3"},
          {"4:3", "ratio", "ratio", 0, 0, "4:3"},
          {"2.345", "decimal", "decimal", 3, 3, "2.345"},
          {"2.345", "decimal", "decimal", 3, 1, "2.3"},
          {"-2.35", "decimal", "decimal", 2, 1, "-2.4"},
          {"5", "decimal", "decimal", 0, 2, "5.00"},
          // From whole numbers.
          {"5", "whole", "decimal", 0, 1, "5.0"},
          {"5", "whole", "fraction", 0, 0, "5/1"},
          {"5", "whole", "ratio", 0, 0, "5:1"},
          // From decimals.
          {"2.5", "decimal", "whole", 1, 0, "3"},
          {"-2.5", "decimal", "whole", 1, 0, "-3"},
          {"0.25", "decimal", "fraction", 2, 0, "025/100"},
          {"0.5", "decimal", "fraction", 1, 0, "05/10"},
          {"5.", "decimal", "fraction", 0, 0, "5/1"},
          {"7", "decimal", "fraction", 0, 0, "7/1"},
          {"1.5", "decimal", "ratio", 1, 0, "1.5:1"},
          // From fractions.
          {"7/2", "fraction", "whole", 0, 0, "4"},
          {"1/3", "fraction", "decimal", 0, 2, "0.33"},
          {"1/0", "fraction", "decimal", 0, 1, "1.0"},
          {"1/3", "fraction", "ratio", 0, 0, "1/3:1"},
          // From ratios.
          {"16:9", "ratio", "whole", 0, 0, "16"},
          {"16:9", "ratio", "decimal", 0, 1, "16.0"},
          {"16:9", "ratio", "fraction", 0, 0, "16/9"},
          {"16", "ratio", "fraction", 0, 0, "16/"},
          // Pairs without a conversion.
          {"abc", "roman", "whole", 0, 0, "abc"},
          {"12", "whole", "roman", 0, 0, "12"},
          {"12", "", "", 0, 0, "12"},
      },
      false);
}

TEST(NumberFormatConvert, ManyDecimalsMakeAnExactDenominator) {
  // 10^20 does not fit in 32 bits; the denominator is written, not computed.
  std::string text = "0." + std::string(19, '0') + "1";
  // The 0 before the point joins the 19 after it, so the numerator is 20 zeros and a 1; the
  // denominator is a 1 with one zero for each of the 20 decimals.
  EXPECT_EQ(Formatter(text, "decimal", "fraction", 20, 0, false, nullptr),
            std::string(20, '0') + "1/1" + std::string(20, '0'));
}

// Shutter speed 7 means 1/2^7, or 1/128, shown as the standard 1/125. Aperture 5 is 2^(5/2), about
// 5.66, shown as 5.7. For an APEX target a ratio is divided, so 14:2 counts as 7, unlike its
// conversion to a whole number, which keeps the first term.
TEST(NumberFormatConvert, ApexTargetsShowTheValue) {
  ExpectConversions(
      {
          {"7", "whole", "apex_shutterspeed", 0, 1, "1/125"},
          {"5", "whole", "apex_aperture", 0, 1, "5.7"},
          {"6", "whole", "apex_aperture", 0, 1, "8"},
          {"3.5", "decimal", "apex_aperture", 1, 1, "3.4"},
          {"14/2", "fraction", "apex_shutterspeed", 0, 1, "1/125"},
          {"14:2", "ratio", "apex_shutterspeed", 0, 1, "1/125"},
          {"3/2", "fraction", "apex_brightness", 0, 2, "1.50"},
          // Rows before the APEX ones still win.
          {"5", "whole", "decimal", 0, 2, "5.00"},
          {"16:9", "ratio", "whole", 0, 0, "16"},
          {"2.5", "decimal", "whole", 1, 0, "3"},
          {"1/4", "fraction", "fraction", 0, 0, "1/4"},
          // A fraction goes through the APEX display of whatever the target is.
          {"1/4", "fraction", "whole", 0, 0, "0.25"},
      },
      true);
}

// Shutter speed -11 stands for 2^11, or 2048 seconds, and aperture 21 for about f/1448; both lie
// past the limit of 1024.
TEST(NumberFormatConvert, ReportsApexOverflow) {
  bool overflow = false;
  EXPECT_EQ(Formatter("-11", "whole", "apex_shutterspeed", 0, 1, true, &overflow), ">1024 sec");
  EXPECT_TRUE(overflow);
  // Cleared so that the next check sees the flag set by its own call, not left over from the one
  // before.
  overflow = false;
  EXPECT_EQ(Formatter("21", "whole", "apex_aperture", 0, 1, true, &overflow), ">f/1024");
  EXPECT_TRUE(overflow);
  // The flag is optional: with a null pointer the text alone tells of the overflow.
  EXPECT_EQ(Formatter("-11", "whole", "apex_shutterspeed", 0, 1, true, nullptr), ">1024 sec");
}

TEST(NumberFormatConvert, TheCharacterArrayFormNeverWritesPastItsRoom) {
  // One character more than the function may use. Filled with 'x', it shows a write past the end
  // as a changed last character.
  char out[kFormattedNumberSize + 1];
  std::memset(out, 'x', sizeof out);
  Formatter("1/3", out, "fraction", "decimal", 0, 2, false, nullptr);
  EXPECT_STREQ(out, "0.33");

  // With its terminating zero this text fills the room exactly, the longest that still fits.
  std::string longest(kFormattedNumberSize - 1, '7');
  Formatter(longest, out, "whole", "whole", 0, 0, false, nullptr);
  EXPECT_EQ(std::string(out), longest);
  EXPECT_EQ(out[kFormattedNumberSize], 'x');

  std::memset(out, 'x', sizeof out);
  // One character more leaves no place for the terminating zero, so the call throws instead of
  // cutting the text short.
  EXPECT_THROW(Formatter(longest + "7", out, "whole", "whole", 0, 0, false, nullptr),
               std::length_error);
  // 1e300 with two decimals needs 304 characters.
  EXPECT_THROW(Formatter("1e300", out, "whole", "decimal", 0, 2, false, nullptr),
               std::length_error);
  // The array was refilled before the two throwing calls, so an 'x' at the front shows that
  // neither wrote the start of its text before giving up.
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(out[kFormattedNumberSize], 'x');
}

}  // namespace
}  // namespace velto::tolv
