// Number notations: classifying texts, rounding, writing decimals and reading fractions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "layout/widgets/number_format.h"
#include "layout/widgets/number_format_text.h"

namespace velto::tolv {
namespace {

// A '/' decides first, then a '.', then a ':'; a text with none of them is whole at position 0,
// even when empty. The position is that of the deciding mark, except that a ':' in a fraction or
// decimal takes its place: 1.5:2 is a decimal, but 3 is the index of its ':'.
TEST(NumberFormatNotation, ClassifiesTextsByTheirMarks) {
  struct Case {
    std::string text;
    std::string type;
    std::size_t position;
  };
  const Case cases[] = {
      {"12", "whole", 0},        {"", "whole", 0},        {"-7", "whole", 0},
      {"2.345", "decimal", 1},   {"1/3", "fraction", 1},  {"16:9", "ratio", 2},
      {"1.5/2", "fraction", 3},   // a '/' decides before a '.'
      {"10/3:1", "fraction", 4},  // a fraction that holds a ':' points at the ':'
      {"1.5:2", "decimal", 3},   {"3:2.5", "decimal", 1}, {"1:2:3", "ratio", 1},
  };
  for (const Case& c : cases) {
    // Starting values that no row expects, so a call that leaves either output unset fails, even
    // for the rows at position 0.
    std::string type = "unset";
    std::size_t position = 99;
    Format::findFormatTypeFromString(c.text, type, position);
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

// The value is scaled, rounded and scaled back: 2.345 to one decimal is 23.45, then 23, then 2.3,
// and -2.35 goes through -23.5 and -24 to -2.4. A negative precision acts as 0.
TEST(NumberFormatNotation, RoundsHalvesAwayFromZero) {
  struct Case {
    int precision;
    double in, out;
  };
  const Case cases[] = {
      {1, 2.345, 2.3},
      {1, -2.35, -2.4},
      {2, 1.0 / 3, 0.33},
      {0, 2.5, 3},
      {0, -2.5, -3},
      {-4, 7.5, 8},  // no decimals below 1
      {3, 0.0005, 0.001},
      // floor(y + 0.5) would give 1 for the largest double below one half.
      {0, 0.49999999999999994, 0},
      // ... and move odd whole numbers above 2^52 to the next one.
      {0, 4503599627370497.0, 4503599627370497.0},
      // A scale of 10^400 overflows; the value has nothing left to round.
      {400, 0.1, 0.1},
      {INT_MAX, 1.25, 1.25},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Decimal(c.precision).round(c.in), c.out) << c.in << " to " << c.precision;
  // NaN is not equal even to itself, so it cannot stand in the table.
  EXPECT_TRUE(std::isnan(Decimal(2).round(NAN)));
  EXPECT_EQ(Decimal(2).round(INFINITY), INFINITY);
}

// Writing does not round halves away from zero as Decimal::round does: 0.5 without decimals is
// written as 0, where round gives 1. A caller who wants that rule must round first. Infinities and
// NaN ignore the precision, and negative zero keeps its sign.
TEST(NumberFormatNotation, WritesDecimalsLikePrintf) {
  struct Case {
    double x;
    int precision;
    std::string out;
  };
  const Case cases[] = {
      {2.3, 1, "2.3"}, {5, 1, "5.0"},        {0.333, 2, "0.33"},
      {10, 0, "10"},   {-0.0, 1, "-0.0"},    {1e20, 2, "100000000000000000000.00"},
      {0.5, -3, "0"},  {INFINITY, 2, "inf"}, {-INFINITY, 0, "-inf"},
      {NAN, 2, "nan"},
  };
  for (const Case& c : cases) {
    // Old contents show that the result replaces the string instead of being added to it.
    std::string out = "old";
    Decimal::decimalToString(c.x, c.precision, out);
    EXPECT_EQ(out, c.out) << c.x << " with " << c.precision;
  }
}

TEST(NumberFormatNotation, AbsurdPrecisionsStopAtTheDigitsADoubleHas) {
  std::string out;
  Decimal::decimalToString(1.5, INT_MAX, out);
  // The 2 counts the leading 1 and the point.
  ASSERT_EQ(out.size(), 2u + kMaxPrintedDecimals);
  EXPECT_EQ(out.substr(0, 4), "1.50");
  // Index 3 is the first digit after 1.5; from there on only zeros may follow.
  EXPECT_EQ(out.find_first_not_of('0', 3), std::string::npos);
  // The smallest double needs every one of them.
  EXPECT_EQ(PrintFixed(4.9406564584124654e-324, kMaxPrintedDecimals).back(), '5');
}

// Leading spaces are skipped and reading stops at the first character that cannot belong to the
// number, so a comma ends 1,5 at 1. A text without a number gives 0, and so does one too small for
// a double.
TEST(NumberFormatNotation, ReadsNumbersAsAtofWithoutOverflowOrLocale) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"12", 12},    {"  -2.5abc", -2.5}, {"", 0},     {"abc", 0},    {"+3", 3},
      {"1e3", 1000}, {"1,5", 1},          {".5", 0.5}, {"1e-400", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberFromText(c.text), c.value) << c.text;
  EXPECT_EQ(NumberFromText("1e400"), INFINITY);
  EXPECT_EQ(NumberFromText("-1e400"), -INFINITY);
  // Too many digits overflow to infinity just as a large exponent does.
  EXPECT_EQ(NumberFromText(std::string(5000, '9')), INFINITY);
}

// A denominator that is zero, empty or absent becomes 1, so callers can divide at once. An absent
// numerator is 0, and anything from a second '/' on is ignored.
TEST(NumberFormatNotation, SplitsFractionsWithoutDividingByZero) {
  struct Case {
    std::string text;
    double numerator, denominator;
  };
  const Case cases[] = {
      {"1/3", 1, 3},
      {"-3/4", -3, 4},
      {"7/0", 7, 1},
      {"7/", 7, 1},
      {"/4", 0, 4},
      {"1/2/3", 1, 2},
      {"2.5/0.5", 2.5, 0.5},
      {"5", 5, 1},  // a plain number stands over 1, not
                    // over itself
      {"", 0, 1},
  };
  for (const Case& c : cases) {
    // No row expects -1, so an output left unset is noticed.
    double numerator = -1, denominator = -1;
    Fraction::getEnumDenomFromString(c.text, numerator, denominator);
    EXPECT_DOUBLE_EQ(numerator, c.numerator) << c.text;
    EXPECT_DOUBLE_EQ(denominator, c.denominator) << c.text;
  }
  EXPECT_DOUBLE_EQ(Fraction::fractionStringToDecimalNum("1/4"), 0.25);
  EXPECT_DOUBLE_EQ(Fraction::fractionStringToDecimalNum("5"), 5);
  // The zero became 1 in the split, so this is 3/1 and not infinity.
  EXPECT_DOUBLE_EQ(Fraction::fractionStringToDecimalNum("3/0"), 3);
}

// The full name has to match; the bare word apex is not enough.
TEST(NumberFormatNotation, NamesTheApexKinds) {
  EXPECT_TRUE(IsApexFormat("apex_aperture"));
  EXPECT_TRUE(IsApexFormat("apex_brightness"));
  EXPECT_TRUE(IsApexFormat("apex_shutterspeed"));
  EXPECT_FALSE(IsApexFormat("decimal"));
  EXPECT_FALSE(IsApexFormat("apex"));
}

}  // namespace
}  // namespace velto::tolv
