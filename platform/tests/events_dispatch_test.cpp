/*
 * A control event is sent to a button and followed through its chain of handlers: the button's
 * own, newest first, then those of the pane around it, the window and the application. Probe
 * handlers write their names to a shared log, so tests can compare both the order of the calls and
 * the status that comes back to the sender. SetUp builds the window, pane and button; tests then
 * install handlers and send the hit. Further tests change the chain while it is being walked, or
 * after its window is gone.
 */
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

constexpr EventTypeSpec kHit = {kEventClassControl, kEventControlHit};

// A handler whose user data says who it is, what it answers and whether it calls the rest of
// the chain first.
struct Probe {
  // Install fills this in, so tests start it as null. A probe installed by hand must set it first,
  // because ProbeHandler uses it without a check.
  HandlerLog* log;
  std::string name;
  // Not-handled by default, so a probe watches the event without stopping it.
  OSStatus answer = eventNotHandledErr;
  bool callNext = false;
  EventHandlerRef ref = nullptr;
};

// The name is logged on entry and, if the rest of the chain is called, a second line follows with
// the status the rest gave. That status is only logged; the probe still returns its own answer.
OSStatus ProbeHandler(EventHandlerCallRef call, EventRef event, void* data) {
  auto* probe = static_cast<Probe*>(data);
  probe->log->Add(probe->name);
  if (probe->callNext) {
    OSStatus next = CallNextEventHandler(call, event);
    probe->log->Add(probe->name + " after next=" + std::to_string(next));
  }
  return probe->answer;
}

class EventDispatch : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    const Rect frame{10, 10, 110, 210};
    ASSERT_EQ(CreateUserPaneControl(window_, &frame, kControlSupportsEmbedding, &pane_), noErr);
    const Rect inner{5, 5, 25, 95};
    ASSERT_EQ(CreatePushButtonControl(window_, &inner, Str("OK"), &button_), noErr);
    // Moving the button into the pane is what puts the pane between the button and the window on
    // the event's way up.
    ASSERT_EQ(HIViewAddSubview(pane_, button_), noErr);
  }

  // The handler keeps the probe's address as its user data, so the probe must live as long as
  // events can reach it.
  void Install(EventTargetRef target, Probe& probe) {
    probe.log = &log_;
    ASSERT_EQ(
        InstallEventHandler(target, NewEventHandlerUPP(ProbeHandler), 1, &kHit, &probe, &probe.ref),
        noErr);
  }

  OSStatus SendHitTo(EventTargetRef target) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassControl, kEventControlHit, GetCurrentEventTime(), 0, &event);
    OSStatus status = SendEventToEventTarget(event, target);
    // Dispatch must give back every reference it took, even when a handler disposes of the window
    // or the send is refused.
    EXPECT_EQ(GetEventRetainCount(event), 1u);
    ReleaseEvent(event);
    return status;
  }

  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr;
  ControlRef button_ = nullptr;
  HandlerLog log_;
};

TEST_F(EventDispatch, NewestHandlerFirstThenPropagationUpToTheApplication) {
  Probe app{nullptr, "app"}, win{nullptr, "window"}, pane{nullptr, "pane"};
  Probe older{nullptr, "button older"}, newer{nullptr, "button newer"};
  Install(GetApplicationEventTarget(), app);
  Install(GetWindowEventTarget(window_), win);
  Install(GetControlEventTarget(pane_), pane);
  // The first of two handlers on one target, so it runs second. Across targets the order of
  // installing doesn't matter: the application's handler went in first and is still called last.
  Install(GetControlEventTarget(button_), older);
  Install(GetControlEventTarget(button_), newer);

  EXPECT_EQ(SendHitTo(GetControlEventTarget(button_)), eventNotHandledErr);
  EXPECT_EQ(log_.entries,
            (std::vector<std::string>{"button newer", "button older", "pane", "window", "app"}));
}

TEST_F(EventDispatch, FirstAnswerOtherThanNotHandledStopsTheEvent) {
  // The pane is reached first, so its -123 comes back and the window's noErr is never asked for.
  // An error code is an answer like any other; only not-handled lets the event go on.
  Probe win{nullptr, "window", noErr}, pane{nullptr, "pane", -123}, app{nullptr, "app"};
  Install(GetApplicationEventTarget(), app);
  Install(GetWindowEventTarget(window_), win);
  Install(GetControlEventTarget(pane_), pane);
  EXPECT_EQ(SendHitTo(GetControlEventTarget(button_)), -123);
  EXPECT_EQ(log_.entries, std::vector<std::string>{"pane"});
}

TEST_F(EventDispatch, CallNextRunsTheRestOfTheChainOnceAndTheCallerDecides) {
  // The application's 77 goes back to the button's handler as the result of its call to the rest,
  // and the sender gets the button's own not-handled.
  Probe app{nullptr, "app", 77}, win{nullptr, "window"};
  Probe calling{nullptr, "button", eventNotHandledErr, true};
  Install(GetApplicationEventTarget(), app);
  Install(GetWindowEventTarget(window_), win);
  Install(GetControlEventTarget(button_), calling);
  // The caller answers not-handled after calling next: the rest must not run a second time.
  EXPECT_EQ(SendHitTo(GetControlEventTarget(button_)), eventNotHandledErr);
  EXPECT_EQ(log_.entries,
            (std::vector<std::string>{"button", "window", "app", "button after next=77"}));
}

TEST_F(EventDispatch, HandlersInstalledForOtherTypesAreSkipped) {
  Probe win{nullptr, "window"};
  // Set by hand because this probe is installed for another event type than the one Install uses.
  win.log = &log_;
  const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
  InstallEventHandler(GetWindowEventTarget(window_), ProbeHandler, 1, &command, &win, &win.ref);
  SendHitTo(GetControlEventTarget(button_));
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_EQ(AddEventTypesToHandler(win.ref, 1, &kHit), noErr);
  SendHitTo(GetControlEventTarget(button_));
  EXPECT_EQ(log_.entries, std::vector<std::string>{"window"});
  EXPECT_EQ(RemoveEventTypesFromHandler(win.ref, 1, &kHit), noErr);
  SendHitTo(GetControlEventTarget(button_));
  // Still one entry: the handler stays installed but no longer hears of hits.
  EXPECT_EQ(log_.entries.size(), 1u);
}

TEST_F(EventDispatch, RemovingAHandlerDuringDispatchSkipsIt) {
  struct Remover {
    EventHandlerRef victim = nullptr;
    HandlerLog* log;
  };
  Probe pane{nullptr, "pane"};
  Install(GetControlEventTarget(pane_), pane);
  // The pane comes after the button in the chain, so its handler is removed while the event is
  // still on its way there.
  Remover remover{pane.ref, &log_};
  auto remove = [](EventHandlerCallRef, EventRef, void* data) -> OSStatus {
    auto* r = static_cast<Remover*>(data);
    r->log->Add("remover");
    EXPECT_EQ(RemoveEventHandler(r->victim), noErr);
    return eventNotHandledErr;
  };
  InstallEventHandler(GetControlEventTarget(button_), remove, 1, &kHit, &remover, nullptr);
  SendHitTo(GetControlEventTarget(button_));
  EXPECT_EQ(log_.entries, std::vector<std::string>{"remover"});
  // The reference died with the first removal, so a second one is refused.
  EXPECT_EQ(RemoveEventHandler(pane.ref), paramErr);
}

TEST_F(EventDispatch, DisposingTheWindowInsideAHandlerEndsTheDispatchSafely) {
  Probe app{nullptr, "app"};
  Install(GetApplicationEventTarget(), app);
  auto dispose = [](EventHandlerCallRef, EventRef, void* data) -> OSStatus {
    DisposeWindow(static_cast<WindowRef>(data));
    return eventNotHandledErr;
  };
  InstallEventHandler(GetControlEventTarget(button_), dispose, 1, &kHit, window_, nullptr);
  EXPECT_EQ(SendHitTo(GetControlEventTarget(button_)), eventNotHandledErr);
  // The window's own targets are gone; the application still hears of the event.
  EXPECT_EQ(log_.entries, std::vector<std::string>{"app"});
  // The controls go with the window, even though this happened inside a handler of one of them.
  EXPECT_EQ(LiveWindowCount(), 0u);
  EXPECT_EQ(LiveControlCount(), 0u);
  // The button no longer exists, so there is no target left to send to.
  EXPECT_EQ(SendHitTo(GetControlEventTarget(button_)), paramErr);
}

TEST_F(EventDispatch, BadArgumentsAreRefused) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event);
  EXPECT_EQ(SendEventToEventTarget(event, nullptr), paramErr);
  EXPECT_EQ(SendEventToEventTarget(nullptr, GetApplicationEventTarget()), paramErr);
  EXPECT_EQ(InstallEventHandler(nullptr, ProbeHandler, 1, &kHit, nullptr, nullptr), paramErr);
  EXPECT_EQ(InstallEventHandler(GetApplicationEventTarget(), nullptr, 1, &kHit, nullptr, nullptr),
            paramErr);
  // The rest of a chain exists only for a handler that is being called, so a null call reference
  // is refused.
  EXPECT_EQ(CallNextEventHandler(nullptr, event), paramErr);
  EXPECT_EQ(RemoveEventHandler(nullptr), paramErr);
  EXPECT_EQ(CreateEvent(nullptr, 0, 0, 0, 0, nullptr), paramErr);
  ReleaseEvent(event);
}

TEST_F(EventDispatch, HandlersAndTargetsGoWithTheirWindow) {
  Probe win{nullptr, "window"}, button{nullptr, "button"};
  Install(GetWindowEventTarget(window_), win);
  Install(GetControlEventTarget(button_), button);
  EXPECT_EQ(LiveHandlerCount(), 2u);
  EXPECT_EQ(HandlerCountOn(GetWindowEventTarget(window_)), 1u);
  // Handlers are counted on the target itself; the button's handler doesn't count for the pane
  // around it.
  EXPECT_EQ(HandlerCountOn(GetControlEventTarget(pane_)), 0u);
  DisposeWindow(window_);
  EXPECT_EQ(LiveHandlerCount(), 0u);
  EXPECT_EQ(RemoveEventHandler(win.ref), paramErr);
  // A window that has been disposed of gives a null target, which the calls above refuse with
  // paramErr.
  EXPECT_EQ(GetWindowEventTarget(window_), nullptr);
}

}  // namespace
}  // namespace velto::platform::testing
