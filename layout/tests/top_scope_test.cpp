/*
 * Checks how the system version sets the global feature gates, and which variables are then
 * written into the top scope of the layout language. The order is fixed: set the version, run
 * SpecificInitializeVro to recompute the gates, then initialise a scope, whose metrics depend on
 * them. The gates are globals shared by all tests here, so the fixture recomputes them after each
 * one. Scopes are built directly, with or without a parent, to show where values are read from and
 * where they are written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layout/expression/expression_scope.h"
#include "layout/text/platform_gates.h"
#include "layout/text/top_scope.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

class TopScopeTest : public ::testing::Test {
 protected:
  // Reset comes first because the gates are computed from the system version; in the other order
  // they would keep the values of the test that just ended.
  void TearDown() override {
    platform::testing::Reset();
    SpecificInitializeVro();
  }
  // Setting the version alone changes no gate: SpecificInitializeVro has to run after it.
  static void RunOn(std::optional<SInt32> version) {
    platform::testing::SetSystemVersion(version);
    SpecificInitializeVro();
  }
};

TEST_F(TopScopeTest, VersionGatesAreStrictlyAboveTheirThresholds) {
  // Each gate is probed on both sides of its threshold: gIsOSX is off at 0x0FFF and on at 0x1000,
  // gUsingHIViewCompositing changes between 0x101F and 0x1020, and gUsingHITextView between 0x102F
  // and 0x1030. With no version at all, the three stay off.
  struct Case {
    std::optional<SInt32> version;
    bool osx, compositing, textView;
  } cases[] = {
      {0x1028, true, true, false},         {0x1030, true, true, true},
      {std::nullopt, false, false, false}, {0x0FFF, false, false, false},
      {0x1000, true, false, false},        {0x101F, true, false, false},
      {0x1020, true, true, false},         {0x102F, true, true, false},
      {0x0922, false, false, false},
  };
  for (const Case& c : cases) {
    RunOn(c.version);
    // A missing version is printed as -1, which shows as ffffffff in hex and so cannot be mistaken
    // for a case of the table.
    EXPECT_EQ(gIsOSX, c.osx) << std::hex << c.version.value_or(-1);
    EXPECT_EQ(gUsingHIViewCompositing, c.compositing) << std::hex << c.version.value_or(-1);
    EXPECT_EQ(gUsingHITextView, c.textView) << std::hex << c.version.value_or(-1);
  }
}

struct Expected {
  const char* name;
  int32_t value;
};

// The return value is checked as well as the number, because several variables are expected to be
// 0 and a failed look-up would leave the initial 0 in place.
void ExpectNumbers(const CExpressionScope& scope, std::initializer_list<Expected> expected) {
  for (const Expected& e : expected) {
    int32_t value = 0;
    EXPECT_TRUE(scope.GetVariable(e.name, &value)) << e.name;
    EXPECT_EQ(value, e.value) << e.name;
  }
}

TEST_F(TopScopeTest, EveryPredefinedVariable) {
  RunOn(0x1039);
  // The parent scope stands for the language's constants. Its align_right of 5 is what
  // __os_ok_button_group_h_alignment must pick up below, so the look-up has to reach through the
  // parent chain.
  CExpressionScope constants(nullptr, nullptr, nullptr, nullptr);
  constants.SetVariable("align_right", 5);
  CExpressionScope scope(&constants, nullptr, nullptr, nullptr);
  InitializeTopScope(&scope);
  ExpectNumbers(scope, {
                           {"gSpace", 10},
                           {"gMediumSpace", 10},
                           {"gLargeSpace", 15},
                           {"gRadioButtonHeight", 14},
                           {"gRadioButtonWidth", 14},
                           {"gRadioButtonGap", 5},
                           {"gCheckBoxHeight", 14},
                           {"gCheckBoxWidth", 14},
                           {"gCheckBoxGap", 5},
                           {"gStaticTextHeight", 16},
                           {"gProgressBarHeight", 11},
                           {"gTabsHeight", 25},
                           {"gButtonPopupWidth", 13},
                           {"gButtonPopupHeight", 13},
                           {"gButtonHeight", 20},
                           {"gButtonWidth", 95},
                           {"gPopupHeight", 20},
                           {"gTextViewHeight", 54},
                           {"builtin_icon_warning", 0x63617574},
                           {"builtin_icon_alert", 0x6E6F7465},
                           {"builtin_icon_stop", 0x73746F70},
                           {"builtin_icon_xmplogo", 103},
                           {"slider_point_up", 1},
                           {"slider_point_down", 0},
                           {"slider_point_left", 1},
                           {"slider_point_right", 0},
                           {"slider_point_none", 2},
                           {"gSeparatorHeight", 1},
                           {"gIconHeight", 40},
                           {"gIconWidth", 40},
                           {"gEditTextHeight", 22},
                           {"gSliderHeight", 16},
                           {"__inited", 1},
                           {"__is_macintosh", 1},
                           {"__is_windows", 0},
                           {"__os_ok_button_group_h_alignment", 5},
                           {"__read_only_mode", 0},
                           {"rtl_aware", 0},
                           {"read_only_aware", 0},
                           {"font_small", 32000},
                           {"font_small_bold", 32001},
                           {"font_small_right", 32002},
                           {"font_small_bold_right", 32003},
                           {"font_big", 32004},
                           {"font_big_bold", 32005},
                           {"font_big_right", 32006},
                           {"font_big_bold_right", 32007},
                           {"font_style_bold", 1},
                           {"font_style_italic", 2},
                           {"font_style_underline", 4},
                           {"font_style_outline", 8},
                           {"font_style_shadow", 16},
                           {"font_style_condensed", 32},
                           {"font_style_extended", 64},
                       });
  // Each of these format names is a text variable that holds its own name, read through the
  // overload taking a char pointer.
  for (const char* format : {"whole", "decimal", "fraction", "ratio", "apex_aperture",
                             "apex_shutterspeed", "apex_brightness"}) {
    char* text = nullptr;
    ASSERT_TRUE(scope.GetVariable(format, &text)) << format;
    EXPECT_STREQ(text, format);
  }
  // Everything is written into the scope itself, never into its parent.
  EXPECT_FALSE(constants.DefinedVariable("gSpace"));
}

TEST_F(TopScopeTest, ClassicSystemsHaveTheirOwnMetrics) {
  // On this version all three gates are off, which selects the second set of metrics: a separator
  // is 2 high here and 1 under 0x1039, an icon 32 and not 40. gCheckBoxGap is 5 in both.
  RunOn(0x0922);
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  SpecificInitializeTopScope(&scope);
  ExpectNumbers(scope, {{"gSeparatorHeight", 2},
                        {"gIconHeight", 32},
                        {"gIconWidth", 32},
                        {"gEditTextHeight", 24},
                        {"gSliderHeight", 20},
                        {"gCheckBoxGap", 5}});
  // __inited comes from InitializeTopScope, so its absence shows that this call writes the metrics
  // without the general variables.
  EXPECT_FALSE(scope.DefinedVariable("__inited"));
}

TEST_F(TopScopeTest, WithoutTheLanguageConstantsTheAlignmentIsUndefined) {
  RunOn(0x1039);
  // This scope has no parent to supply align_right. The alignment variable is still defined, since
  // ExpectNumbers also requires the look-up to succeed; it is its stored value that is
  // kUndefinedLong.
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  InitializeTopScope(&scope);
  // Without the language's constants the alignment is undefined, as any unknown name is.
  ExpectNumbers(scope, {{"__os_ok_button_group_h_alignment", kUndefinedLong}});
  InitializeTopScope(nullptr);  // nothing to do, nothing to crash
}

}  // namespace
}  // namespace velto::tolv
