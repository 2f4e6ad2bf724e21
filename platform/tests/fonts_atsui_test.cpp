/*
 * Measures and wraps text through the ATSUI calls and compares the results with a font model of
 * whole-pixel widths, so the expected numbers can be worked out by hand. A test normally sets up
 * style_ with SetStyle, builds layout_ over text_ with Layout, and then breaks lines with Wrap or
 * measures with Image, both of which need the layout. TearDown disposes of the layout before the
 * style it was built with. Error cases call the library directly and check its result codes.
 */
#include "platform/testing/fonts_testing.h"
#include "support/platform_fixture.h"

#include <cstring>
#include <string>

namespace velto::platform::testing {
namespace {

class Atsui : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(ATSUCreateStyle(&style_), noErr);
  }
  void TearDown() override {
    // The layout is null when a test stops before Layout has run, and then there is nothing to
    // dispose of.
    if (layout_) {
      EXPECT_EQ(ATSUDisposeTextLayout(layout_), noErr);
    }
    EXPECT_EQ(ATSUDisposeStyle(style_), noErr);
    PlatformTest::TearDown();
  }

  void SetStyle(const char* family, long points, bool isBold, bool isItalic) {
    ATSUFontID font = 0;
    ASSERT_EQ(
        ATSUFindFontFromName(family, std::strlen(family), kFontFamilyName, kFontNoPlatformCode,
                             kFontNoScriptCode, kFontNoLanguageCode, &font),
        noErr);
    // Sizes are 16.16 fixed-point numbers: 10 points become 10 * 65536 = 655360.
    Fixed size = Long2Fix(points);
    Boolean b = isBold, i = isItalic, off = false;
    // The three arrays run in parallel: entry i of each gives the tag, byte size and address of
    // one attribute. Adding an attribute means extending all three and the count of 7 passed
    // below. The last three entries share one false flag.
    ATSUAttributeTag tags[] = {kATSUFontTag,      kATSUSizeTag,        kATSUQDBoldfaceTag,
                               kATSUQDItalicTag,  kATSUQDUnderlineTag, kATSUQDCondensedTag,
                               kATSUQDExtendedTag};
    ByteCount sizes[] = {sizeof(font), sizeof(size), sizeof(b),  sizeof(i),
                         sizeof(off),  sizeof(off),  sizeof(off)};
    ATSUAttributeValuePtr values[] = {&font, &size, &b, &i, &off, &off, &off};
    ASSERT_EQ(ATSUSetAttributes(style_, 7, tags, sizes, values), noErr);
    ATSUFontFeatureType type = kAllTypographicFeaturesType;
    ATSUFontFeatureSelector selector = kAllTypeFeaturesOnSelector;
    ASSERT_EQ(ATSUSetFontFeatures(style_, 1, &type, &selector), noErr);
  }

  // The layout is created on a pointer to the characters and does not own them, so they are kept
  // in text_ for as long as the layout lives. Call this once per test, since TearDown disposes of
  // a single layout.
  void Layout(const std::u16string& text) {
    text_ = text;
    // One style run reaching to the end of the text gives all characters the same style.
    UniCharCount run = kATSUToTextEnd;
    ASSERT_EQ(
        ATSUCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text_.data()), 0,
                                        text_.size(), text_.size(), 1, &run, &style_, &layout_),
        noErr);
  }

  // Line starts as the layout engine finds them: 0 and one past each soft break.
  std::vector<UniCharArrayOffset> Wrap(long width) {
    ATSUTextMeasurement lineWidth = Long2Fix(width);
    ATSUAttributeTag tag = kATSULineWidthTag;
    ByteCount size = sizeof(lineWidth);
    ATSUAttributeValuePtr value = &lineWidth;
    EXPECT_EQ(ATSUSetLayoutControls(layout_, 1, &tag, &size, &value), noErr);
    ItemCount count = 0;
    EXPECT_EQ(
        ATSUBatchBreakLines(layout_, kATSUFromTextBeginning, kATSUToTextEnd, lineWidth, &count),
        noErr);
    // The batch call has already counted the breaks, so the array gets exactly that size and the
    // second call must fill it completely.
    std::vector<UniCharArrayOffset> breaks(count);
    ItemCount got = 0;
    EXPECT_EQ(ATSUGetSoftLineBreaks(layout_, kATSUFromTextBeginning, kATSUToTextEnd, count,
                                    breaks.data(), &got),
              noErr);
    EXPECT_EQ(got, count);
    std::vector<UniCharArrayOffset> starts{0};
    // A break is reported at the last character of its line. In "aaaa bbbb cccc" the break after
    // the second word is at offset 9, the space, so the next line starts at 10.
    for (UniCharArrayOffset b : breaks) starts.push_back(b + 1);
    return starts;
  }

  // Measures from the origin 0, 0, which puts the baseline at 0: the top is the ascent as a
  // negative number and the bottom is the descent.
  Rect Image(UniCharArrayOffset offset, UniCharCount length) {
    Rect rect{};
    EXPECT_EQ(ATSUMeasureTextImage(layout_, offset, length, 0, 0, &rect), noErr);
    return rect;
  }

  ATSUStyle style_ = nullptr;
  ATSUTextLayout layout_ = nullptr;
  std::u16string text_;
};

TEST_F(Atsui, OneLineMeasuresOnTheModel) {
  SetStyle("Lucida Grande", 10, false, false);
  Layout(u"hello");  // 'h','e','o' 6 each, 'l' 3: 24 wide; ascent 8, descent 3
  const Rect image = Image(0, kATSUToTextEnd);
  EXPECT_EQ(image.top, -8);
  EXPECT_EQ(image.bottom, 3);
  EXPECT_EQ(image.left, 0);
  EXPECT_EQ(image.right, 24);
}

TEST_F(Atsui, WrappedTextIsTheSumOfItsOwnLines) {
  SetStyle("Geneva", 10, false, false);
  Layout(u"aaaa bbbb cccc");  // each word 24 wide, space 3
  // Two words and a space take 24 + 3 + 24 = 51 and fit in 55. A third word would need 51 + 3 + 24
  // = 78, so it starts the second line at offset 10.
  const auto starts = Wrap(55);
  ASSERT_EQ(starts, (std::vector<UniCharArrayOffset>{0, 10}));
  SInt32 height = 0;
  SInt32 width = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    // A line ends where the next one starts, and the last ends with the text, giving lengths of 10
    // and 4.
    const UniCharArrayOffset end = i + 1 < starts.size() ? starts[i + 1] : text_.size();
    const Rect line = Image(starts[i], end - starts[i]);
    height += line.bottom - line.top;
    width = std::max<SInt32>(width, line.right - line.left);
  }
  EXPECT_EQ(height, 2 * 11);
  // The first line's ten characters include the space at the break, which would make 54. The
  // expected 51 shows that a trailing space does not count towards the width.
  EXPECT_EQ(width, 51);
  // Measured from a line start to the end of the text, the image covers the rest of the text:
  // summing those would count the last line twice.
  EXPECT_EQ(Image(0, kATSUToTextEnd).bottom - Image(0, kATSUToTextEnd).top, 2 * 11);
}

TEST_F(Atsui, BoldAddsAPixelPerUnitAndStylesAreRecorded) {
  SetStyle("Lucida Grande", 10, true, true);
  Layout(u"abc");
  // The letters are 6 wide each and bold adds 1, so three of them make 21.
  EXPECT_EQ(Image(0, kATSUToTextEnd).right, 3 * 7);
  // Measuring is what records a style, and there has been one measurement of a single run, so one
  // entry is expected.
  ASSERT_EQ(MeasuredStyles().size(), 1u);
  const auto& seen = MeasuredStyles()[0];
  EXPECT_EQ(seen.font, 1024u);
  EXPECT_EQ(seen.size, Long2Fix(10));
  EXPECT_TRUE(seen.bold);
  EXPECT_TRUE(seen.italic);
  EXPECT_FALSE(seen.underline || seen.condensed || seen.extended);
  EXPECT_TRUE(seen.allFeaturesOn);
  Boolean italicFlag = 0;
  ByteCount actual = 0;
  EXPECT_EQ(ATSUGetAttribute(style_, kATSUQDItalicTag, sizeof(italicFlag), &italicFlag, &actual),
            noErr);
  EXPECT_EQ(italicFlag, 1);
}

TEST_F(Atsui, BadArgumentsAreRefusedAndChangeNothing) {
  ATSUFontID font = 0;
  EXPECT_EQ(ATSUFindFontFromName("No Such Font", 12, kFontFamilyName, kFontNoPlatformCode,
                                 kFontNoScriptCode, kFontNoLanguageCode, &font),
            kATSUInvalidFontErr);
  // A 4-byte size where the value is a pointer-sized or other type is refused.
  Fixed size = Long2Fix(30);
  UInt16 shortSize = 30;
  Boolean flag = true;
  ATSUAttributeTag tags[] = {kATSUSizeTag, kATSUSizeTag};
  // The first entry is valid and the second has 2 bytes where a size takes 4. The whole call has
  // to fail: the size read back is still 12, not the 30 of the first entry.
  ByteCount sizes[] = {sizeof(size), sizeof(shortSize)};
  ATSUAttributeValuePtr values[] = {&size, &shortSize};
  EXPECT_EQ(ATSUSetAttributes(style_, 2, tags, sizes, values), kATSUInvalidAttributeSizeErr);
  Fixed now = 0;
  ATSUGetAttribute(style_, kATSUSizeTag, sizeof(now), &now, nullptr);
  EXPECT_EQ(now, Long2Fix(12));
  ATSUAttributeTag unknown = 9999;
  ByteCount flagSize = sizeof(flag);
  ATSUAttributeValuePtr flagValue = &flag;
  EXPECT_EQ(ATSUSetAttributes(style_, 1, &unknown, &flagSize, &flagValue),
            kATSUInvalidAttributeTagErr);

  Layout(u"abc");
  Rect rect{};
  // Starting at 2, a length of 5 would run past the end of the three characters.
  EXPECT_EQ(ATSUMeasureTextImage(layout_, 2, 5, 0, 0, &rect), kATSUInvalidTextRangeErr);
  EXPECT_EQ(ATSUMeasureTextImage(nullptr, 0, 1, 0, 0, &rect), kATSUInvalidTextLayoutErr);
  // The single run covers two of the three characters, which would leave the last one without a
  // style.
  UniCharCount run = 2;
  ATSUTextLayout other = nullptr;
  EXPECT_EQ(ATSUCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text_.data()), 0, 3, 3,
                                            1, &run, &style_, &other),
            kATSUInvalidTextRangeErr);
  EXPECT_EQ(ATSUDisposeStyle(nullptr), kATSUInvalidStyleErr);
}

TEST_F(Atsui, EmptyTextAndHardBreaks) {
  SetStyle("Geneva", 10, false, false);
  Layout(u"aa\naa");
  // The width of 1000 is never reached, so the only break is the newline at offset 2 and the
  // second line starts at 3. Two lines of 11 give the height of 22.
  EXPECT_EQ(Wrap(1000), (std::vector<UniCharArrayOffset>{0, 3}));
  const Rect all = Image(0, kATSUToTextEnd);
  EXPECT_EQ(all.bottom - all.top, 22);
  // A length of 0 yields an empty rectangle, without even the height of a line.
  const Rect none = Image(1, 0);
  EXPECT_EQ(none.bottom - none.top, 0);
  EXPECT_EQ(none.right - none.left, 0);
}

}  // namespace
}  // namespace velto::platform::testing
