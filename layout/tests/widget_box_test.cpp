// The widget base as the tree of a built dialog: placement relative to the nearest control,
// visibility and enabling through containers without controls, finding boxes, and the
// ownership of boxes from measuring to disposal.
#include <list>
#include <stdexcept>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/tolv_generator.h"
#include "layout/widgets/vro_empty.h"
#include "layout/widgets/vro_registrar.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

// Number of CCountedBox objects alive, derived ones included. SetUp sets it to 0 and TearDown
// expects 0 again, so a box leaked by a test using these widgets fails that test.
int gLiveCounted = 0;

class CCountedBox : public CVroEmpty {
 public:
  CCountedBox() { ++gLiveCounted; }
  ~CCountedBox() override { --gLiveCounted; }
  static CVroBox* Make() { return new CCountedBox; }
};

class CThrowingBox : public CCountedBox {
 public:
  static CVroBox* Make() { return new CThrowingBox; }
  // Runs the base Create before throwing, so the failure comes when the box is already part of the
  // tree and has to be freed with it.
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override {
    CVroBox::Create(own, parent);
    throw std::logic_error("cannot create");
  }
};

class WidgetBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    gLiveCounted = 0;
    UVroRegistrar::RegisterClass("counted", &CCountedBox::Make);
    UVroRegistrar::RegisterClass("throwing", &CThrowingBox::Make);
  }
  // The base goes first because it disposes of a dialog the test left open; counting before that
  // would find its boxes alive. The reset comes last and takes the test's class names out of the
  // table other tests share.
  void TearDown() override {
    DialogTest::TearDown();
    EXPECT_EQ(gLiveCounted, 0);
    CTolvDialog::ResetWidgetAliases();
  }
};

TEST_F(WidgetBoxTest, FramesAreRelativeToTheNearestAncestorWithAControl) {
  _opaque_tolv_ref* h = Build(R"(
    dialog(view_id: 1) {
      group(view_id: 2, margin: 20) { button(view_id: 3, name: '$$$/t/k=A'); }
      cluster(view_id: 4, name: '$$$/t/k=Box') { button(view_id: 5, name: '$$$/t/k=B'); }
    })");
  CVroBox* a = Widget(h, 3);
  CVroBox* b = Widget(h, 5);
  CVroBox* cluster = Widget(h, 4);
  EXPECT_EQ(a->GetParent(), Widget(h, 2));
  EXPECT_EQ(Widget(h, 2)->GetParent(), Widget(h, 1));
  // A group has no control: its button's frame is in the dialog's content coordinates.
  EXPECT_EQ(Info(h, 3).frame.left, a->GetLeft());
  EXPECT_EQ(Info(h, 3).frame.top, a->GetTop());
  // The cluster has a control, so its button's frame counts from the cluster's corner, while
  // GetLeft and windowFrame both count from the window's content.
  EXPECT_EQ(Info(h, 5).frame.left, b->GetLeft() - cluster->GetLeft());
  EXPECT_EQ(Info(h, 5).frame.top, b->GetTop() - cluster->GetTop());
  EXPECT_EQ(Info(h, 5).windowFrame.left, b->GetLeft());
  EXPECT_EQ(a->TopBox(), Widget(h, 1));
  EXPECT_EQ(b->ParentLeft(), cluster->GetLeft());
  EXPECT_EQ(Widget(h, 1)->ParentTop(), 0);
  EXPECT_EQ(a->GetWindow(), fWindow);
  // The search for a parent control skips group 2, which has none, and ends at the dialog's.
  EXPECT_EQ(a->GetParentControl(), Widget(h, 1)->GetControl());
}

TEST_F(WidgetBoxTest, StackedPanesArePlacedWhereTheyShowNotWhereTheyWait) {
  _opaque_tolv_ref* h = Build(R"(
    dialog() {
      group(placement: place_offscreen) {
        group(view_id: 3) { button(view_id: 4, name: '$$$/t/k=First'); }
        group(view_id: 5) { button(view_id: 6, name: '$$$/t/k=Second'); }
      }
    })");
  // Both buttons must end up at the same top, near the window's upper edge, in the box as well as
  // in the control, although the two groups are stacked.
  for (uint16_t id : {4, 6}) {
    EXPECT_LT(Widget(h, id)->GetTop(), 100) << id;
    EXPECT_EQ(Info(h, id).frame.top, Widget(h, id)->GetTop()) << id;
  }
  EXPECT_EQ(Widget(h, 4)->GetTop(), Widget(h, 6)->GetTop());
}

TEST_F(WidgetBoxTest, HidingAContainerWithoutControlHidesItsVisibleChildrenOnly) {
  _opaque_tolv_ref* h = Build(R"(
    dialog() {
      group(view_id: 2) {
        button(view_id: 3, name: '$$$/t/k=Shown');
        button(view_id: 4, name: '$$$/t/k=Hidden', visible: 0);
        group(view_id: 5) { button(view_id: 6, name: '$$$/t/k=Deep'); }
      }
    })");
  EXPECT_TRUE(Info(h, 3).ownVisible);
  EXPECT_FALSE(Info(h, 4).ownVisible);
  CTolvDialog::HideWidget(h, 2);
  EXPECT_FALSE(CTolvDialog::IsWidgetVisible(h, 2));
  // IsWidgetVisible reports the widget's own setting, so button 3 still counts as visible although
  // its control was hidden with group 2.
  EXPECT_TRUE(CTolvDialog::IsWidgetVisible(h, 3));
  for (uint16_t id : {3, 4, 6}) EXPECT_FALSE(Info(h, id).ownVisible) << id;

  // Showing the group follows each child's own setting: 3 and 6 come back, the second through the
  // nested group 5, while 4 keeps its visible: 0.
  CTolvDialog::ShowWidget(h, 2);
  EXPECT_TRUE(Info(h, 3).ownVisible);
  EXPECT_FALSE(Info(h, 4).ownVisible);
  EXPECT_TRUE(Info(h, 6).ownVisible);

  // A child shown while its container is hidden stays hidden on screen.
  CTolvDialog::HideWidget(h, 2);
  CTolvDialog::ShowWidget(h, 4);
  EXPECT_FALSE(Info(h, 4).ownVisible);
  CTolvDialog::ShowWidget(h, 2);
  EXPECT_TRUE(Info(h, 4).ownVisible);
}

TEST_F(WidgetBoxTest, DisablingAContainerWithoutControlDisablesItsEnabledChildren) {
  _opaque_tolv_ref* h = Build(R"(
    dialog() {
      group(view_id: 2) {
        button(view_id: 3, name: '$$$/t/k=On');
        button(view_id: 4, name: '$$$/t/k=Off', enabled: 0);
      }
      group(view_id: 5, locked: 1) { check_box(view_id: 6, name: '$$$/t/k=Locked by its group'); }
    })");
  EXPECT_TRUE(Info(h, 3).active);
  EXPECT_FALSE(Info(h, 4).active);
  CTolvDialog::DisableWidget(h, 2);
  EXPECT_FALSE(Info(h, 3).active);
  // Enabling the group again must not enable button 4, whose own enabled: 0 still holds; it takes
  // a call for that button itself.
  CTolvDialog::EnableWidget(h, 2);
  EXPECT_TRUE(Info(h, 3).active);
  EXPECT_FALSE(Info(h, 4).active);
  CTolvDialog::EnableWidget(h, 4);
  EXPECT_TRUE(Info(h, 4).active);
  // The group's "locked" reaches the check box through the scope chain.
  EXPECT_FALSE(Info(h, 6).active);
}

TEST_F(WidgetBoxTest, TextsAreLookedUpAgainAfterTheDictionaryChanged) {
  _opaque_tolv_ref* h = Build(R"(
    dialog(name: '$$$/t/title=Before') {
      button(view_id: 2, name: '$$$/t/ok=OK');
      check_box(view_id: 3, name: '$$$/t/share=Share');
      cluster(view_id: 4, name: '$$$/t/box=Box') { }
    })");
  // The texts are found by the key before the equals sign. The ampersand in the new check box text
  // is dropped when it is made a title.
  CTolvDialog::PopulateDictionary(
      std::list<std::string>{"$$$/t/title=After", "$$$/t/ok=Fine", "$$$/t/share=&Partager"});
  CTolvDialog::UpdateDialogText(h);
  EXPECT_EQ(user::InspectWindow(fWindow).title, "After");
  EXPECT_EQ(Info(h, 2).title, "Fine");
  EXPECT_EQ(Info(h, 3).title, "Partager");
  // A group box keeps the title it was made with.
  EXPECT_EQ(Info(h, 4).title, "Box");
}

TEST_F(WidgetBoxTest, FindingABoxTakesTheFirstInPreOrder) {
  _opaque_tolv_ref* h = Build(R"(
    dialog(view_id: 1) {
      group(view_id: 2) { button(view_id: 7, name: '$$$/t/k=Inner'); }
      button(view_id: 7, name: '$$$/t/k=Outer');
    })");
  // Both buttons have id 7. The search goes down into group 2 before it moves on to the group's
  // sibling, so the inner one wins.
  EXPECT_EQ(Info(h, 7).title, "Inner");
  EXPECT_EQ(Widget(h, 1), reinterpret_cast<CTolvInternal*>(h)->GetRoot());
  EXPECT_EQ(CTolvDialog::FindWidget(h, 60000), nullptr);
}

TEST_F(WidgetBoxTest, BoxesMeasuredButNeverCreatedAreFreedWhenTheBuildFails) {
  _opaque_tolv_ref* h = Make();
  // The stray question mark after the closed dialog makes evaluation throw once the three counted
  // boxes have been made.
  CTolvDialog::AppendDefinition(h, "dialog() { counted(); counted(); group() { counted(); } } ?");
  EXPECT_THROW(CTolvDialog::BuildDialog(h, this), std::logic_error);
  EXPECT_EQ(gLiveCounted, 0);
  EXPECT_EQ(CTolvDialog::GetPlatformWindow(h), nullptr);
  // Nothing was built, so the dialog can still be built.
  CTolvDialog::ClearDefinition(h);
  CTolvDialog::AppendDefinition(h, "dialog() { counted(); }");
  EXPECT_NE(CTolvDialog::BuildDialog(h, this), nullptr);
  EXPECT_EQ(gLiveCounted, 1);
}

TEST_F(WidgetBoxTest, AWidgetFailingToCreateLeavesTheTreeToDisposeAndFreesTheRest) {
  _opaque_tolv_ref* h = Make();
  // Boxes are made for the whole definition first and created in order afterwards, so the throw in
  // the second finds two more waiting.
  CTolvDialog::AppendDefinition(h, "dialog() { counted(); throwing(); counted(); counted(); }");
  EXPECT_THROW(CTolvDialog::BuildDialog(h, this), std::logic_error);
  // The first two are in the tree; the last two were measured only and are gone already.
  EXPECT_EQ(gLiveCounted, 2);
  Dispose(h);
  EXPECT_EQ(gLiveCounted, 0);
}

TEST_F(WidgetBoxTest, AGeneratorWithoutADialogHandsTheRootToItsCaller) {
  // Declared before the scope, which is given a pointer to it, so that the generator is destroyed
  // after the scope.
  CTolvGenerator generator;
  std::unique_ptr<CExpressViewScope> scope(
      CExpressViewScope::Make(nullptr, &generator, nullptr, nullptr, 1));
  private_token* token = scope->EvaluateViewDefinition("dialog() { counted(); }");
  // TakeRoot hands over ownership. Without a dialog to free the tree, this pointer has to, or the
  // counted box would still be alive in TearDown.
  std::unique_ptr<CVroBox> root(generator.TakeRoot());
  EXPECT_EQ(ToToken(root.get()), token);
  EXPECT_EQ(root->GetChildren().size(), 1u);
  EXPECT_EQ(generator.PendingCount(), 0u);
}

TEST_F(WidgetBoxTest, CascadingValuesTakeTheFirstGivenName) {
  std::unique_ptr<CExpressionScope> scope(
      CExpressionScope::Make(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(CVroBox::GetCascadingValue(scope.get(), "a", "b", "c"), 0);
  scope->SetVariable("c", 3);
  EXPECT_EQ(CVroBox::GetCascadingValue(scope.get(), "a", "b", "c"), 3);
  scope->SetVariable("b", -1);  // -1 counts as not given
  EXPECT_EQ(CVroBox::GetCascadingValue(scope.get(), "a", "b", "c"), 3);
  // A given 0 is a value like others and ends the search, so a wins over the 3 in c; with -1 the
  // search would go on.
  scope->SetVariable("a", 0);
  EXPECT_EQ(CVroBox::GetCascadingValue(scope.get(), "a", "b", "c"), 0);
}

TEST_F(WidgetBoxTest, CopyingAVariableKeepsItsKind) {
  std::unique_ptr<CExpressionScope> from(
      CExpressionScope::Make(nullptr, nullptr, nullptr, nullptr));
  std::unique_ptr<CExpressionScope> to(CExpressionScope::Make(nullptr, nullptr, nullptr, nullptr));
  from->SetVariable("number", 12);
  from->SetVariable("text", "words");
  EXPECT_TRUE(ScopeCopyVar(to.get(), from.get(), "number"));
  EXPECT_TRUE(ScopeCopyVar(to.get(), from.get(), "text"));
  // A name the source lacks is reported by false and is not defined in the target either.
  EXPECT_FALSE(ScopeCopyVar(to.get(), from.get(), "missing"));
  EXPECT_EQ(ScopeInt(to.get(), "number", 0), 12);
  EXPECT_STREQ(ScopeString(to.get(), "text", sNullString), "words");
  EXPECT_FALSE(to->DefinedVariable("missing"));
}

TEST_F(WidgetBoxTest, FontStylesGoOnlyToControlsThatTakeThem) {
  _opaque_tolv_ref* h = Build(R"(
    dialog() {
      button(view_id: 3, name: '$$$/t/k=Styled', font: 32000);
      slider(view_id: 4, width: 50, font: 32000);
    })");
  EXPECT_EQ(Widget(h, 3)->GetFont(), 32000);
  // The button's font has flags set; the slider was given the same font number and keeps 0.
  EXPECT_NE(Info(h, 3).font.flags, 0);
  EXPECT_EQ(Info(h, 4).font.flags, 0);
}

}  // namespace
}  // namespace velto::tolv
