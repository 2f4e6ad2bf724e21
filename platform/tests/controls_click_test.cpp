/*
 * Sends simulated clicks and drags to the different kinds of controls and compares the events they
 * cause. Controls are made in the fixture's window and given a command ID, which identifies them
 * in the recorded log. Take returns the log and empties it, so each comparison sees only what
 * happened since the last one. A full click is logged as the value change, then the hit with its
 * part code, then the command; controls without a value or a command leave out that entry.
 */
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

class ControlClicks : public ControlEventsTest {
 protected:
  void SetUp() override {
    ControlEventsTest::SetUp();
    // A control in a hidden window refuses clicks, so the window has to be shown before any test
    // runs.
    ShowWindow(window_);
  }

  // Takes the out pointer so the control is read after the creation call has run.
  ControlRef Ready(OSStatus status, ControlRef* control, UInt32 commandID) {
    EXPECT_EQ(status, noErr);
    // With ID 2, for example, the log reads "changed 2 to 1" and "hit 2 part 11".
    SetControlCommandID(*control, commandID);
    return *control;
  }

  // The order is top, left, bottom, right, so this is 20 high and 100 wide. All controls share it
  // and overlap, which is harmless because clicks name the control and not a point.
  const Rect frame_{10, 10, 30, 110};
};

TEST_F(ControlClicks, ButtonsAndCheckBoxes) {
  // One out variable serves every creation call; Ready returns its current value before the next
  // call overwrites it.
  ControlRef c = nullptr;
  ControlRef push = Ready(CreatePushButtonControl(window_, &frame_, Str("OK"), &c), &c, 1);
  ControlRef check = Ready(CreateCheckBoxControl(window_, &frame_, Str("X"), 0, true, &c), &c, 2);
  ControlRef manual = Ready(CreateCheckBoxControl(window_, &frame_, Str("Y"), 0, false, &c), &c, 3);

  EXPECT_EQ(Click(push), noErr);
  // A push button keeps no value, so there is no "changed" entry.
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 1 part 10", "command 1"}));
  EXPECT_EQ(Click(check), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 2 to 1", "hit 2 part 11", "command 2"}));
  Click(check);
  EXPECT_EQ(GetControl32BitValue(check), 0);
  // Drops the events of the second click, which would otherwise show up in the comparison for the
  // manual box.
  Take();
  // Without auto-toggle the value is the client's to change.
  Click(manual);
  EXPECT_EQ(GetControl32BitValue(manual), 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 3 part 11", "command 3"}));
}

TEST_F(ControlClicks, RadiosInAGroupAreExclusive) {
  ControlRef c = nullptr;
  ControlRef group = Ready(CreateRadioGroupControl(window_, &frame_, &c), &c, 10);
  ControlRef first =
      Ready(CreateRadioButtonControl(window_, &frame_, Str("A"), 1, true, &c), &c, 11);
  ControlRef second =
      Ready(CreateRadioButtonControl(window_, &frame_, Str("B"), 0, true, &c), &c, 12);
  HIViewAddSubview(group, first);
  HIViewAddSubview(group, second);
  // The value of a group is the position, counted from 1, of the radio that is on. The first was
  // created with value 1, and adding it was enough to set the group.
  EXPECT_EQ(GetControl32BitValue(group), 1);

  EXPECT_EQ(Click(second), noErr);
  EXPECT_EQ(GetControl32BitValue(first), 0);
  EXPECT_EQ(GetControl32BitValue(second), 1);
  EXPECT_EQ(GetControl32BitValue(group), 2);
  // The radio that was switched off reports nothing; only the clicked one and the group send a
  // change, in that order.
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 12 to 1", "changed 10 to 2",
                                              "hit 12 part 11", "command 12"}));
  // Clicking the radio that is on changes nothing but still reports the click.
  Click(second);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 12 part 11", "command 12"}));
  // Setting a value from code keeps the group exclusive too.
  SetControl32BitValue(first, 1);
  EXPECT_EQ(GetControl32BitValue(second), 0);
  EXPECT_EQ(GetControl32BitValue(group), 1);
  // Works from the other side as well: a value set on the group picks the radio at that position.
  SetControl32BitValue(group, 2);
  EXPECT_EQ(GetControl32BitValue(first), 0);
  EXPECT_EQ(GetControl32BitValue(second), 1);
  EXPECT_TRUE(Take().empty());  // values set by code send no value-changed events
}

TEST_F(ControlClicks, SlidersScrollBarsAndTabs) {
  ControlRef c = nullptr;
  // Starts at 5 in a range from 0 to 50.
  ControlRef slider = Ready(CreateSliderControl(window_, &frame_, 5, 0, 50,
                                                kControlSliderDoesNotPoint, 0, false, nullptr, &c),
                            &c, 20);
  // Starts at 0 in a range from 0 to 100, with a page of 30.
  ControlRef bar =
      Ready(CreateScrollBarControl(window_, &frame_, 0, 0, 100, 30, false, nullptr, &c), &c, 21);
  ControlTabEntry tabs[] = {{nullptr, Str("One"), true}, {nullptr, Str("Two"), true}};
  ControlRef tab = Ready(CreateTabsControl(window_, &frame_, kControlTabSizeSmall,
                                           kControlTabDirectionNorth, 2, tabs, &c),
                         &c, 22);

  EXPECT_EQ(DragThumb(slider, 30), noErr);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"changed 20 to 30", "hit 20 part 129", "command 20"}));
  // The drag goes past the end and is held at the maximum of 50.
  DragThumb(slider, 500);
  EXPECT_EQ(GetControl32BitValue(slider), 50);
  Take();

  struct Step {
    ControlPartCode part;
    SInt32 value;
  };
  // The steps build on each other. Up at 0 stays at 0, down adds 1, and each page adds 30: 31, 61,
  // 91. The next would be 121 and is held at 100, from where a page up gives 70.
  for (const Step& step : {Step{kControlUpButtonPart, 0}, Step{kControlDownButtonPart, 1},
                           Step{kControlPageDownPart, 31}, Step{kControlPageDownPart, 61},
                           Step{kControlPageDownPart, 91}, Step{kControlPageDownPart, 100},
                           Step{kControlPageUpPart, 70}}) {
    EXPECT_EQ(ClickPart(bar, step.part), noErr);
    EXPECT_EQ(GetControl32BitValue(bar), step.value);
  }
  // A scroll bar has no such part, so the click is refused with an error and not taken as some
  // other part.
  EXPECT_EQ(ClickPart(bar, kControlButtonPart), errInvalidPartCode);
  Take();

  EXPECT_EQ(GetControl32BitValue(tab), 1);
  // For tabs the part code is the tab's number, counted from 1, and becomes the value. With two
  // tabs, part 3 is therefore invalid.
  EXPECT_EQ(ClickPart(tab, 2), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 22 to 2", "hit 22 part 2", "command 22"}));
  EXPECT_EQ(ClickPart(tab, 3), errInvalidPartCode);
  EXPECT_EQ(InspectControl(tab).tabs, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(ControlClicks, FieldsListsPanesAndIcons) {
  ControlRef c = nullptr;
  ControlRef field = Ready(
      CreateEditUnicodeTextControl(window_, &frame_, Str("text"), false, nullptr, &c), &c, 30);
  ControlRef list =
      Ready(CreateDataBrowserControl(window_, &frame_, kDataBrowserListView, &c), &c, 31);
  ControlRef pane = Ready(CreateUserPaneControl(window_, &frame_, 0, &c), &c, 32);
  IconRef iconRef = nullptr;
  GetIconRef(kOnSystemDisk, kSystemIconsCreator, FourCC("caut"), &iconRef);
  ControlButtonContentInfo content{kControlContentIconRef, {}};
  content.u.iconRef = iconRef;
  ControlRef icon = Ready(CreateIconControl(window_, &frame_, &content, false, &c), &c, 33);
  // Gives up the test's own reference at once, so from here only the control keeps the icon alive.
  ReleaseIconRef(iconRef);

  EXPECT_EQ(Click(field), noErr);
  EXPECT_TRUE(InspectControl(field).focused);
  // Fields and lists report the hit but send no command, although they have a command ID.
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 30 part 5"}));
  EXPECT_EQ(Click(list), noErr);
  EXPECT_TRUE(InspectControl(list).focused);
  // Focus is held by one control at a time, so giving it to the list takes it from the field.
  EXPECT_FALSE(InspectControl(field).focused);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 31 part 24"}));
  EXPECT_EQ(Click(pane), noErr);
  EXPECT_EQ(Click(icon), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 32 part 1", "command 32", "hit 33 part 1",
                                              "command 33"}));
  EXPECT_EQ(IconType(iconRef), FourCC("caut"));  // the control holds the icon
  DisposeControl(icon);
  // The control held the last reference, so disposing of it must free the icon.
  EXPECT_EQ(LiveIconCount(), 0u);
}

TEST_F(ControlClicks, ControlsThatDoNotTrackIgnoreClicks) {
  ControlRef c = nullptr;
  std::vector<ControlRef> inert;
  inert.push_back(Ready(CreateGroupBoxControl(window_, &frame_, Str("G"), true, &c), &c, 40));
  inert.push_back(Ready(CreateSeparatorControl(window_, &frame_, &c), &c, 41));
  inert.push_back(Ready(CreateStaticTextControl(window_, &frame_, Str("T"), nullptr, &c), &c, 42));
  inert.push_back(Ready(CreateProgressBarControl(window_, &frame_, 1, 0, 10, false, &c), &c, 43));
  // The group itself takes no clicks; only the radios in it do.
  inert.push_back(Ready(CreateRadioGroupControl(window_, &frame_, &c), &c, 44));
  ControlButtonContentInfo picture{kControlContentPictRes, {}};
  inert.push_back(Ready(CreatePictureControl(window_, &frame_, &picture, true, &c), &c, 45));
  // The window is visible and the controls are enabled, so this error comes from the kind of
  // control, not from its state.
  for (ControlRef control : inert) EXPECT_EQ(Click(control), kPlatformNotClickableErr);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ControlClicks, HiddenInactiveAndDisabledControlsRefuseClicks) {
  ControlRef c = nullptr;
  ControlRef pane =
      Ready(CreateUserPaneControl(window_, &frame_, kControlSupportsEmbedding, &c), &c, 50);
  ControlRef button = Ready(CreatePushButtonControl(window_, &frame_, Str("B"), &c), &c, 51);
  // Puts the button inside the pane, so that the states of the pane can be tested on the button.
  HIViewAddSubview(pane, button);

  // The button's own state is unchanged here; a hidden or inactive parent is enough to refuse the
  // click. Each state is undone before the next is tried, so each refusal has a single cause.
  HideControl(pane);
  EXPECT_EQ(Click(button), errControlHiddenOrDisabled);
  ShowControl(pane);
  DeactivateControl(pane);
  EXPECT_EQ(Click(button), errControlHiddenOrDisabled);
  ActivateControl(pane);
  DisableControl(button);
  EXPECT_EQ(Click(button), errControlHiddenOrDisabled);
  EnableControl(button);
  HideWindow(window_);
  EXPECT_EQ(Click(button), errControlHiddenOrDisabled);
  // A refused click must leave no trace in the log.
  EXPECT_TRUE(Take().empty());
  ShowWindow(window_);
  // Succeeds once everything is restored, which shows that the earlier refusals came from those
  // states alone.
  EXPECT_EQ(Click(button), noErr);
  EXPECT_EQ(Click(nullptr), errUnknownControl);
}

// Clicking toggles the box, which sends the value change, and the handler disposes of the window
// while the click is still running. The click must then stop without touching the control again,
// and it still counts as handled.
TEST_F(ControlClicks, AHandlerThatDisposesTheWindowEndsTheClick) {
  ControlRef c = nullptr;
  ControlRef check = Ready(CreateCheckBoxControl(window_, &frame_, Str("X"), 0, true, &c), &c, 60);
  const EventTypeSpec changed{kEventClassControl, kEventControlValueFieldChanged};
  // Captures nothing, so that it converts to a plain function pointer; the window comes in through
  // the user data argument instead.
  auto dispose = [](EventHandlerCallRef, EventRef, void* window) -> OSStatus {
    DisposeWindow(static_cast<WindowRef>(window));
    return noErr;
  };
  InstallEventHandler(GetControlEventTarget(check), dispose, 1, &changed, window_, nullptr);
  EXPECT_EQ(Click(check), noErr);
  EXPECT_EQ(LiveWindowCount(), 0u);
  // The box was never disposed of by itself; it has to go with its window.
  EXPECT_EQ(LiveControlCount(), 0u);
}

}  // namespace
}  // namespace velto::platform::testing
