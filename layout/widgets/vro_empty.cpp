/*
 * Carries the create_user_pane flag from the parameters into the view's own scope in Calculate,
 * where Create reads it to decide whether this grouping widget gets a control.
 */
#include "layout/widgets/vro_empty.h"

#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

// Embedding, focus, idle and activate.
constexpr UInt32 kUserPaneFeatures = 30;

}  // namespace

CVroBox* CVroEmpty::Make() {
  return new CVroEmpty;
}

void CVroEmpty::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyBool(own, params, "create_user_pane");
}

CVroBox* CVroEmpty::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  // An absent flag counts as false, and the widget then returns before FinishCreate runs.
  if (!ScopeBool(own, "create_user_pane", false)) return this;
  ControlRef pane = nullptr;
  CreateUserPaneControl(GetWindow(), &fBounds, kUserPaneFeatures, &pane);
  return FinishCreate(own, pane, false);
}

}  // namespace velto::tolv
