/*
 * Drives a modal window to its end with scripted keystrokes and checks which command ended it. A
 * button's command ID travels in a command event to the window's handler, which stores it in
 * result_ and quits the loop, so the tests read result_ once the loop has returned. Input has to
 * be in place before the loop starts, as a script or as a posted event, because the test itself is
 * blocked while it runs.
 */
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

// A small dialog run the way the framework runs one: a window handler for commands ends the
// modal loop, and the simulated user acts whenever the queue is empty.
class ModalDialog : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    const Rect fieldFrame{10, 10, 32, 200};
    CreateEditUnicodeTextControl(window_, &fieldFrame, Str(""), false, nullptr, &field_);
    const Rect buttonFrame{50, 10, 70, 100};
    CreatePushButtonControl(window_, &buttonFrame, Str("OK"), &ok_);
    CreatePushButtonControl(window_, &buttonFrame, Str("Cancel"), &cancel_);
    SetControlCommandID(ok_, 1);
    SetControlCommandID(cancel_, 2);
    SetWindowDefaultButton(window_, ok_);
    SetWindowCancelButton(window_, cancel_);
    const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetWindowEventTarget(window_), Handler, 1, &command, this, nullptr);
    ShowWindow(window_);
    SetUserFocusWindow(window_);
    // Moves the focus to field_, which the typing tests need: "Ada" goes to whatever control holds
    // the focus.
    AdvanceKeyboardFocus(window_);
  }

  static OSStatus Handler(EventHandlerCallRef, EventRef event, void* data) {
    auto* self = static_cast<ModalDialog*>(data);
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                      nullptr, &command);
    self->result_ = command.commandID;
    // Another ID would be stored as well, but would leave the loop running.
    if (command.commandID == 1 || command.commandID == 2) QuitAppModalLoopForWindow(self->window_);
    return noErr;
  }

  WindowRef window_ = nullptr;
  ControlRef field_ = nullptr, ok_ = nullptr, cancel_ = nullptr;
  UInt32 result_ = 0;
};

TEST_F(ModalDialog, TypingThenReturnFinishes) {
  SetScript({[&] { Type(window_, "Ada"); }, [&] { PressKey(window_, kKeyReturn, 13); }});
  EXPECT_EQ(RunAppModalLoopForWindow(window_), noErr);
  EXPECT_EQ(result_, 1u);
  EXPECT_EQ(InspectControl(field_).text, "Ada");
}

TEST_F(ModalDialog, EscapeCancelsAndAPostedCommandReachesTheFocusWindow) {
  SetScript({[&] { PressKey(window_, kKeyEscape, 27); }});
  EXPECT_EQ(RunAppModalLoopForWindow(window_), noErr);
  EXPECT_EQ(result_, 2u);

  // Without a post target the command goes up from the focus of the user focus window.
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event);
  // ID 1 is the OK button's. result_ still holds 2 from Escape, so reading 1 afterwards proves
  // that this event arrived.
  HICommand command{0, 1, {nullptr, 0}};
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
  EXPECT_EQ(RunAppModalLoopForWindow(window_), noErr);
  EXPECT_EQ(result_, 1u);
}

TEST_F(ModalDialog, AScriptThatStopsShortReturnsNoMoreInput) {
  SetScript({[&] { Type(window_, "x"); }});
  // Typing raises no command, so nothing quits the loop; once the script is used up the loop
  // returns this error instead of waiting.
  EXPECT_EQ(RunAppModalLoopForWindow(window_), kPlatformNoMoreInputErr);
  EXPECT_EQ(result_, 0u);
  EXPECT_EQ(NoMoreInputCount(), 1u);
}

}  // namespace
}  // namespace velto::platform::testing
