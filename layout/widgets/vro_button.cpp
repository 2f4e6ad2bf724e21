/*
 * Sizes, builds and retitles a push button. Calculate settles the size from the given values, the
 * measured name and the metrics, and leaves it in own with the two default flags, because Create
 * sees only own. Create makes the control at fBounds, ties it to its window and hands it to
 * FinishCreate. Later the title changes by two paths: SetValue puts in a clipped value,
 * UpdateWidgetText the refreshed name.
 */
#include "layout/widgets/vro_button.h"

#include <algorithm>

#include "layout/text/font_style.h"
#include "layout/text/text_metrics.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/text_widget_helpers.h"

namespace velto::tolv {

namespace {

// Names wider than this get extra room beside the minimum width.
constexpr uint32_t kWideNameWidth = 75;
constexpr uint32_t kWideNameExtra = 20;

}  // namespace

CVroBox* CVroButton::Make() {
  return new CVroButton;
}

void CVroButton::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  uint32_t width = 0, height = 0, nameWidth = 0, nameHeight = 0;
  GetGivenAndNameSize(params, width, height, nameWidth, nameHeight);

  if (width == 0) {
    // With a metric of 70 and a name 90 wide the larger is 90, and the extra makes it 110. The
    // test is on the name alone, so a name exactly 75 wide gets no extra.
    width = std::max(Metric(params, "gButtonWidth"), nameWidth);
    if (nameWidth > kWideNameWidth) width += kWideNameExtra;
  }
  if (height == 0) {
    const std::string rawName = ScopeString(params, "name", sNullString);
    const short textHeight = TextDimension(rawName, *GetFontStyle(params), false);
    // A negative text height counts as 0; cast as it is, it would turn into a huge unsigned number
    // and win the max.
    height = std::max(Metric(params, "gButtonHeight"),
                      static_cast<uint32_t>(std::max<short>(textHeight, 0)));
  }

  ScopeCopyBool(own, params, "default");
  ScopeCopyBool(own, params, "default_cancel");
  SetSize(own, width, height);
  if (ScopeBool(params, "label", false))
    own->SetVariable("label_width", static_cast<int32_t>(width));
}

CVroBox* CVroButton::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  WindowRef window = GetWindow();
  ControlRef button = nullptr;
  CreatePushButtonControl(window, &fBounds, fName, &button);
  if (button != nullptr) {
    if (ScopeBool(own, "default", false)) SetWindowDefaultButton(window, button);
    if (ScopeBool(own, "default_cancel", false)) SetWindowCancelButton(window, button);
  }
  return FinishCreate(own, button, true);
}

void CVroButton::SetValue(CDescriptor& data) {
  if (fControl == nullptr) return;
  // An absent value is an empty title.
  const char* given = data.get_str(kSetValueKey);
  std::string title = given != nullptr ? given : "";
  ClipTextToMaxChars(title, kMaxTitleUnits);
  CFStringRef text = CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8);
  // A value that is no valid UTF-8 gives no string, and the old title stays.
  if (text == nullptr) return;
  SetControlTitleWithCFString(fControl, text);
  CFRelease(text);
  if (fVisible) Redraw();
}

void CVroButton::UpdateWidgetText() {
  if (fControl != nullptr && fName != nullptr) SetControlTitleWithCFString(fControl, fName);
}

}  // namespace velto::tolv
