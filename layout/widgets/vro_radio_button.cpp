/*
 * Makes the radio button and the check box, which share everything but the call that creates the
 * control. Calculate sizes the view from its title and the metrics, each Create builds its own
 * control, and FinishToggle completes both. Values are reduced to 0 or 1 in both directions.
 */
#include "layout/widgets/vro_radio_button.h"

#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

CVroRadioButton::CVroRadioButton() {
  fLockDisable = true;
}

CVroBox* CVroRadioButton::Make() {
  return new CVroRadioButton;
}

void CVroRadioButton::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyInt(own, params, "initial_value");
  uint32_t width = 0, height = 0, nameWidth = 0, nameHeight = 0;
  GetGivenAndNameSize(params, width, height, nameWidth, nameHeight);
  if (width == 0) {
    // The width is the button, the title and a gap: with metrics of 18 and 4, a title 60 wide
    // gives 82.
    width = Metric(params, "gRadioButtonWidth") + nameWidth + Metric(params, "gRadioButtonGap");
  }
  if (height == 0) height = Metric(params, "gRadioButtonHeight");
  SetSize(own, width, height);
}

CVroBox* CVroRadioButton::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef radio = nullptr;
  CreateRadioButtonControl(GetWindow(), &fBounds, fName, ScopeBool(own, "initial_value", false),
                           true, &radio);
  return FinishToggle(own, radio);
}

CVroBox* CVroRadioButton::FinishToggle(const CExpressionScope* own, ControlRef control) {
  // The control is stored before the companion check box is made and before FinishCreate runs.
  fControl = control;
  MakeSubCheckBoxWhenAware(own);
  return FinishCreate(own, control, true);
}

void CVroRadioButton::SetValue(CDescriptor& data) {
  if (fControl != nullptr) SetControlValue(fControl, data.get_int(kSetValueKey) != 0 ? 1 : 0);
}

// True only for a check-box-aware view whose companion exists and is off, and only if the caller
// asks for it to be honoured.
bool CVroRadioButton::SilencedByCheckBox(bool honourCheckBox) const {
  return fCheckBoxAware && honourCheckBox && fSubCheckBox != nullptr &&
         GetControlValue(fSubCheckBox) == 0;
}

void CVroRadioButton::GetValue(CDescriptor& data, bool honourCheckBox) {
  if (SilencedByCheckBox(honourCheckBox) || fControl == nullptr) return;
  // Any state other than 0 reads as on, a mixed check box included.
  const bool on = static_cast<uint16_t>(GetControlValue(fControl)) != 0;
  data.set(kGetValueBooleanKey, on ? 1 : 0);
}

void CVroRadioButton::MetricsAdjustment() {
  if (gIsOSX) fLeft = static_cast<int16_t>(fLeft - 2);
}

void CVroRadioButton::UpdateWidgetText() {
  // Only the title changes; the control keeps the size it was laid out with.
  if (fControl != nullptr && fName != nullptr) SetControlTitleWithCFString(fControl, fName);
}

CVroBox* CVroCheckBox::Make() {
  return new CVroCheckBox;
}

CVroBox* CVroCheckBox::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef check = nullptr;
  CreateCheckBoxControl(GetWindow(), &fBounds, fName, ScopeBool(own, "initial_value", false), true,
                        &check);
  return FinishToggle(own, check);
}

void CVroCheckBox::UpdateWidgetText() {
  CVroRadioButton::UpdateWidgetText();
}

}  // namespace velto::tolv
