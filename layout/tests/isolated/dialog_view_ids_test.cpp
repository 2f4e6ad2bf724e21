// The process-wide view-id counter from a pristine process: advanced before each use, one
// value for a view's own id when it gives none and one for its companion id, and never reset
// between dialogs.
#include "layout/tests/support/dialog_test_fixture.h"

namespace velto::tolv {
namespace {

using test_support::CallbackCall;
using test_support::DialogTest;

struct Ids {
  int32_t view, sub;
  bool operator==(const Ids&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ids& ids) {
  return out << "{" << ids.view << ", " << ids.sub << "}";
}

class ViewIdsTest : public DialogTest {
 protected:
  std::vector<Ids> IdsOfBuild(const std::string& definition) {
    fCalls.clear();
    Build(definition);
    std::vector<Ids> ids;
    for (const CallbackCall& call : fCalls) ids.push_back({call.viewId, call.subViewId});
    return ids;
  }
};

TEST_F(ViewIdsTest, IdsFollowDeclarationOrderAndContinueAcrossDialogs) {
  EXPECT_EQ(
      IdsOfBuild("dialog() { button(name: '$$$/t/k=A'); button(name: '$$$/t/k=B', view_id: 5);"
                 "  button(name: '$$$/t/k=C'); }"),
      (std::vector<Ids>{{10001, 10002}, {10003, 10004}, {5, 10005}, {10006, 10007}}));

  // Only the low 16 bits of a given id count: 65536 is no id; -1 is 65535.
  EXPECT_EQ(IdsOfBuild("dialog(view_id: 1) { button(name: '$$$/t/k=A', view_id: 65536);"
                       "  button(name: '$$$/t/k=B', view_id: -1); }"),
            (std::vector<Ids>{{1, 10008}, {10009, 10010}, {65535, 10011}}));

  // A verified text takes no ids.
  _opaque_tolv_ref* verifier = Make();
  EXPECT_TRUE(CTolvDialog::VerifyDefinition(verifier, "dialog() { button(name: '$$$/t/k=V'); }"));
  EXPECT_EQ(IdsOfBuild("dialog(view_id: 2) { }"), (std::vector<Ids>{{2, 10012}}));

  // The widgets keep the ids their views got; the companion id goes only to a widget that
  // has a companion check box.
  _opaque_tolv_ref* h = Build(
      "dialog() { check_box(name: '$$$/t/k=A', view_id: 7, check_box_aware: 1);"
      "  check_box(name: '$$$/t/k=B', view_id: 8); }");
  EXPECT_EQ(Widget(h, 7)->GetSubViewId(), 10015);
  EXPECT_EQ(Widget(h, 8)->GetSubViewId(), 0);
  EXPECT_TRUE(CTolvDialog::IsSubWidgetCheckBoxType(h, 10015));
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxType(h, 10016));
}

}  // namespace
}  // namespace velto::tolv
