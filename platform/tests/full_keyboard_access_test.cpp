// Full keyboard access: off, Tab visits only what takes typing; on, it visits every control a
// person can press, and the space bar presses the one with the focus.
#include "platform/menus.h"
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

class FullKeyboardAccess : public ControlEventsTest {
 protected:
  void SetUp() override {
    ControlEventsTest::SetUp();
    ControlRef c = nullptr;
    Rect r{10, 10, 30, 110};
    CreateEditUnicodeTextControl(window_, &r, Str(""), false, nullptr, &first_);
    OffsetRect(&r, 0, 30);
    CreatePushButtonControl(window_, &r, Str("Go"), &button_);
    SetControlCommandID(button_, 1);
    OffsetRect(&r, 0, 30);
    CreateCheckBoxControl(window_, &r, Str("Box"), 0, true, &check_);
    SetControlCommandID(check_, 2);
    OffsetRect(&r, 0, 30);
    popup_ = NewPopup(window_, r, {"One", "Two"}, 3);
    OffsetRect(&r, 0, 30);
    CreateStaticTextControl(window_, &r, Str("Label"), nullptr, &c);  // never focused
    OffsetRect(&r, 0, 30);
    CreateSliderControl(window_, &r, 0, 0, 10, kControlSliderDoesNotPoint, 0, false, nullptr,
                        &slider_);
    OffsetRect(&r, 0, 30);
    CreateEditUnicodeTextControl(window_, &r, Str(""), false, nullptr, &last_);
    OffsetRect(&r, 0, 30);
    CreatePushButtonControl(window_, &r, Str("Off"), &disabled_);
    DisableControl(disabled_);  // never focused either
    ShowWindow(window_);
  }

  // The focus after each of count presses of Tab (Shift-Tab when backward).
  std::vector<ControlRef> Tabs(int count, bool backward = false) {
    std::vector<ControlRef> visited;
    for (int i = 0; i < count; ++i) {
      PressKey(window_, kKeyTab, '\t', backward ? shiftKey : 0);
      visited.push_back(InspectWindow(window_).focus);
    }
    return visited;
  }

  ControlRef first_ = nullptr, button_ = nullptr, check_ = nullptr, popup_ = nullptr,
             slider_ = nullptr, last_ = nullptr, disabled_ = nullptr;
};

TEST_F(FullKeyboardAccess, OffTabVisitsOnlyTheFields) {
  EXPECT_EQ(Tabs(3), (std::vector<ControlRef>{first_, last_, first_}));
  EXPECT_EQ(Tabs(2, true), (std::vector<ControlRef>{last_, first_}));
}

TEST_F(FullKeyboardAccess, OnTabAndShiftTabVisitEveryControlThatCanTakeIt) {
  SetFullKeyboardAccess(true);
  const std::vector<ControlRef> order{first_, button_, check_, popup_, slider_, last_};
  EXPECT_EQ(Tabs(6), order);
  EXPECT_EQ(Tabs(1), (std::vector<ControlRef>{first_})) << "round again";
  EXPECT_EQ(Tabs(6, true),
            (std::vector<ControlRef>{last_, slider_, popup_, check_, button_, first_}));
  // Hidden and inactive controls are passed over like disabled ones.
  HideControl(check_);
  DeactivateControl(popup_);
  EXPECT_EQ(Tabs(3), (std::vector<ControlRef>{button_, slider_, last_}));
}

TEST_F(FullKeyboardAccess, TheSpaceBarPressesTheFocusedControl) {
  SetFullKeyboardAccess(true);
  SetKeyboardFocus(window_, button_, kControlFocusNextPart);
  EXPECT_EQ(PressKey(window_, 49, ' '), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 1 part 10", "command 1"}));
  SetKeyboardFocus(window_, check_, kControlFocusNextPart);
  PressKey(window_, 49, ' ');
  EXPECT_EQ(GetControl32BitValue(check_), 1);
  Take();
  // The pop-up opens its menu; the arrows and Return choose from it.
  SetKeyboardFocus(window_, popup_, kControlFocusNextPart);
  PressKey(window_, 49, ' ');
  ASSERT_TRUE(OpenMenuIn(window_).has_value());
  EXPECT_TRUE(Take().empty());
  PressKey(window_, kKeyDownArrow, 31);
  PressKey(window_, kKeyReturn, 13);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
  EXPECT_EQ(GetControl32BitValue(popup_), 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 3 to 2", "hit 3 part 2", "command 3"}));
  // In a field the space is typed.
  SetKeyboardFocus(window_, first_, kControlEditTextPart);
  Type(window_, "a b");
  EXPECT_EQ(InspectControl(first_).text, "a b");
}

}  // namespace
}  // namespace velto::platform::testing
