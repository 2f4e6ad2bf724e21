// Where the focus goes when part of a shown window appears: to its first control that takes
// text, unless something already has the focus.
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

class FocusStart : public PlatformTest {
 protected:
  // Builds a pane holding a push button and then field_, so field_ is the first control that takes
  // text but not the first control. other_ lies outside the pane and can hold the focus instead.
  // The pane is hidden while the window is still unshown, which leaves each test to choose the
  // order in which the two appear.
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    Rect r{10, 10, 200, 300};
    CreateUserPaneControl(window_, &r, kControlSupportsEmbedding, &pane_);
    ControlRef c = nullptr;
    Rect inside{10, 10, 30, 110};
    CreatePushButtonControl(window_, &inside, Str("Go"), &c);
    HIViewAddSubview(pane_, c);
    // Moves the rectangle down by 30, from top 10 to top 40, so the field sits below the button.
    OffsetRect(&inside, 0, 30);
    CreateEditUnicodeTextControl(window_, &inside, Str("old"), false, nullptr, &field_);
    HIViewAddSubview(pane_, field_);
    HideControl(pane_);
    Rect outside{250, 10, 270, 110};
    CreateEditUnicodeTextControl(window_, &outside, Str(""), false, nullptr, &other_);
  }

  ControlRef Focus() { return InspectWindow(window_).focus; }

  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr, field_ = nullptr, other_ = nullptr;
};

TEST_F(FocusStart, AShownPartFocusesItsFirstFieldWithItsTextSelected) {
  ShowWindow(window_);
  ShowControl(pane_);
  EXPECT_EQ(Focus(), field_);
  // Typing replaces a selection. Had the old text not been selected, it would still be there
  // beside the typed letters.
  Type(window_, "new");
  EXPECT_EQ(InspectControl(field_).text, "new");
}

TEST_F(FocusStart, TheFocusThatIsThereStays) {
  ShowWindow(window_);
  SetKeyboardFocus(window_, other_, kControlEditTextPart);
  ShowControl(pane_);
  EXPECT_EQ(Focus(), other_);
}

TEST_F(FocusStart, NothingMovesInAWindowNotYetShownOrForAFieldThatCannotTakeIt) {
  ShowControl(pane_);
  EXPECT_EQ(Focus(), nullptr) << "the window's opening decides there";
  HideControl(pane_);
  ShowWindow(window_);
  DisableControl(field_);
  ShowControl(pane_);
  EXPECT_EQ(Focus(), nullptr);
  ShowControl(pane_);  // already shown: nothing appeared
  // The field could take the focus from here on, but the pane is already visible, so showing it
  // again makes nothing appear and the focus stays null.
  EnableControl(field_);
  ShowControl(pane_);
  EXPECT_EQ(Focus(), nullptr);
}

}  // namespace
}  // namespace velto::platform::testing
