// Cleaning typed number texts and checking them against a field's limits.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <list>
#include <string>

#include "layout/text/uutilities.h"
#include "layout/widgets/edit_number_cleanup.h"

namespace velto::tolv {
namespace {

// Everything up to the end of the first prefix goes, and everything from the first suffix on.
// Spaces next to the number stay, so "$ 12 kg" gives " 12 "; taking them out is left to
// removeWhiteSpace, which also closes gaps inside the number.
TEST(EditNumberCleanup, DropsTheAffixesAroundTheNumber) {
  struct Case {
    std::string text, prefix, suffix, out;
  };
  const Case cases[] = {
      {"$ 12 kg", "$", "kg", " 12 "},
      {"12 kg", "$", "kg", "12 "},  // a prefix the text lacks is ignored
      {"$12", "$", "kg", "12"},
      {"x$1$2", "$", "", "1$2"},  // up to the first prefix only
      {"1kg2kg", "", "kg", "1"},  // from the first suffix on
      {"12", "", "", "12"},
      {"\xE2\x82\xAC"
       "3",
       "\xE2\x82\xAC", "", "3"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    RemoveAffixes(text, c.prefix, c.suffix);
    EXPECT_EQ(text, c.out) << c.text;
  }
  std::string spaced = " 1 2.5 ";
  removeWhiteSpace(spaced);
  EXPECT_EQ(spaced, "12.5");
}

// Later separators are left alone, so "1,5,6" becomes "1.5,6", which the numeric check can still
// refuse because of its comma. An empty separator needs care because a string search finds it at
// position 0; the text must come back unchanged.
TEST(EditNumberCleanup, ReplacesTheFirstLocalDecimalSeparator) {
  struct Case {
    std::string text, separator, out;
  };
  const Case cases[] = {
      {"1,5", ",", "1.5"},
      {"1,5,6", ",", "1.5,6"},
      {"2\xD9\xAB"
       "5",
       "\xD9\xAB", "2.5"},  // a separator of more than one byte
      {"1.5", ".", "1.5"},
      {"1,5", "", "1,5"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceDecimalSeparator(text, c.separator);
    EXPECT_EQ(text, c.out) << c.text;
  }
}

TEST(EditNumberCleanup, ReadsTheEnvironmentsSeparatorWithoutTouchingTheProcessLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer that getenv returned.
  std::string savedValue = saved != nullptr ? saved : "";
  std::string before = std::setlocale(LC_NUMERIC, nullptr);

  // LC_ALL overrides the other locale variables, so setting it alone decides the result whatever
  // the machine's settings are.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(EnvironmentDecimalSeparator(), ".");
  // A locale the system does not know must yield the point instead of an error or an empty string.
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(EnvironmentDecimalSeparator(), ".");
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);

  if (saved != nullptr)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// Digits, minus, point, slash, colon and space pass, and so does an empty text. The test is
// stricter than strtod, which would accept "1e5", "+3" and "inf"; a tab is refused although a
// space is not.
TEST(EditNumberCleanup, TellsNumbersFromOtherText) {
  for (const char* text : {"12", "-2.5", "1/3", "16:9", "1 000", ""})
    EXPECT_FALSE(IsNonNumericText(text)) << text;
  for (const char* text : {"12a", "1e5", "+3", "inf", "1,5", "$1", "1\t2", "\xC3\xA9"})
    EXPECT_TRUE(IsNonNumericText(text)) << text;
}

// Range messages are looked up in the global dictionary, so it is emptied before and after each
// test; otherwise the German entries of one test would replace the English defaults another
// expects.
class EditNumberRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { UUtilities::AllocateDictionary(); }
  void TearDown() override { UUtilities::AllocateDictionary(); }

  // A null argument leaves that side unlimited. Text and number are both kept because the message
  // quotes the limit as written, "-2.5", while the closest value is formatted from the number,
  // "-2.500000". strtod would read "1/2" as 1, so pass plain decimals.
  static NumberLimits Limits(const char* minimum, const char* maximum) {
    NumberLimits limits;
    if (minimum != nullptr) {
      limits.hasMinimum = true;
      limits.minimumText = minimum;
      limits.minimum = std::strtod(minimum, nullptr);
    }
    if (maximum != nullptr) {
      limits.hasMaximum = true;
      limits.maximumText = maximum;
      limits.maximum = std::strtod(maximum, nullptr);
    }
    return limits;
  }
};

TEST_F(EditNumberRangeTest, NumbersWithinTheLimitsPass) {
  const NumberLimits both = Limits("1", "10");
  // Both limits are inclusive. For "1" the index reads the terminating null, which is still within
  // the string. "9:16" passes as a whole number although the quotient, about 0.56, would be below
  // the minimum.
  for (const char* text : {"1", "10", "5.5", "3/2", "9:16"})
    EXPECT_FALSE(CheckNumberRange(text, text[1] == '/' ? "fraction" : "whole", both)) << text;
  EXPECT_FALSE(CheckNumberRange("-1e300", "whole", NumberLimits{}));
}

TEST_F(EditNumberRangeTest, NumbersOutsideGetTheMessageAndTheNearerLimit) {
  struct Case {
    const char* minimum;
    const char* maximum;
    std::string text, type, message, closest;
  };
  const Case cases[] = {
      {"1", "10", "12", "whole", "A number between 1 and 10 is required.  Closest value inserted.",
       "10.000000"},
      {"1", "10", "0.5", "decimal",
       "A number between 1 and 10 is required.  Closest value inserted.", "1.000000"},
      {"1", "10", "1/2", "fraction",
       "A number between 1 and 10 is required.  Closest value inserted.", "1.000000"},
      {nullptr, "10", "12", "whole", "A number less than 10 is required.  Closest value inserted.",
       "10.000000"},
      {"-2.5", nullptr, "-3", "whole",
       "A number more than -2.5 is required.  Closest value inserted.", "-2.500000"},
      {nullptr, "10", "1e400", "whole",
       "A number less than 10 is required.  Closest value inserted.", "10.000000"},
  };
  // The fraction 1/2 counts as 0.5 and so falls below 1, and 1e400 is too large for a double yet
  // must still be reported as above 10 rather than slip through.
  for (const Case& c : cases) {
    auto violation = CheckNumberRange(c.text, c.type, Limits(c.minimum, c.maximum));
    ASSERT_TRUE(violation) << c.text;
    EXPECT_EQ(violation->message, c.message) << c.text;
    EXPECT_EQ(violation->closest, c.closest) << c.text;
  }
}

TEST_F(EditNumberRangeTest, TheMessagesComeFromTheDictionary) {
  // The two-sided message takes the minimum as ^0 and the maximum as ^1, while the one-sided
  // message has its single limit as ^0.
  UUtilities::PopulateDictionary(std::list<std::string>{
      "$$$/velto/tolv/error/out_of_range=Zwischen ^0 und ^1, bitte.",
      "$$$/velto/tolv/error/max=Höchstens ^0.",
  });
  EXPECT_EQ(CheckNumberRange("0", "whole", Limits("1", "10"))->message,
            "Zwischen 1 und 10, bitte.");
  EXPECT_EQ(CheckNumberRange("11", "whole", Limits(nullptr, "10"))->message, "Höchstens 10.");
}

}  // namespace
}  // namespace velto::tolv
