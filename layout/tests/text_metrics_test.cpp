/*
 * Checks text measurement against fixed pixel sizes from the test fonts. MeasureText is driven by
 * font, size and style parameters in a scope, and takes one of two routes: theme measurement for a
 * theme font at its default size, or a line-by-line layout for other sizes and overridden fonts.
 * The layout route leaves its style in MeasuredStyles, which the tests read to see which font,
 * size and faces were applied. The last test covers the helpers that take a control font record
 * instead of a scope.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "layout/expression/expression_scope.h"
#include "layout/text/platform_gates.h"
#include "layout/text/text_metrics.h"
#include "layout/text/uutilities.h"
#include "platform/fonts.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/fonts_testing.h"

namespace velto::tolv {
namespace {

using platform::testing::MeasuredStyles;

class TextMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::Reset();
    SpecificInitializeVro();
    // Font overrides live in the dictionary, so each test starts with a new one; an override left
    // behind would change the sizes expected elsewhere.
    UUtilities::AllocateDictionary();
  }
  void TearDown() override {
    platform::testing::Reset();
    UUtilities::AllocateDictionary();
  }

  Point Measure(const std::string& text,
                std::initializer_list<std::pair<const char*, int32_t>> parameters, short wrap = 0) {
    CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
    for (const auto& [name, value] : parameters) scope.SetVariable(name, value);
    // Neither 7 is an expected result, so a measurement that leaves the point untouched shows up
    // as a failure.
    Point size{7, 7};
    Point& result = MeasureText(text, &scope, size, wrap);
    // The returned reference must be the caller's own point, not some other storage.
    EXPECT_EQ(&result, &size);
    return size;
  }

  static Point ThemeDimensions(const std::string& text, ThemeFontID font, short wrap) {
    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    // The horizontal field is an input as well as an output: it carries the wrap width in and the
    // measured width out.
    Point bounds{0, wrap};
    SInt16 baseline = 0;
    GetThemeTextDimensions(string, font, kThemeStateActive, wrap != 0, &bounds, &baseline);
    CFRelease(string);
    return bounds;
  }
};

// A Point stores the vertical value first, so height comes before width here too.
void ExpectSize(Point size, SInt16 height, SInt16 width, const char* what) {
  EXPECT_EQ(size.v, height) << what;
  EXPECT_EQ(size.h, width) << what;
}

TEST_F(TextMetricsTest, PlainFontsMeasureThroughTheTheme) {
  // System font, 13 points: "H", "e", "o" advance 8, "l" 4; a line is 11 + 4 high.
  ExpectSize(Measure("Hello", {}), 15, 32, "big");
  // Asking for 12 gives the same result as giving no size: 3 letters of 8 plus 2 of 4 make 32. It
  // counts as the default and does not switch to a 12-point layout.
  ExpectSize(Measure("Hello", {{"font_size", 12}}), 15, 32, "the default size");
  // Small system font, 11 points: 7 and 4; small emphasized is bold, one pixel more a unit.
  ExpectSize(Measure("Hello", {{"font", 32000}}), 12, 29, "small");
  // Each of the five letters is one pixel wider in bold: 3 times 8 plus 2 times 5 is 34, against
  // 29 for the plain small font.
  ExpectSize(Measure("Hello", {{"font", 32003}}), 12, 34, "small bold");
  ExpectSize(Measure("Hello", {{"font", 32002}, {"font_size", 9}}), 12, 29, "small, 9");
  // Sizes no control could take are measured as the control will draw: in its own font.
  ExpectSize(Measure("Hello", {{"font_size", -5}}), 15, 32, "a negative size");
  // Cut down to 16 bits, 70000 would become 4464, a valid-looking but enormous size.
  ExpectSize(Measure("Hello", {{"font_size", 70000}}), 15, 32, "a size beyond 16 bits");

  const std::string wrapped = "aaaa bbbb cccc";
  const Point theme = ThemeDimensions(wrapped, kThemeSystemFont, 50);
  ExpectSize(Measure(wrapped, {}, 50), theme.v, theme.h, "wrapped theme text");
  // Each word is 32 wide, so two do not fit into 50: three lines of 15 make 45.
  EXPECT_EQ(theme.v, 45);
}

TEST_F(TextMetricsTest, OtherSizesAreLaidOutLineByLine) {
  // 14 points: "H", "e", "o" advance 9, "l" 5; a line is 12 + 4 high.
  ExpectSize(Measure("Hello", {{"font_size", 14}}), 16, 37, "unwrapped");
  // The text needs 37 pixels, but the wrap width of 200 is what is reported.
  ExpectSize(Measure("Hello", {{"font_size", 14}}, 200), 16, 200, "never narrower than the wrap");
  // Three lines of their own height each: measuring each line start to the end of the text
  // would have counted 3 + 2 + 1 lines.
  ExpectSize(Measure("aaaa bbbb cccc", {{"font_size", 14}}, 50), 48, 50, "three lines");
  // Twelve letters of 9 pixels need 108. Five fit into 50, so the word splits into 5, 5 and 2
  // letters: three lines of 16, or 48.
  ExpectSize(Measure("aaaaaaaaaaaa", {{"font_size", 14}}, 50), 48, 50, "a long word breaks");
}

TEST_F(TextMetricsTest, TheStyleCarriesFontSizeAndFaceBits) {
  ATSUFontID lucida = 0;
  ATSUFindFontFromName("Lucida Grande", 13, kFontFamilyName, kFontNoPlatformCode, kFontNoScriptCode,
                       kFontNoLanguageCode, &lucida);
  // Size 14 is not a default size, which forces the layout route; the theme route would leave no
  // style to inspect.
  Measure("Hi", {{"font_size", 14}, {"font_style", 2}});
  // Stops the test here when nothing was recorded, since back() on an empty list is undefined.
  ASSERT_FALSE(MeasuredStyles().empty());
  platform::testing::MeasuredStyle style = MeasuredStyles().back();
  EXPECT_EQ(style.font, lucida);
  // Sizes are 16.16 fixed-point numbers, so 14 is stored as 14 times 65536.
  EXPECT_EQ(style.size, Long2Fix(14));
  EXPECT_TRUE(style.italic);
  EXPECT_FALSE(style.bold);
  EXPECT_FALSE(style.underline);
  EXPECT_FALSE(style.condensed);
  EXPECT_FALSE(style.extended);
  EXPECT_TRUE(style.allFeaturesOn);

  // Style 2 asks for italic alone, so the bold comes from font 32005: the two sources add up and
  // neither replaces the other.
  Measure("Hi", {{"font", 32005}, {"font_size", 14}, {"font_style", 2}});
  style = MeasuredStyles().back();
  EXPECT_TRUE(style.bold);
  EXPECT_TRUE(style.italic);

  // The bits are 1 for bold, 4 for underline, 32 for condensed and 64 for extended. Leaving out 2
  // shows that italic does not leak in from its neighbours.
  Measure("Hi", {{"font_size", 14}, {"font_style", 1 | 4 | 32 | 64}});
  style = MeasuredStyles().back();
  EXPECT_TRUE(style.bold);
  EXPECT_TRUE(style.underline);
  EXPECT_TRUE(style.condensed);
  EXPECT_TRUE(style.extended);
  EXPECT_FALSE(style.italic);
}

TEST_F(TextMetricsTest, OverridesChooseTheFontAndItsSize) {
  // An override is a font name with an optional size after a comma. One entry gives a size and the
  // other does not, so both forms are covered.
  UUtilities::PopulateDictionary(std::list<std::string>{
      "$$$/velto/tolv/mac/aqua/big_font=Geneva,10", "$$$/velto/tolv/mac/aqua/small_font=Geneva"});
  ATSUFontID geneva = 0;
  ATSUFindFontFromName("Geneva", 6, kFontFamilyName, kFontNoPlatformCode, kFontNoScriptCode,
                       kFontNoLanguageCode, &geneva);
  // 10 points: 6 and 3 a unit, a line 8 + 3 high.
  ExpectSize(Measure("Hello", {}), 11, 24, "override size");
  EXPECT_EQ(MeasuredStyles().back().font, geneva);
  EXPECT_EQ(MeasuredStyles().back().size, Long2Fix(10));
  Measure("Hello", {{"font_size", 14}});
  // An explicit font_size beats the 10 given in the override.
  EXPECT_EQ(MeasuredStyles().back().size, Long2Fix(14));
  Measure("Hello", {{"font", 32000}});
  EXPECT_EQ(MeasuredStyles().back().size, Long2Fix(9));  // the small keys' default size
}

TEST_F(TextMetricsTest, TextThatIsNoUTF8MeasuresMinusOne) {
  // The byte 0xFF cannot occur in UTF-8. Both routes must report -1 for height and width and not
  // leave the caller's point as it was.
  ExpectSize(Measure("bad \xFF", {}), -1, -1, "theme path");
  ExpectSize(Measure("bad \xFF", {{"font_size", 14}}), -1, -1, "layout path");
}

TEST_F(TextMetricsTest, TextDimensionsFollowTheRecordsThemeFont) {
  ControlFontStyleRec record{};
  record.font = -3;  // small emphasized: 11 points bold
  // Small letters advance 7, plus 1 for bold, so two of them make 16.
  EXPECT_EQ(TextWidth("ab", record), 16);
  EXPECT_EQ(TextHeight("ab", record), 12);
  record.font = -2;  // small: 11 points
  EXPECT_EQ(TextWidth("ab", record), 14);
  // Passing true asks for the width. Single characters are accepted as well as strings.
  EXPECT_EQ(TextDimension('m', record, true), 10);
  record.font = 1024;  // anything else: the system font, 13 points
  EXPECT_EQ(TextWidth("ab", record), 16);
  EXPECT_EQ(TextHeight('a', record), 15);
  EXPECT_EQ(TextWidth('m', record), 12);
  // Unreadable text gives 0 here, unlike the -1 from MeasureText, so callers cannot use one check
  // for both.
  EXPECT_EQ(TextDimension("\xFF", record, true), 0);
}

}  // namespace
}  // namespace velto::tolv
