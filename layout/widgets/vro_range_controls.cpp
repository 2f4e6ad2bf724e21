/*
 * Wraps three controls that show a number within a range: slider, scroll bar and progress bar.
 * Each Calculate copies the range and the control's own options into the view's scope, and each
 * Create reads them back with 0 for a missing bound or start value. The slider and the progress
 * bar also enforce a minimum height and pass values to and from the control, doing nothing while
 * there is none.
 */
#include "layout/widgets/vro_range_controls.h"

#include <algorithm>

#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

const char* const kRangeParameters[] = {"default_value", "min_value", "max_value"};

// Shared by the three Calculate methods, so the names here must match those the Create methods
// read.
void CopyRange(CExpressionScope* own, const CExpressionScope* params) {
  for (const char* name : kRangeParameters) ScopeCopyInt(own, params, name);
}

// The given width, and the given height but never less than the metric.
void WriteSizeWithMinimumHeight(const CExpressionScope* params, CExpressionScope* own,
                                uint32_t minimumHeight) {
  uint32_t width = 0, height = 0;
  CVroBox::GetGivenWidthAndHeight(params, width, height);
  own->SetVariable("width", static_cast<int32_t>(width));
  // With a metric of 20, a missing height of 0 becomes 20 and a given 30 stays 30. The width has
  // no such floor, so a missing one is written as 0.
  own->SetVariable("height", static_cast<int32_t>(std::max(height, minimumHeight)));
}

// Values set on these controls are 16-bit.
SInt16 ShortValue(const CDescriptor& data) {
  // The cast keeps the low 16 bits, so 70000 arrives as 4464. Range and start values passed at
  // creation do not go through here.
  return static_cast<SInt16>(data.get_int(kSetValueKey));
}

}  // namespace

CVroSlider::CVroSlider() {
  fLockDisable = true;
}

CVroBox* CVroSlider::Make() {
  return new CVroSlider;
}

void CVroSlider::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  CopyRange(own, params);
  ScopeCopyInt(own, params, "num_tick_marks");
  ScopeCopyInt(own, params, "pointing");
  WriteSizeWithMinimumHeight(params, own, Metric(params, "gSliderHeight"));
}

CVroBox* CVroSlider::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef slider = nullptr;
  // The false and null arguments mean no live tracking and no action procedure, so dragging calls
  // nothing back.
  CreateSliderControl(
      GetWindow(), &fBounds, ScopeInt(own, "default_value", 0), ScopeInt(own, "min_value", 0),
      ScopeInt(own, "max_value", 0),
      static_cast<ControlSliderOrientation>(ScopeInt(own, "pointing", kControlSliderDoesNotPoint)),
      static_cast<UInt16>(ScopeInt(own, "num_tick_marks", 0)), false, nullptr, &slider);
  // The control is stored before the companion check box is made, as that step comes ahead of
  // FinishCreate.
  fControl = slider;
  MakeSubCheckBoxWhenAware(own);
  return FinishCreate(own, slider, false);
}

void CVroSlider::SetValue(CDescriptor& data) {
  if (fControl != nullptr) SetControlValue(fControl, ShortValue(data));
}

void CVroSlider::GetValue(CDescriptor& data, bool honourCheckBox) {
  // An unchecked companion leaves the descriptor without a value, which a caller can tell from a
  // slider standing at 0.
  if (fCheckBoxAware && honourCheckBox && fSubCheckBox != nullptr &&
      GetControlValue(fSubCheckBox) == 0) {
    return;
  }
  if (fControl != nullptr)
    data.set(kGetValueIntKey, static_cast<int32_t>(GetControlValue(fControl)));
}

CVroBox* CVroScroller::Make() {
  return new CVroScroller;
}

// No minimum height is applied here, unlike for the slider and the progress bar.
void CVroScroller::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  for (const char* name : {"scroller_indent_left", "scroller_indent_top", "scroller_indent_right",
                           "scroller_indent_bottom", "view_size"}) {
    ScopeCopyInt(own, params, name);
  }
  CopyRange(own, params);
}

CVroBox* CVroScroller::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef bar = nullptr;
  // The view size is passed along with the range because it sets how large the thumb is in
  // proportion; 0, the default, asks for no proportional thumb.
  CreateScrollBarControl(GetWindow(), &fBounds, ScopeInt(own, "default_value", 0),
                         ScopeInt(own, "min_value", 0), ScopeInt(own, "max_value", 0),
                         ScopeInt(own, "view_size", 0), false, nullptr, &bar);
  return FinishCreate(own, bar, true);
}

CVroBox* CVroProgressBar::Make() {
  return new CVroProgressBar;
}

void CVroProgressBar::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  CopyRange(own, params);
  ScopeCopyBool(own, params, "is_indeterminate");
  WriteSizeWithMinimumHeight(params, own, Metric(params, "gProgressBarHeight"));
}

CVroBox* CVroProgressBar::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef bar = nullptr;
  // The indeterminate flag is passed at creation together with the range, so the range is given
  // even for a bar that shows no amount.
  CreateProgressBarControl(GetWindow(), &fBounds, ScopeInt(own, "default_value", 0),
                           ScopeInt(own, "min_value", 0), ScopeInt(own, "max_value", 0),
                           ScopeBool(own, "is_indeterminate", false), &bar);
  return FinishCreate(own, bar, false);
}

void CVroProgressBar::SetValue(CDescriptor& data) {
  if (fControl != nullptr) SetControlValue(fControl, ShortValue(data));
}

// The check box argument is ignored, so the bar's value is reported whenever there is a control.
void CVroProgressBar::GetValue(CDescriptor& data, bool) {
  if (fControl != nullptr)
    data.set(kGetValueIntKey, static_cast<int32_t>(GetControlValue(fControl)));
}

// On OS X the bar moves up by one and grows by one on each side: a left of 10 with a width of 100
// becomes 9 with 102, so the right edge goes from 110 to 111.
void CVroProgressBar::MetricsAdjustment() {
  if (!gIsOSX) return;
  fTop = static_cast<int16_t>(fTop - 1);
  fLeft = static_cast<int16_t>(fLeft - 1);
  fWidth = static_cast<int16_t>(fWidth + 2);
}

}  // namespace velto::tolv
