/*
 * Checks theme fonts, text measuring, wrapping, drawing and font catalogue lookups against a font
 * model whose widths follow from the point size. The measuring tests mostly go through Dimensions,
 * and the HITheme call is held to the same answers. Drawing is observed by reading back recorded
 * operations, either from a recording context or from the list DrawView returns, so no pixels are
 * compared. The catalogue test adds a family and changes the text encoding, and undoes both before
 * it ends.
 */
#include "platform/testing/fonts_testing.h"
#include "platform/testing/text_encoding.h"
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

class ThemeText : public PlatformTest {
 protected:
  Point Dimensions(const char* text, ThemeFontID font, SInt16 wrap = 0,
                   SInt16* baseline = nullptr) {
    // The point is both input and output: its second member, h, carries the wrapping width in, and
    // the call overwrites the point with the measured size. A wrap of 0 turns wrapping off.
    Point size{0, wrap};
    EXPECT_EQ(
        GetThemeTextDimensions(Str(text), font, kThemeStateActive, wrap != 0, &size, baseline),
        noErr);
    return size;
  }
};

TEST_F(ThemeText, ThemeFontsAreTheModelsThree) {
  struct Case {
    ThemeFontID id;
    SInt16 size;
    Style style;
  };
  for (const Case& c : {Case{kThemeSystemFont, 13, normal}, Case{kThemeSmallSystemFont, 11, normal},
                        Case{kThemeSmallEmphasizedSystemFont, 11, bold}}) {
    Str255 name{};
    SInt16 size = 0;
    // Neither expected style has this value, so an output left unwritten would fail the
    // comparison.
    Style style = 99;
    ASSERT_EQ(GetThemeFont(c.id, smSystemScript, name, &size, &style), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Lucida Grande");
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(style, c.style);
  }
  EXPECT_EQ(GetThemeFont(999, smSystemScript, nullptr, nullptr, nullptr), paramErr);
}

TEST_F(ThemeText, AdvancesAscentAndDescentFollowTheModel) {
  // System font, 13 points: narrow ceil(3.9) = 4, wide ceil(11.7) = 12, other ceil(7.8) = 8;
  // ascent ceil(10.4) = 11, descent ceil(3.25) = 4.
  struct Case {
    const char* text;
    ThemeFontID font;
    SInt16 width;
  };
  // Widths add up unit by unit: "a i" is 8 + 4 + 4 = 16 and "W@" is 12 + 12 = 24. In the 11-point
  // font "a" is ceil(6.6) = 7, and a narrow unit is ceil(3.3) = 4, so three bold ones make 3 * 5 =
  // 15.
  const Case cases[] = {
      {"i", kThemeSystemFont, 4},
      {"m", kThemeSystemFont, 12},
      {"a", kThemeSystemFont, 8},
      {"a i", kThemeSystemFont, 16},
      {"W@", kThemeSystemFont, 24},
      {"a", kThemeSmallSystemFont, 7},
      {"a", kThemeSmallEmphasizedSystemFont, 8},  // bold adds one pixel per unit
      {"l!|", kThemeSmallEmphasizedSystemFont, 15},
      {"", kThemeSystemFont, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SInt16 baseline = 0;
    Point size = Dimensions(c.text, c.font, 0, &baseline);
    EXPECT_EQ(size.h, c.width);
    // The height is ascent plus descent: 11 + 4 = 15 for the system font and 9 + 3 = 12 for the
    // small ones. It applies to the empty string as well, which is 0 wide but still one line high.
    EXPECT_EQ(size.v, c.font == kThemeSystemFont ? 15 : 12);
    // The baseline is counted up from the bottom of the text, so it is the descent with a minus
    // sign.
    EXPECT_EQ(baseline, c.font == kThemeSystemFont ? -4 : -3);
  }
}

TEST_F(ThemeText, WrappingIsGreedyAtSpacesAndCutsLongWords) {
  // Small system font: "a" is 7 wide, space 4, line height 12.
  struct Case {
    const char* text;
    SInt16 wrap;
    SInt16 lines;
    SInt16 width;
  };
  // A word "aaa" is 21 wide and two with a space are 21 + 4 + 21 = 46. Within 50 the third word
  // would need 71 and wraps; within 30 each word stands alone and the space at the break is not
  // counted. Eight letters in 30 split four and four, as four take 28 and five would take 35. A
  // return followed by a line feed counts as one break, not two.
  const Case cases[] = {
      {"aaa aaa", 100, 1, 46},  // fits on one line
      {"aaa aaa", 30, 2, 21},   // breaks at the space
      {"aaa aaa aaa", 50, 2, 46},
      {"aaaaaaaa", 30, 2, 28},   // a word wider than the line: four units fit
      {"aaa\raaa", 100, 2, 21},  // a return always breaks
      {"aaa\r\naaa", 100, 2, 21},
      {"a", 1, 1, 7},  // at least one unit per line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Point size = Dimensions(c.text, kThemeSmallSystemFont, c.wrap);
    EXPECT_EQ(size.v, c.lines * 12);
    EXPECT_EQ(size.h, c.width);
  }
}

TEST_F(ThemeText, HIThemeMeasuresTheSameAsTheThemeCalls) {
  HIThemeTextInfo info{0, kThemeStateActive, kThemeSmallSystemFont, 0, 0, 0, 0, 0, false};
  float width = 0, height = 0, baseline = 0;
  ASSERT_EQ(HIThemeGetTextDimensions(Str("aaa aaa"), 30, &info, &width, &height, &baseline), noErr);
  // Both calls get the same text, font and wrapping width of 30, so the floating-point results
  // must equal the whole numbers exactly.
  Point size = Dimensions("aaa aaa", kThemeSmallSystemFont, 30);
  EXPECT_EQ(width, size.h);
  EXPECT_EQ(height, size.v);
  EXPECT_EQ(baseline, -3);
  EXPECT_EQ(HIThemeGetTextDimensions(nullptr, 0, &info, &width, &height, &baseline), paramErr);
  Point bounds{0, 0};
  EXPECT_EQ(GetThemeTextDimensions(nullptr, kThemeSystemFont, 0, false, &bounds, nullptr),
            paramErr);
}

TEST_F(ThemeText, DrawingRecordsTheTextBox) {
  CGContextRef context = CGContextCreateRecording();
  const Rect box{10, 20, 30, 120};
  ASSERT_EQ(DrawThemeTextBox(Str("Hello"), kThemeSmallSystemFont, kThemeStateActive, true, &box, 0,
                             context),
            noErr);
  const HIRect rect = CGRectMake(1, 2, 3, 4);
  HIThemeTextInfo info{0, kThemeStateActive, kThemeSystemFont, 2, 0, 0, 0, 0, false};
  ASSERT_EQ(HIThemeDrawTextBox(Str("Bye"), &rect, &info, context, kHIThemeOrientationNormal),
            noErr);
  const auto& ops = DisplayList(context);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::Text);
  EXPECT_EQ(ops[0].text, u"Hello");
  // A Rect lists top, left, bottom, right, while a CGRect takes x, y, width, height. So {10, 20,
  // 30, 120} becomes x 20, y 10, width 120 - 20 = 100 and height 30 - 10 = 20.
  EXPECT_TRUE(CGRectEqualToRect(ops[0].rect, CGRectMake(20, 10, 100, 20)));
  EXPECT_EQ(ops[0].values[0], kThemeSmallSystemFont);
  EXPECT_EQ(ops[1].text, u"Bye");
  // The second value recorded for a text operation is the 2 given as the fourth member of info.
  EXPECT_EQ(ops[1].values[1], 2);
  CGContextRelease(context);
}

TEST_F(ThemeText, FocusRingsGoToTheViewBeingDrawn) {
  WindowRef window = NewWindow();
  ControlRef pane = nullptr;
  const Rect frame{0, 0, 20, 40};
  CreateUserPaneControl(window, &frame, 0, &pane);
  const EventTypeSpec draw{kEventClassControl, kEventControlDraw};
  // The handler passes no context or view to the focus ring call, so the ring can land in the
  // right list only if the library itself knows which view is being drawn.
  auto ring = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
    const Rect box{1, 2, 3, 4};
    return DrawThemeFocusRect(&box, true);
  };
  InstallEventHandler(GetControlEventTarget(pane), ring, 1, &draw, nullptr, nullptr);
  const auto ops = DrawView(pane);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::FocusRing);
  // Top 1, left 2, bottom 3, right 4 turn into x 2, y 1 and a 2 by 2 rectangle.
  EXPECT_TRUE(CGRectEqualToRect(ops[0].rect, CGRectMake(2, 1, 2, 2)));
  const Rect outside{0, 0, 1, 1};
  EXPECT_EQ(DrawThemeFocusRect(&outside, true), noErr);  // no draw in progress: nothing
}

TEST_F(ThemeText, CatalogueLookups) {
  SInt16 number = -1;
  // The first byte of the literal is the Pascal length: 6 for "Geneva", 7 for "Nowhere". The hex
  // escape ends there because G and N are not hex digits; a name starting with A to F would be
  // swallowed by it.
  GetFNum(reinterpret_cast<ConstStr255Param>("\x06Geneva"), &number);
  EXPECT_EQ(number, 3);
  GetFNum(reinterpret_cast<ConstStr255Param>("\x07Nowhere"), &number);
  // An unknown name writes 0 instead of leaving the 3 from the lookup before.
  EXPECT_EQ(number, 0);
  AddFontFamily("Nowhere", 77);
  GetFNum(reinterpret_cast<ConstStr255Param>("\x07Nowhere"), &number);
  EXPECT_EQ(number, 77);
  Str255 name{};
  GetFontName(77, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Nowhere");
  // Added families do not survive a reset, so the name that just gave 77 is unknown again.
  Reset();
  GetFNum(reinterpret_cast<ConstStr255Param>("\x07Nowhere"), &number);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(FontToScript(GetSysFont()), smRoman);
  // The script of the system font follows the application's text encoding, so the same query now
  // answers Japanese instead of Roman.
  SetApplicationTextEncoding(kTextEncodingMacJapanese);
  EXPECT_EQ(FontToScript(GetSysFont()), smJapanese);
  ResetTextEncoding();
}

}  // namespace
}  // namespace velto::platform::testing
