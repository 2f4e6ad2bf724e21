/*
 * Shows text in a static text control, either as given or translated from a value. Calculate
 * leaves the size and colour in the widget's own scope, and Create reads the colour back from
 * there when it makes the control. The enumerated variant adds an item list that Create parses
 * into entries; SetValue then maps a value to its label and remembers the value, which GetValue
 * returns instead of the visible label. Its Create must therefore run before SetValue can find a
 * label.
 */
#include "layout/widgets/vro_static_text.h"

#include <algorithm>
#include <cstring>

#include "layout/text/font_style.h"
#include "layout/text/platform_gates.h"
#include "layout/text/rgb_color.h"
#include "layout/text/unlocalized_text.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/text_widget_helpers.h"

namespace velto::tolv {

// Copies the terminator too, so "abc" takes 4 bytes. The array comes from new[] and has to be
// released with delete[].
char* NewValueString(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

namespace {

// A value the descriptor does not carry is an empty text.
std::string SetValueText(CDescriptor& data) {
  const char* given = data.get_str(kSetValueKey);
  return given != nullptr ? std::string(given) : std::string();
}

}  // namespace

CVroBox* CVroStaticText::Make() {
  return new CVroStaticText;
}

void CVroStaticText::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyString(own, params, "font_color");
  // The given width is the wrap width; without one the name stays on its lines.
  uint32_t width = 0, height = 0, nameWidth = 0, nameHeight = 0;
  GetGivenAndNameSize(params, width, height, nameWidth, nameHeight, true);
  if (width == 0) width = nameWidth;
  // Without a given height the larger of metric and name height wins: 16 and 34 give 34, 16 and 10
  // give 16. The floor of 0 keeps a negative number from turning into a huge unsigned height.
  if (height == 0) {
    const auto minimum = static_cast<int16_t>(Metric(params, "gStaticTextHeight"));
    height = static_cast<uint32_t>(
        std::max<int32_t>(std::max(minimum, static_cast<int16_t>(nameHeight)), 0));
  }
  SetSize(own, width, height);
  if (ScopeBool(params, "label", false))
    own->SetVariable("label_width", static_cast<int32_t>(width));
}

CVroBox* CVroStaticText::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  // The style is copied so that the colour set below stays with this control. A missing or
  // unreadable colour leaves the style as it was; the mask flag is needed because the control
  // ignores foreColor without it.
  ControlFontStyleRec style = *GetFontStyle(own);
  const std::string color = ScopeString(own, "font_color", sNullString);
  unsigned short red = 0, green = 0, blue = 0;
  if (!color.empty() && Get16BitRGBColor(color, red, green, blue)) {
    style.flags = static_cast<SInt16>(style.flags | kControlUseForeColorMask);
    style.foreColor = RGBColor{red, green, blue};
  }
  ControlRef control = nullptr;
  CreateStaticTextControl(GetWindow(), &fBounds, fName, &style, &control);
  fCheckBoxAware = ScopeBool(own, "check_box_aware", false);
  SetLockDisable(false);
  return FinishCreate(own, control, false);
}

void CVroStaticText::SetValue(CDescriptor& data) {
  if (fControl != nullptr) SetTextWidgetValue(fControl, SetValueText(data));
}

void CVroStaticText::GetValue(CDescriptor& data, bool) {
  // A text that goes with a check box reports no value of its own. Empty text likewise leaves the
  // descriptor untouched.
  if (fCheckBoxAware || fControl == nullptr) return;
  std::string text;
  GetTextWidgetValue(fControl, text);
  if (!text.empty()) data.set(kGetValueStringKey, NewValueString(text));
}

// Widens the box by 1 on the left, right and top and by 4 at the bottom: top 10 with height 16
// becomes 9 with 21, moving the bottom from 26 to 30.
void CVroStaticText::MetricsAdjustment() {
  if (!gIsOSX) return;
  fTop = static_cast<int16_t>(fTop - 1);
  fLeft = static_cast<int16_t>(fLeft - 1);
  fHeight = static_cast<int16_t>(fHeight + 5);
  fWidth = static_cast<int16_t>(fWidth + 2);
}

void CVroStaticText::UpdateWidgetText() {
  if (fControl == nullptr || fName == nullptr) return;
  // The tag takes the string reference itself as its data, hence the address of fName and the size
  // of a reference.
  SetControlData(fControl, 0, kControlStaticTextCFStringTag, sizeof(CFStringRef), &fName);
}

CVroBox* CVroStaticTextEnum::Make() {
  return new CVroStaticTextEnum;
}

void CVroStaticTextEnum::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroStaticText::Calculate(params, own);
  ScopeCopyString(own, params, "items");
}

CVroBox* CVroStaticTextEnum::Create(const CExpressionScope* own, private_token* parent) {
  CVroStaticText::Create(own, parent);
  const char* items = ScopeString(own, "items", sNullString);
  ReportTextThatIsNoLiteral("items", items);
  LabelItemsFromZString(items);
  return this;
}

void CVroStaticTextEnum::LabelItemsFromZString(const char* items) {
  fEntries.clear();
  if (items == nullptr) return;
  // The list is localized as one string before it is split, so the lookup sees the whole list and
  // not single labels.
  fEntries = ParseItemList(UUtilities::ZStringLookup(items), kEnumSeparatorValue);
}

// A value equal to the separator label changes nothing. Otherwise the first entry with that value
// wins, and an unknown value falls back to the first entry if its label is not empty. With Small=1
// and Large=2, setting 2 shows Large, while 9 shows Small and stores 1.
void CVroStaticTextEnum::SetValue(CDescriptor& data) {
  const std::string value = SetValueText(data);
  if (value == kSeparatorLabel) return;
  std::string label;
  auto found = std::find_if(fEntries.begin(), fEntries.end(),
                            [&](const VroEntry& entry) { return entry.second == value; });
  if (found != fEntries.end()) {
    label = found->first;
    fValue = value;
  } else if (!fEntries.empty() && !fEntries.front().first.empty()) {
    label = fEntries.front().first;
    fValue = fEntries.front().second;
  }
  if (fControl != nullptr) SetTextWidgetValue(fControl, label);
}

// Works from the remembered value alone, so it needs no control and ignores check box awareness;
// until SetValue has stored a value, nothing is reported.
void CVroStaticTextEnum::GetValue(CDescriptor& data, bool) {
  if (!fValue.empty()) data.set(kGetValueStringKey, NewValueString(fValue));
}

}  // namespace velto::tolv
