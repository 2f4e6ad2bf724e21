/*
 * Builds separators, pictures and list boxes as native controls. Each Create runs the base Create
 * first, then makes its control at fBounds and hands it to FinishCreate. MetricsAdjustment shifts
 * the box where the native control's drawn edges differ from the layout, depending on the
 * platform.
 */
#include "layout/widgets/vro_simple_controls.h"

#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

// The list's frame lies outside its laid-out box on every side.
constexpr int16_t kListBoxFrameOutset = 3;

}  // namespace

CVroBox* CVroSeparator::Make() {
  return new CVroSeparator;
}

void CVroSeparator::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  SetGivenSizeOrMetrics(params, own, nullptr, "gSeparatorHeight");
}

CVroBox* CVroSeparator::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef line = nullptr;
  CreateSeparatorControl(GetWindow(), &fBounds, &line);
  return FinishCreate(own, line, false);
}

void CVroSeparator::MetricsAdjustment() {
  if (!gIsOSX) fTop = static_cast<int16_t>(fTop - 1);
}

CVroBox* CVroPicture::Make() {
  return new CVroPicture;
}

CVroBox* CVroPicture::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlButtonContentInfo content{};
  content.contentType = kControlContentPictRes;
  // A missing id reads as 0, and the value is cut to 16 bits, so 65664 would select resource 128.
  // The true passed below turns mouse tracking off for the picture.
  content.u.resID = static_cast<SInt16>(ScopeInt(own, "resource_id", 0));
  ControlRef picture = nullptr;
  CreatePictureControl(GetWindow(), &fBounds, &content, true, &picture);
  return FinishCreate(own, picture, false);
}

CVroBox* CVroListBox::Make() {
  return new CVroListBox;
}

CVroBox* CVroListBox::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef list = nullptr;
  CreateDataBrowserControl(GetWindow(), &fBounds, kDataBrowserListView, &list);
  return FinishCreate(own, list, true);
}

// Moving the origin by 3 and growing the size by 6 pushes all four edges out equally: left 20 and
// width 100 become 17 and 106, so the right edge goes from 120 to 123.
void CVroListBox::MetricsAdjustment() {
  if (!gIsOSX) return;
  fTop = static_cast<int16_t>(fTop - kListBoxFrameOutset);
  fLeft = static_cast<int16_t>(fLeft - kListBoxFrameOutset);
  fHeight = static_cast<int16_t>(fHeight + 2 * kListBoxFrameOutset);
  fWidth = static_cast<int16_t>(fWidth + 2 * kListBoxFrameOutset);
}

}  // namespace velto::tolv
