// A whole dialog description, evaluated end to end: every rectangle is worked out by hand
// from the layout rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/view_test_fixture.h"

namespace velto::tolv::test_support {
namespace {

constexpr char kSettingsDialog[] = R"(
margin = 0;
extra_option = 'check_box(name: option_name, width: 160);';
dialog(name: 'dialog', margin: 12, spacing: 8) {
  static_text(name: 'title');
  row(name: 'name_row', placement: place_row, spacing: 6) {
    edit_text(name: 'name', width: 200, height: 22, label_width: 60, top_inset: 16);
    push_button(name: 'browse', width: 70, top_inset: 14);
  }
  row(name: 'port_row', placement: place_row, spacing: 6) {
    edit_text(name: 'port', width: 120, height: 22, label_width: 80, top_inset: 16);
  }
  tabs(name: 'pages', placement: place_offscreen, margin: 10) {
    pane(name: 'general', spacing: 4) {
      check_box(name: 'remember');
      option_name = 'proxy';
      eval(extra_option);
    }
    pane(name: 'advanced') {
      slider(name: 'speed', width: 220, height: 24, horizontal: align_fill);
    }
  }
  row(name: 'buttons', placement: place_row, horizontal: align_fill, spacing: 12) {
    push_button(name: 'help', width: 20, horizontal: align_left);
    push_button(name: 'cancel', horizontal: align_right);
    push_button(name: 'ok', horizontal: align_right);
  }
}
)";

class ViewDialog : public ViewTest {
 protected:
  void SetUp() override {
    fRoot->SetVariable("gSpace", 10);
    fGenerator.SetClassSize("static_text", 300, 16);
    fGenerator.SetClassSize("push_button", 80, 20);
    fGenerator.SetClassSize("check_box", 150, 18);
  }
};

TEST_F(ViewDialog, SettingsDialogLaysOutEveryView) {
  Evaluate(kSettingsDialog);

  struct Expected {
    const char* name;
    const char* parent;
    Rect rect;
    int32_t labelWidth;
  } expected[] = {
      // The column's label area is the widest label plus its left margin: 80 + 12.
      {"dialog", "", {0, 0, 324, 196}, 92},
      {"title", "dialog", {12, 12, 300, 16}, 0},
      // Rows take the column's label area less its margin, and pass it to their first child.
      {"name_row", "dialog", {12, 36, 296, 22}, 80},
      {"name", "name_row", {0, 0, 220, 22}, 80},
      {"browse", "name_row", {226, 2, 70, 20}, 0},  // top insets line up: 0 + 16 == 2 + 14
      {"port_row", "dialog", {12, 66, 120, 22}, 80},
      {"port", "port_row", {0, 0, 120, 22}, 80},
      {"pages", "dialog", {12, 96, 240, 60}, 0},
      // Panes fill the stack's inner rectangle and lie 10000 below it.
      {"general", "pages", {10, 10010, 220, 40}, 0},
      {"remember", "general", {0, 0, 150, 18}, 0},
      {"proxy", "general", {0, 22, 160, 18}, 0},  // made by eval, named by a block variable
      {"advanced", "pages", {10, 10010, 220, 40}, 0},
      {"speed", "advanced", {0, 8, 220, 24}, 0},  // centred in the pane's spare height
      {"buttons", "dialog", {12, 164, 300, 20}, 80},
      {"help", "buttons", {0, 0, 20, 20}, 0},
      // Trailing right-aligned buttons end at the row's right edge.
      {"cancel", "buttons", {128, 0, 80, 20}, 0},
      {"ok", "buttons", {220, 0, 80, 20}, 0},
  };

  const auto& created = fGenerator.Created();
  ASSERT_EQ(created.size(), std::size(expected));
  for (std::size_t i = 0; i < created.size(); ++i) {
    const Expected& e = expected[i];
    const RecordedView& view = created[i];
    EXPECT_EQ(view.name, e.name) << "creation order at " << i;
    EXPECT_EQ((Rect{view.left, view.top, view.width, view.height}), e.rect) << e.name;
    EXPECT_EQ(view.labelWidth, e.labelWidth) << e.name;
    const std::string parent = view.parent < 0 ? "" : created[view.parent].name;
    EXPECT_EQ(parent, e.parent) << e.name;
  }

  // The OK button's right edge meets the dialog's right margin.
  const RecordedView& ok = V("ok");
  EXPECT_EQ(fGenerator.AbsoluteLeft(ok) + ok.width, 324 - 12);
  EXPECT_EQ(fGenerator.AbsoluteTop(V("speed")), 96 + 10010 + 8);

  // Widgets were measured in declaration order, a view before the views of its block.
  EXPECT_EQ(
      fGenerator.Calculated(),
      (std::vector<std::string>{"dialog", "static_text", "row", "edit_text", "push_button", "row",
                                "edit_text", "tabs", "pane", "check_box", "check_box", "pane",
                                "slider", "row", "push_button", "push_button", "push_button"}));
}

TEST_F(ViewDialog, SettingsDialogVerifiesWithoutMakingAnything) {
  CVerifyGenerator verify;
  linear_ptr<CExpressViewScope> root(
      CExpressViewScope::Make(nullptr, &verify, nullptr, nullptr, kUndefinedLong));
  root->SetVariable("gSpace", 10);
  EXPECT_EQ(root->EvaluateViewDefinition(kSettingsDialog), nullptr);
}

}  // namespace
}  // namespace velto::tolv::test_support
