/*
 * Checks that changes to controls and windows reach the redraw observer with the right window and
 * area. Listen is registered as the observer and appends each report to the list behind Heard(). A
 * test clears that list, makes a change and then looks for the expected report. The tests also
 * compare the counters for controls and windows, which do not depend on the list.
 */
#include "windows/needs_display.h"
#include "support/platform_fixture.h"

#include <functional>

namespace velto::platform::testing {
namespace {

// The area has meaning only when whole is false; otherwise it is an empty rectangle.
struct Told {
  WindowRef window;
  bool whole;
  Rect area;
};

// The observer is a plain function with no context argument, so the list is shared by all tests in
// the process and has to be cleared before each use.
std::vector<Told>& Heard() {
  static std::vector<Told> heard;
  return heard;
}

// A null area stands for the whole window. The rectangle is copied, so the record does not depend
// on the pointer after the call.
void Listen(WindowRef window, const Rect* area) {
  Heard().push_back({window, area == nullptr, area ? *area : Rect{}});
}

class RedrawObserver_ : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Heard().clear();
    window_ = NewWindow();
    // A field inside a pane that is not at the content's corner, so the frame the observer
    // hears of must be in content coordinates.
    const Rect paneFrame{40, 30, 140, 330};
    CreateUserPaneControl(window_, &paneFrame, kControlSupportsEmbedding, &pane_);
    const Rect fieldFrame{10, 20, 32, 220};
    CreateEditUnicodeTextControl(window_, &fieldFrame, Str("name"), false, nullptr, &field_);
    EmbedControl(field_, pane_);
    const Rect boxFrame{50, 20, 70, 220};
    CreateCheckBoxControl(window_, &boxFrame, Str("Agree"), 0, true, &box_);
    EmbedControl(box_, pane_);
    ShowWindow(window_);
    // Registered last, so building and showing the window leaves no reports in the list.
    SetRedrawObserver(Listen);
  }
  void TearDown() override {
    // Removed before the base class cleans up, so nothing done there is reported to Listen.
    SetRedrawObserver(nullptr);
    PlatformTest::TearDown();
  }

  // The observer heard of the control's frame in content coordinates.
  void ExpectToldOf(ControlRef control, const char* change) {
    // Rect is top, left, bottom, right, and the pane's corner is at top 40, left 30. The field's
    // {10, 20, 32, 220} becomes {10 + 40, 20 + 30, 32 + 40, 220 + 30} = {50, 50, 72, 250}; the box
    // is shifted in the same way.
    const Rect expected = control == field_ ? Rect{50, 50, 72, 250} : Rect{90, 50, 110, 250};
    // One change may cause several reports, so a single exact match is enough. A report for the
    // whole window does not count as one.
    bool found = false;
    for (const Told& told : Heard()) {
      found = found || (told.window == window_ && !told.whole && told.area.top == expected.top &&
                        told.area.left == expected.left && told.area.bottom == expected.bottom &&
                        told.area.right == expected.right);
    }
    EXPECT_TRUE(found) << change;
  }

  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr;
  ControlRef field_ = nullptr;
  ControlRef box_ = nullptr;
};

TEST_F(RedrawObserver_, HearsOfEveryChangeOfAControl) {
  // The cases run in order on the same two controls and build on each other: "shown" needs the
  // control hidden before it, "activated" needs it deactivated, and "typed" and "focus lost" need
  // the focus set earlier. Reordering them can turn a change into none.
  const struct {
    const char* change;
    bool onField;
    std::function<void(ControlRef)> make;
  } cases[] = {
      {"value", false, [](ControlRef c) { SetControl32BitValue(c, 1); }},
      {"maximum", false, [](ControlRef c) { SetControl32BitMaximum(c, 2); }},
      {"title", false, [&](ControlRef c) { SetControlTitleWithCFString(c, Str("Yes")); }},
      {"hidden", false, [](ControlRef c) { HideControl(c); }},
      {"shown", false, [](ControlRef c) { ShowControl(c); }},
      {"deactivated", false, [](ControlRef c) { DeactivateControl(c); }},
      {"activated", false, [](ControlRef c) { ActivateControl(c); }},
      {"disabled", false, [](ControlRef c) { DisableControl(c); }},
      {"enabled", false, [](ControlRef c) { EnableControl(c); }},
      {"highlighted", false, [](ControlRef c) { HiliteControl(c, kControlButtonPart); }},
      {"Draw1Control", false, [](ControlRef c) { Draw1Control(c); }},
      {"HIViewSetNeedsDisplay", false, [](ControlRef c) { HIViewSetNeedsDisplay(c, true); }},
      {"text", true,
       [&](ControlRef c) {
         CFStringRef text = Str("other");
         SetControlData(c, kControlNoPart, kControlEditTextCFStringTag, sizeof(text), &text);
       }},
      {"focus", true,
       [](ControlRef c) { SetKeyboardFocus(GetControlOwner(c), c, kControlFocusNextPart); }},
      {"typed", true, [](ControlRef c) { ASSERT_EQ(Type(GetControlOwner(c), "x"), noErr); }},
      {"focus lost", true,
       [](ControlRef c) { SetKeyboardFocus(GetControlOwner(c), nullptr, kControlNoPart); }},
  };
  for (const auto& c : cases) {
    Heard().clear();
    ControlRef control = c.onField ? field_ : box_;
    // Taken just before the change. The check below asks only for a rise, since one change may
    // mark the control more than once.
    const unsigned long marks = NeedsDisplayCount(control);
    c.make(control);
    ExpectToldOf(control, c.change);
    EXPECT_GT(NeedsDisplayCount(control), marks) << c.change;
  }
}

TEST_F(RedrawObserver_, HearsOfWindowChangesAndStopsWhenRemoved) {
  const Rect area{5, 6, 7, 8};
  // The rectangle arrives unchanged, as top 5, left 6, bottom 7, right 8.
  ASSERT_EQ(InvalWindowRect(window_, &area), noErr);
  ASSERT_EQ(Heard().size(), 1u);
  EXPECT_EQ(Heard()[0].window, window_);
  EXPECT_FALSE(Heard()[0].whole);
  EXPECT_EQ(Heard()[0].area.left, 6);
  EXPECT_EQ(Heard()[0].area.bottom, 7);

  Heard().clear();
  SetWindowTitleWithCFString(window_, Str("Renamed"));
  ASSERT_EQ(Heard().size(), 1u);
  EXPECT_TRUE(Heard()[0].whole);

  // Another window taking the front dims this one's controls, so both are repainted.
  Heard().clear();
  WindowRef other = NewWindow();
  ShowWindow(other);
  // Showing a window can cause several reports, so the loop looks for one from each window, in
  // whatever order they come.
  bool thisOne = false;
  bool otherOne = false;
  for (const Told& told : Heard()) {
    thisOne = thisOne || (told.window == window_ && told.whole);
    otherOne = otherOne || (told.window == other && told.whole);
  }
  EXPECT_TRUE(thisOne);
  EXPECT_TRUE(otherOne);

  SetRedrawObserver(nullptr);
  Heard().clear();
  const unsigned long before = InspectWindow(window_).invalidations;
  Draw1Control(box_);
  InvalWindowRect(window_, &area);
  EXPECT_TRUE(Heard().empty());
  // Invalidation goes on without an observer: the two calls above together raise the window's
  // count by exactly 1.
  EXPECT_EQ(InspectWindow(window_).invalidations, before + 1);
}

}  // namespace
}  // namespace velto::platform::testing
