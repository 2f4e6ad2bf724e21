/*
 * Checks how the eight control font records are filled from theme fonts, how a scope's font
 * parameters choose and refine one, and how dictionary lines replace its font and size. Records,
 * theme table and dictionary are global, so the fixture sets them up again around each test. Tests
 * add lines with Override and read the outcome through Style, which queries a fresh scope.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "layout/expression/expression_scope.h"
#include "layout/text/font_style.h"
#include "layout/text/platform_gates.h"
#include "layout/text/uutilities.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/fonts_testing.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

constexpr SInt16 kLucidaGrande = 77;
constexpr SInt16 kGeneva = 3;

class FontsTest : public ::testing::Test {
 protected:
  // The family is registered before the initialiser runs, because the records it fills are
  // expected to carry 77.
  void SetUp() override {
    platform::testing::AddFontFamily("Lucida Grande", kLucidaGrande);
    SpecificInitializeVro();
    UUtilities::AllocateDictionary();
  }
  void TearDown() override {
    // Reset comes first, so the closing initialiser run works from the reset platform and not from
    // this test's settings.
    platform::testing::Reset();
    UUtilities::AllocateDictionary();
    SpecificInitializeVro();
  }
  // Lines accumulate across calls: the override tests rely on earlier lines still applying until
  // AllocateDictionary is called.
  static void Override(const std::string& line) {
    UUtilities::PopulateDictionary(std::list<std::string>{line});
  }
  // The scope's font style, copied before the next call overwrites it.
  ControlFontStyleRec Style(std::initializer_list<std::pair<const char*, int32_t>> parameters) {
    CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
    for (const auto& [name, value] : parameters) scope.SetVariable(name, value);
    return *GetFontStyle(&scope);
  }
};

struct RecordCase {
  const char* name;
  const ControlFontStyleRec* record;
  SInt16 font, size, style, just;
};

TEST_F(FontsTest, TheEightRecordsComeFromTheThemeFonts) {
  // Only the small bold record has font -3; small bold right, with equal size and style, has 77.
  const RecordCase cases[] = {
      {"small", &gSmallNormalFont, kLucidaGrande, 11, 0, 0},
      {"small bold", &gSmallBoldFont, -3, 11, 1, 0},
      {"small right", &gSmallRightFont, kLucidaGrande, 11, 0, -1},
      {"small bold right", &gSmallBoldRightFont, kLucidaGrande, 11, 1, -1},
      {"big", &gBigNormalFont, kLucidaGrande, 13, 0, 0},
      {"big bold", &gBigBoldFont, kLucidaGrande, 13, 1, 0},
      {"big right", &gBigRightFont, kLucidaGrande, 13, 0, -1},
      {"big bold right", &gBigBoldRightFont, kLucidaGrande, 13, 1, -1},
  };
  for (const RecordCase& c : cases) {
    // 0x47 is 0x01 | 0x02 | 0x04 | 0x40, the font, face, size and justification bits; the colour
    // and mode bits are clear.
    EXPECT_EQ(c.record->flags, 0x47) << c.name;
    EXPECT_EQ(c.record->font, c.font) << c.name;
    EXPECT_EQ(c.record->size, c.size) << c.name;
    EXPECT_EQ(c.record->style, c.style) << c.name;
    EXPECT_EQ(c.record->just, c.just) << c.name;
    EXPECT_EQ(c.record->mode, 0) << c.name;
    EXPECT_EQ(c.record->foreColor.red, 0) << c.name;
    EXPECT_EQ(c.record->backColor.blue, 0) << c.name;
  }
  EXPECT_EQ(gThemeFontInfo[kThemeFontInfoSystem].size, 13);
  EXPECT_EQ(gThemeFontInfo[kThemeFontInfoSmallEmphasized].style, 1);
  // The name is a Pascal string: byte 0 holds the length and the text starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gThemeFontInfo[0].name + 1),
                        gThemeFontInfo[0].name[0]),
            "Lucida Grande");
}

TEST_F(FontsTest, EachFontIdPicksItsRecord) {
  // Ids 32000 to 32007 map in order to the eight records; 0 and the neighbours 31999 and 32008
  // fall back to the big normal one.
  const std::pair<int32_t, const ControlFontStyleRec*> cases[] = {
      {32000, &gSmallNormalFont},    {32001, &gSmallBoldFont},    {32002, &gSmallRightFont},
      {32003, &gSmallBoldRightFont}, {32004, &gBigNormalFont},    {32005, &gBigBoldFont},
      {32006, &gBigRightFont},       {32007, &gBigBoldRightFont}, {0, &gBigNormalFont},
      {31999, &gBigNormalFont},      {32008, &gBigNormalFont},
  };
  for (const auto& [font, record] : cases) {
    const ControlFontStyleRec style = Style({{"font", font}});
    EXPECT_EQ(style.font, record->font) << font;
    EXPECT_EQ(style.size, record->size) << font;
    EXPECT_EQ(style.style, record->style) << font;
    EXPECT_EQ(style.just, record->just) << font;
    EXPECT_EQ(style.flags, record->flags) << font;
  }
}

TEST_F(FontsTest, SizeAndStyleParametersRefineTheRecord) {
  ControlFontStyleRec style = Style({});
  EXPECT_EQ(style.size, 13);
  style = Style({{"font_size", 14}});
  EXPECT_EQ(style.size, 14);
  EXPECT_EQ(style.flags, 0x47 | 0x04);
  style = Style({{"font_size", 13}});  // the record's own size changes nothing
  EXPECT_EQ(style.size, 13);
  style = Style({{"font", 32001}, {"font_style", 2}});
  // The parameter's bits join the record's: 1 from the bold record with 2 gives 3, not 2.
  EXPECT_EQ(style.style, 1 | 2);
  // Sizes the 16-bit field cannot hold are no sizes at all.
  for (int32_t size : {70000, -4, static_cast<int32_t>(kUndefinedLong)}) {
    // Cut to 16 bits, 70000 would become 4464; the record's 13 must remain instead.
    EXPECT_EQ(Style({{"font_size", size}}).size, 13) << size;
  }
}

TEST_F(FontsTest, DictionaryOverridesNameAFontAndASize) {
  // big_font governs 32007 and the default as well as 32004, while small_bold_font covers 32001
  // and 32003. A size that is absent or 0 becomes 9 for the small fonts.
  Override("$$$/velto/tolv/mac/aqua/big_font=Geneva,10");
  Override("$$$/velto/tolv/mac/aqua/small_font=Geneva");
  Override("$$$/velto/tolv/mac/aqua/small_bold_font=Geneva,0");
  struct Case {
    int32_t font;
    SInt16 size;
  } cases[] = {{32004, 10}, {32007, 10}, {0, 10}, {32000, 9}, {32002, 9}, {32001, 9}, {32003, 9}};
  for (const Case& c : cases) {
    const ControlFontStyleRec style = Style({{"font", c.font}});
    EXPECT_EQ(style.font, kGeneva) << c.font;
    EXPECT_EQ(style.size, c.size) << c.font;
    // The override's flags are or-ed into those the record has: adding 0x47 to 0x47 would
    // have given 0x8E, dropping the font and size bits.
    EXPECT_EQ(style.flags, 0x47) << c.font;
  }
  EXPECT_EQ(Style({{"font_size", 18}}).size, 18);
}

TEST_F(FontsTest, OverrideSizesAreReadWithRangeChecks) {
  // An unusable size gives 12, not the theme record's 13, and a blank after the comma is skipped.
  const std::pair<const char*, SInt16> cases[] = {
      {"Geneva,12", 12},    {"Geneva, 16", 16}, {"Geneva,big", 12},
      {"Geneva,70000", 12}, {"Geneva,-9", 12},  {"Geneva,99999999999999999999", 12},
  };
  for (const auto& [text, size] : cases) {
    UUtilities::AllocateDictionary();
    Override(std::string("$$$/velto/tolv/mac/aqua/big_font=") + text);
    EXPECT_EQ(Style({}).size, size) << text;
  }
  UUtilities::AllocateDictionary();
  Override("$$$/velto/tolv/mac/aqua/big_font=No Such Font,11");
  const ControlFontStyleRec style = Style({});
  EXPECT_EQ(style.font, 0);  // what the catalogue answers for an unknown name
  EXPECT_EQ(style.size, 11);
}

TEST_F(FontsTest, ClassicSystemsReadThePlatinumKeys) {
  // 0x0922 is Mac OS 9.2.2 in the system's version coding; the aqua line then has no effect and
  // the platinum one decides.
  platform::testing::SetSystemVersion(0x0922);
  SpecificInitializeVro();
  Override("$$$/velto/tolv/mac/aqua/big_font=Geneva,10");
  EXPECT_EQ(Style({}).font, kLucidaGrande);
  Override("$$$/velto/tolv/mac/platinum/big_font=Geneva,10");
  EXPECT_EQ(Style({}).font, kGeneva);
}

}  // namespace
}  // namespace velto::tolv
