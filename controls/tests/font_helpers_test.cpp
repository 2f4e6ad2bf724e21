/*
 * Checks the font list, font lookup, style creation, text rendering and rectangle conversion
 * against a font catalogue that the tests edit family by family. What the helpers hand out belongs
 * to the caller: the list and each name in it go to free, and a style goes to ATSUDisposeStyle.
 * Rendering is judged by the operations recorded in a drawing context, not by pixels. Expected ids
 * such as 20 for Times come from the catalogue present after a reset, so tests that need it empty
 * remove its five families first.
 */
#include "controls/font_helpers.h"
#include "controls/t_rect.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/fonts_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pt = velto::platform::testing;
using velto::platform::DisplayList;
using velto::platform::DrawOp;

class FontHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { pt::Reset(); }
  void TearDown() override { pt::Reset(); }

  // The list as (id, name) pairs, freeing what the call allocated.
  static std::vector<std::pair<ATSUFontID, std::string>> List(OSStatus* status = nullptr) {
    FIDREC* list = nullptr;
    // A starting count that no test expects, so a call that forgot to set it would show.
    ItemCount count = 99;
    const OSStatus result = GetInstalledFontList(&list, &count);
    if (status) *status = result;
    std::vector<std::pair<ATSUFontID, std::string>> fonts;
    // A failed call gives the same empty vector as an empty catalogue; pass status to tell the two
    // apart.
    if (result != noErr) return fonts;
    EXPECT_NE(list, nullptr);
    for (ItemCount i = 0; i < count; ++i) {
      fonts.emplace_back(list[i].fontID, list[i].name);
      // The vector already has its own copy of the name. The names must go before the array, which
      // holds the only pointers to them.
      std::free(list[i].name);
    }
    std::free(list);
    return fonts;
  }

  static bool Flag(ATSUStyle style, ATSUAttributeTag tag) {
    Boolean value = 2;
    EXPECT_EQ(ATSUGetAttribute(style, tag, sizeof(value), &value, nullptr), noErr);
    return value != 0;
  }
};

TEST_F(FontHelpersTest, ListIsSortedInByteOrderAndLeavesOutHiddenAndNamelessFonts) {
  pt::AddFontFamily("arial", 300);
  pt::AddFontFamily(".LastResort", 301);
  pt::AddFontFamily("%Private", 302);
  pt::AddFontFamily("#Symbols", 303);
  pt::AddFontFamily("Arial", 304);
  pt::AddFontFamily("", 305);
  pt::AddFontFamily("Zapf", 306);
  // Not the last: a font without a usable name anywhere in the list is skipped, the rest stays.
  pt::WithdrawFontName("Geneva");
  // Five families from the reset and seven added make twelve; three with a leading '.', '%' or
  // '#', the empty name and the withdrawn Geneva drop out, leaving seven. In byte order 'Z' (0x5A)
  // comes before 'a' (0x61), so "arial" follows "Zapf".
  const std::vector<std::pair<ATSUFontID, std::string>> expected = {
      {304, "Arial"}, {22, "Courier"}, {21, "Helvetica"}, {1024, "Lucida Grande"},
      {20, "Times"},  {306, "Zapf"},   {300, "arial"}};
  EXPECT_EQ(List(), expected);
}

TEST_F(FontHelpersTest, EmptyCatalogueGivesAnAllocatedEmptyList) {
  for (const char* name : {"Lucida Grande", "Geneva", "Times", "Helvetica", "Courier"}) {
    pt::RemoveFontFamily(name);
  }
  FIDREC* list = nullptr;
  ItemCount count = 99;
  ASSERT_EQ(GetInstalledFontList(&list, &count), noErr);
  // malloc(0) may return null, so the helper has to make sure of a real block even for no fonts.
  // Callers can then take null to mean failure.
  EXPECT_NE(list, nullptr);
  EXPECT_EQ(count, 0u);
  std::free(list);
}

TEST_F(FontHelpersTest, OverlongNameIsCutToTheLookupBuffer) {
  for (const char* name : {"Lucida Grande", "Geneva", "Times", "Helvetica", "Courier"}) {
    pt::RemoveFontFamily(name);
  }
  pt::AddFontFamily(std::string(700, 'N'), 400);
  const auto fonts = List();
  ASSERT_EQ(fonts.size(), 1u);
  // 511 characters and a terminating zero fill a buffer of 512 bytes. The font is shortened, not
  // skipped.
  EXPECT_EQ(fonts[0].second, std::string(511, 'N'));
}

TEST_F(FontHelpersTest, MissingOutputsArePlainParameterErrors) {
  ItemCount count = 0;
  FIDREC* list = nullptr;
  EXPECT_EQ(GetInstalledFontList(nullptr, &count), paramErr);
  EXPECT_EQ(GetInstalledFontList(&list, nullptr), paramErr);
  ATSUFontID id = 0;
  EXPECT_EQ(GetNamedFontID(nullptr, &id), paramErr);
  EXPECT_EQ(MakeSimpleATSUIStyle(20, 12, 0, nullptr, nullptr), paramErr);
}

TEST_F(FontHelpersTest, NamedFontIDFindsCatalogueFontsByExactName) {
  ATSUFontID id = 0;
  EXPECT_EQ(GetNamedFontID("Times", &id), noErr);
  EXPECT_EQ(id, 20u);
  // The lookup is case-sensitive, and a miss must leave the caller's id as it was, hence the 7.
  id = 7;
  EXPECT_EQ(GetNamedFontID("times", &id), kATSUInvalidFontErr);
  EXPECT_EQ(id, 7u);
}

TEST_F(FontHelpersTest, StyleTakesFontSizeColourAndTheSupportedStyleBits) {
  // The rows pin down the bits: 0x1 bold, 0x2 italic, 0x4 underline, 0x20 condensed, 0x40
  // extended. 0x8 and 0x10 set none of these and are no error, so 0x7F turns on just these five.
  struct Case {
    UInt16 bits;
    bool bold, italic, underline, condensed, extended;
  };
  const Case cases[] = {
      {0x1 | 0x4, true, false, true, false, false},    {0x2, false, true, false, false, false},
      {0x20, false, false, false, true, false},        {0x40, false, false, false, false, true},
      {0x8 | 0x10, false, false, false, false, false}, {0x7F, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ATSUStyle style = nullptr;
    ASSERT_EQ(MakeSimpleATSUIStyle(21, 14, c.bits, nullptr, &style), noErr);
    EXPECT_EQ(Flag(style, kATSUQDBoldfaceTag), c.bold);
    EXPECT_EQ(Flag(style, kATSUQDItalicTag), c.italic);
    EXPECT_EQ(Flag(style, kATSUQDUnderlineTag), c.underline);
    EXPECT_EQ(Flag(style, kATSUQDCondensedTag), c.condensed);
    EXPECT_EQ(Flag(style, kATSUQDExtendedTag), c.extended);
    ATSUFontID font = 0;
    Fixed size = 0;
    // Starts as a colour other than black, so the zero sum below proves that a null colour was
    // stored as black and not left unset.
    RGBColor color{1, 2, 3};
    EXPECT_EQ(ATSUGetAttribute(style, kATSUFontTag, sizeof(font), &font, nullptr), noErr);
    EXPECT_EQ(ATSUGetAttribute(style, kATSUSizeTag, sizeof(size), &size, nullptr), noErr);
    EXPECT_EQ(ATSUGetAttribute(style, kATSUColorTag, sizeof(color), &color, nullptr), noErr);
    EXPECT_EQ(font, 21u);
    // Fixed holds 16 fraction bits, so 14 points are stored as 14 * 65536 = 917504.
    EXPECT_EQ(size, 14 * 65536);
    EXPECT_EQ(color.red + color.green + color.blue, 0);
    ATSUDisposeStyle(style);
  }
}

TEST_F(FontHelpersTest, StyleKeepsTheColourGiven) {
  const RGBColor red{65535, 0, 0};
  ATSUStyle style = nullptr;
  ASSERT_EQ(MakeSimpleATSUIStyle(20, 9, 0, &red, &style), noErr);
  RGBColor color{};
  EXPECT_EQ(ATSUGetAttribute(style, kATSUColorTag, sizeof(color), &color, nullptr), noErr);
  EXPECT_EQ(color.red, 65535);
  EXPECT_EQ(color.blue, 0);
  ATSUDisposeStyle(style);
}

TEST_F(FontHelpersTest, RefusedSizeDisposesOfTheStyle) {
  ATSUStyle style = nullptr;
  // Size 0 is refused when the attributes are set, after the style exists. The platform's status
  // comes back and the caller gets no style to dispose of.
  EXPECT_EQ(MakeSimpleATSUIStyle(20, 0, 0, nullptr, &style), kATSUInvalidAttributeValueErr);
  EXPECT_EQ(style, nullptr);
}

TEST_F(FontHelpersTest, RenderDrawsTheTextInItsColourAtThePoint) {
  const RGBColor blue{0, 0, 65535};
  ATSUStyle style = nullptr;
  ASSERT_EQ(MakeSimpleATSUIStyle(20, 10, 0, &blue, &style), noErr);
  CGContextRef context = CGContextCreateRecording();
  const std::u16string text = u"Hello";
  EXPECT_EQ(RenderUnicodeString(reinterpret_cast<const UniChar*>(text.data()), text.size(), style,
                                15, 40, context),
            noErr);
  const auto& ops = DisplayList(context);
  // The colour must be set before the text that uses it, and nothing else may be drawn. Blue 65535
  // of 65535 becomes 1.0 in the fill colour's third value.
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::FillColor);
  EXPECT_EQ(ops[0].values[2], 1.0);
  EXPECT_EQ(ops[1].kind, DrawOp::Kind::Text);
  EXPECT_EQ(ops[1].text, text);
  EXPECT_EQ(ops[1].rect.origin.x, 15);
  EXPECT_EQ(ops[1].rect.origin.y, 40 - 8);  // the baseline sits at y, the ascent above it
  EXPECT_EQ(ops[1].values[0], 20);
  EXPECT_EQ(ops[1].values[2], 10);
  CGContextRelease(context);
  ATSUDisposeStyle(style);
}

TEST_F(FontHelpersTest, RenderRefusesMissingTextOrStyle) {
  ATSUStyle style = nullptr;
  ASSERT_EQ(MakeSimpleATSUIStyle(20, 10, 0, nullptr, &style), noErr);
  const UniChar text[] = {'a'};
  // The context is null in all three calls, so the arguments have to be checked before anything is
  // drawn.
  EXPECT_EQ(RenderUnicodeString(nullptr, 1, style, 0, 0, nullptr), paramErr);
  EXPECT_EQ(RenderUnicodeString(text, 1, nullptr, 0, 0, nullptr), paramErr);
  EXPECT_EQ(RenderUnicodeString(text, 1, reinterpret_cast<ATSUStyle>(0x10), 0, 0, nullptr),
            kATSUInvalidStyleErr);
  ATSUDisposeStyle(style);
}

TEST_F(FontHelpersTest, RectConvertsByTruncatingEachEdge) {
  struct Case {
    CGRect in;
    Rect out;
  };
  // Each edge is truncated after adding, not the width: 10.7 + 30.5 = 41.2 gives 41, so the first
  // result is 31 wide though 30.5 alone truncates to 30. In the second, -3.5 becomes -3, toward
  // zero. The third has negative sizes, so its edges swap: x runs from 10 to 6 and left is 6. The
  // last is held at both ends of the 16-bit range.
  const Case cases[] = {
      {CGRectMake(10.7, 20.2, 30.5, 5.9), {20, 10, 26, 41}},
      {CGRectMake(-3.5, -1.2, 2, 2), {-1, -3, 0, -1}},
      {CGRectMake(10, 10, -4, -6), {4, 6, 10, 10}},
      {CGRectMake(0, 0, 1e9, -1e9), {-32768, 0, 0, 32767}},
  };
  for (const Case& c : cases) {
    const Rect r = TRect(c.in);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.bottom, c.out.bottom);
    EXPECT_EQ(r.right, c.out.right);
  }
}

}  // namespace
