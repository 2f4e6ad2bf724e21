/*
 * Fills the outermost scope with the layout language's predefined names, mostly from constant
 * tables. InitializeTopScope runs SpecificInitializeTopScope first and then adds the platform,
 * mode, font and format variables. Some values are read back from the scope instead of a table, so
 * the order of definition matters. SpecificInitializeVro has to run earlier, since gIsOSX picks
 * one of two columns for the system metrics. Both functions do nothing for a null scope.
 */
#include "layout/text/top_scope.h"

#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"
#include "platform/types.h"

namespace velto::tolv {

namespace {

struct NamedNumber {
  const char* name;
  int32_t value;
};

// The array of 5 accepts exactly a four-character literal with its terminating null; other lengths
// do not compile.
constexpr int32_t Code(const char (&code)[5]) {
  return static_cast<int32_t>(FourCC(code));
}

// The built-in logo icon: resource id 103 of the framework's icon file.
constexpr int32_t kBuiltinLogoIconID = 103;

// Kept apart from the later table because the check box metrics are looked up from these entries.
constexpr NamedNumber kMetricsBeforeCheckBoxes[] = {
    {"gSpace", 10},
    {"gMediumSpace", 10},
    {"gLargeSpace", 15},
    {"gRadioButtonHeight", 14},
    {"gRadioButtonWidth", 14},
    {"gRadioButtonGap", 5},
};

// Check boxes share the radio buttons' metrics.
constexpr struct {
  const char* name;
  const char* sameAs;
} kCheckBoxMetrics[] = {
    {"gCheckBoxHeight", "gRadioButtonHeight"},
    {"gCheckBoxWidth", "gRadioButtonWidth"},
    {"gCheckBoxGap", "gRadioButtonGap"},
};

constexpr NamedNumber kMetricsAndConstants[] = {
    {"gStaticTextHeight", 16},
    {"gProgressBarHeight", 11},
    {"gTabsHeight", 25},
    {"gButtonPopupWidth", 13},
    {"gButtonPopupHeight", 13},
    {"gButtonHeight", 20},
    {"gButtonWidth", 95},
    {"gPopupHeight", 20},
    {"gTextViewHeight", 54},
    {"builtin_icon_warning", Code("caut")},
    {"builtin_icon_alert", Code("note")},
    {"builtin_icon_stop", Code("stop")},
    {"builtin_icon_xmplogo", kBuiltinLogoIconID},
    {"slider_point_up", 1},
    {"slider_point_down", 0},
    {"slider_point_left", 1},
    {"slider_point_right", 0},
    {"slider_point_none", 2},
};

// One metric with two values; gIconHeight, for example, is 40 when gIsOSX is set and 32 otherwise.
struct SystemMetric {
  const char* name;
  int32_t osx;
  int32_t classic;
};

constexpr SystemMetric kSystemMetrics[] = {
    {"gSeparatorHeight", 1, 2},  {"gIconHeight", 40, 32},   {"gIconWidth", 40, 32},
    {"gEditTextHeight", 22, 24}, {"gSliderHeight", 16, 20},
};

constexpr NamedNumber kPlatformVariables[] = {
    {"__inited", 1},
    {"__is_macintosh", 1},
    {"__is_windows", 0},
};

// The font ids are the values ChooseFont and ChooseMeasureFont switch on. The style values are
// single bits and can be combined: bold and italic together are 3.
constexpr NamedNumber kModeVariables[] = {
    {"__read_only_mode", 0},
    {"rtl_aware", 0},
    {"read_only_aware", 0},
    {"font_small", kFontSmall},
    {"font_small_bold", kFontSmallBold},
    {"font_small_right", kFontSmallRight},
    {"font_small_bold_right", kFontSmallBoldRight},
    {"font_big", kFontBig},
    {"font_big_bold", kFontBigBold},
    {"font_big_right", kFontBigRight},
    {"font_big_bold_right", kFontBigBoldRight},
    {"font_style_bold", 1},
    {"font_style_italic", 2},
    {"font_style_underline", 4},
    {"font_style_outline", 8},
    {"font_style_shadow", 16},
    {"font_style_condensed", 32},
    {"font_style_extended", 64},
};

// The number formats of the edit number widget, each named by its own text.
constexpr const char* kNumberFormats[] = {
    "whole",         "decimal",           "fraction",        "ratio",
    "apex_aperture", "apex_shutterspeed", "apex_brightness",
};

// Takes the table by reference so that its length is deduced and the loop covers new entries
// without a separate count.
template <std::size_t N>
void Define(CExpressionScope* scope, const NamedNumber (&table)[N]) {
  for (const NamedNumber& entry : table) scope->SetVariable(entry.name, entry.value);
}

}  // namespace

void SpecificInitializeTopScope(CExpressionScope* scope) {
  if (scope == nullptr) return;
  Define(scope, kMetricsBeforeCheckBoxes);
  for (const auto& metric : kCheckBoxMetrics) {
    // Reads the radio button value just defined, so gCheckBoxHeight becomes 14. If this ran before
    // the first Define, the lookup could fall back to kUndefinedLong.
    scope->SetVariable(metric.name, ScopeInt(scope, metric.sameAs, kUndefinedLong));
  }
  Define(scope, kMetricsAndConstants);
  for (const SystemMetric& metric : kSystemMetrics) {
    scope->SetVariable(metric.name, gIsOSX ? metric.osx : metric.classic);
  }
}

void InitializeTopScope(CExpressionScope* scope) {
  if (scope == nullptr) return;
  SpecificInitializeTopScope(scope);
  Define(scope, kPlatformVariables);
  // No table here defines "align_right", so it has to be in the scope before this call; otherwise
  // the alignment becomes kUndefinedLong.
  scope->SetVariable("__os_ok_button_group_h_alignment",
                     ScopeInt(scope, "align_right", kUndefinedLong));
  Define(scope, kModeVariables);
  // Name and value are the same text, so the variable "ratio" holds the string "ratio".
  for (const char* format : kNumberFormats) scope->SetVariable(format, format);
}

}  // namespace velto::tolv
