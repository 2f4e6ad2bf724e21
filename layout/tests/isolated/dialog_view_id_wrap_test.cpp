// The view-id counter from a pristine process, run up to its end: after 65535 it continues at
// 10001, never in 0 and the explicit-id range.
#include "layout/tests/support/dialog_test_fixture.h"

namespace velto::tolv {
namespace {

using test_support::CallbackCall;
using test_support::DialogTest;

class ViewIdWrapTest : public DialogTest {};

TEST_F(ViewIdWrapTest, AfterItsTopTheCounterContinuesAtTheFirstGeneratedId) {
  // The dialog takes one value (10001), each group two: 27766 groups end at 65533.
  std::string definition = "dialog(view_id: 1) {";
  for (int i = 0; i < 27766; ++i) definition += "group();";
  definition +=
      "button(name: '$$$/t/k=A'); button(name: '$$$/t/k=B'); button(name: '$$$/t/k=C'); }";
  Build(definition);
  std::vector<std::pair<int32_t, int32_t>> buttons;
  for (const CallbackCall& call : CallsOf(kTolvCallbackControlCreated)) {
    if (call.className == "button") buttons.emplace_back(call.viewId, call.subViewId);
  }
  EXPECT_EQ(buttons, (std::vector<std::pair<int32_t, int32_t>>{{65534, 65535}, {10001, 10002}, {10003, 10004}}));
  EXPECT_EQ(NextViewId(), 10005);
}

}  // namespace
}  // namespace velto::tolv
