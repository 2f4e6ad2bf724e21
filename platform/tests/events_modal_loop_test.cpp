/*
 * Commands posted to the main queue are delivered by a modal loop until something quits it, or
 * until the queue is empty and the agent has nothing more to do, when it returns
 * kPlatformNoMoreInputErr. Post gives an event its command and target, and LoopHandler logs what
 * arrives and quits on a chosen number. An agent or a script of steps stands in for the user once
 * the queue has run dry. Tests also look at what a loop leaves behind: its depth, the window's
 * modal state, and events still queued or alive.
 */
#include "support/platform_fixture.h"

#include <stdexcept>

namespace velto::platform::testing {
namespace {

constexpr EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};

struct Loop {
  WindowRef window;
  std::vector<std::string>* log;
  UInt32 quitOn;  // the command that ends this window's loop
};

// An event without an HICommand is left to other handlers. Any other command is logged and
// answered with noErr, so handlers further along don't see it.
OSStatus LoopHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* loop = static_cast<Loop*>(data);
  HICommand command{};
  if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                        nullptr, &command) != noErr) {
    return eventNotHandledErr;
  }
  loop->log->push_back(std::to_string(command.commandID));
  if (command.commandID == loop->quitOn) QuitAppModalLoopForWindow(loop->window);
  return noErr;
}

class ModalLoop : public PlatformTest {
 protected:
  void Post(EventTargetRef target, UInt32 commandID) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0,
                &event);
    HICommand command{0, commandID, {nullptr, 0}};
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    // The target travels inside the event, and the loop delivers to it when the event's turn
    // comes.
    SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target), &target);
    ASSERT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), noErr);
    // One reference is ours and one the queue's. After the release below the queue's is the last,
    // so a delivered or dropped event is freed.
    EXPECT_EQ(GetEventRetainCount(event), 2u);
    ReleaseEvent(event);
  }

  void Listen(Loop& loop) {
    InstallEventHandler(GetWindowEventTarget(loop.window), LoopHandler, 1, &kCommand, &loop,
                        nullptr);
  }

  std::vector<std::string> log_;
};

TEST_F(ModalLoop, PostedEventsReachTheirTargetsInsideTheLoop) {
  WindowRef window = NewWindow();
  Loop loop{window, &log_, 3};
  Listen(loop);
  Post(GetWindowEventTarget(window), 1);
  Post(GetWindowEventTarget(window), 2);
  Post(GetWindowEventTarget(window), 3);
  // Posted behind the command that quits, so this one must stay in the queue when the first loop
  // ends.
  Post(GetWindowEventTarget(window), 4);
  ASSERT_EQ(Queue().size(), 4u);
  EXPECT_EQ(Queue()[0].postTarget, GetWindowEventTarget(window));
  for (UInt32 i = 0; i < 4; ++i) EXPECT_EQ(Queue()[i].commandID, i + 1);
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_EQ(log_, (std::vector<std::string>{"1", "2", "3"}));
  // What is left waits for the next loop.
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
  EXPECT_EQ(Queue()[0].commandID, 4u);
  // This loop delivers the 4, which isn't the quitting command, and then finds nothing more to do.
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
  EXPECT_EQ(log_.back(), "4");
  EXPECT_EQ(LiveEventCount(), 0u);
}

TEST_F(ModalLoop, ReturnsInsteadOfBlockingWhenNothingIsLeft) {
  WindowRef window = NewWindow();
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
  EXPECT_EQ(NoMoreInputCount(), 1u);
  EXPECT_EQ(ModalLoopDepth(), 0u);

  int calls = 0;
  // True means there may be more to do and the agent is asked again: calls 1 and 2 return true,
  // call 3 returns false and ends the loop.
  SetAgent([&] { return ++calls < 3; });
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
  EXPECT_EQ(calls, 3);
  // The count adds up over loops: one from the first run, one from this.
  EXPECT_EQ(NoMoreInputCount(), 2u);
}

TEST_F(ModalLoop, AnAgentThatNeverEndsIsStoppedByTheIterationLimit) {
  WindowRef window = NewWindow();
  SetLoopIterationLimit(50);
  // This agent claims to have acted but posts nothing, so without the limit the loop would never
  // return.
  SetAgent([] { return true; });
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
}

TEST_F(ModalLoop, TheAgentActsWhenTheQueueIsEmpty) {
  WindowRef window = NewWindow();
  Loop loop{window, &log_, 2};
  Listen(loop);
  // A step runs only when the queue is empty, so command 1 is delivered before command 2 is even
  // posted.
  SetScript({[&] { Post(GetWindowEventTarget(window), 1); },
             [&] { Post(GetWindowEventTarget(window), 2); }});
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_EQ(log_, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ModalLoop, NestedLoopsEndIndependently) {
  WindowRef outer = NewWindow();
  WindowRef inner = NewWindow();
  Loop outerLoop{outer, &log_, 9};
  Loop innerLoop{inner, &log_, 5};
  Listen(outerLoop);
  Listen(innerLoop);
  OSStatus innerResult = 1;
  ItemCount depthInside = 0;
  // Command 1 on the outer window runs a loop for the inner one.
  auto runInner = [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                      nullptr, &command);
    // Installed after LoopHandler on the same window, this handler is called first. It answers
    // command 1 itself, which is why the log has no 1, and lets the 9 through to LoopHandler.
    if (command.commandID != 1) return eventNotHandledErr;
    auto* args = static_cast<std::pair<WindowRef, OSStatus*>*>(data);
    *args->second = RunAppModalLoopForWindow(args->first);
    return noErr;
  };
  std::pair<WindowRef, OSStatus*> args{inner, &innerResult};
  InstallEventHandler(GetWindowEventTarget(outer), runInner, 1, &kCommand, &args, nullptr);
  // The first step starts the inner loop by way of command 1. The second then runs inside that
  // loop, at depth 2, and ends it with 5; the third runs back in the outer loop.
  SetScript({[&] { Post(GetWindowEventTarget(outer), 1); },
             [&] {
               depthInside = ModalLoopDepth();
               Post(GetWindowEventTarget(inner), 5);
             },
             [&] { Post(GetWindowEventTarget(outer), 9); }});
  EXPECT_EQ(RunAppModalLoopForWindow(outer), noErr);
  EXPECT_EQ(innerResult, noErr);
  EXPECT_EQ(depthInside, 2u);
  EXPECT_EQ(log_, (std::vector<std::string>{"5", "9"}));
  EXPECT_FALSE(InspectWindow(outer).modal);
}

TEST_F(ModalLoop, QuittingAnOuterLoopWaitsForTheInnerOne) {
  WindowRef outer = NewWindow();
  WindowRef inner = NewWindow();
  std::vector<std::string> order;
  SetScript({[&] {
    // The outer loop is told to quit before the inner one starts. The request has to be remembered
    // and take effect only once the inner loop has returned, without ending the inner loop early.
    QuitAppModalLoopForWindow(outer);
    // The new script replaces the one whose step is running now, so the inner loop takes its steps
    // from here.
    SetScript({[&] { order.push_back("inner still running"); },
               [&] { QuitAppModalLoopForWindow(inner); }});
    order.push_back(RunAppModalLoopForWindow(inner) == noErr ? "inner done" : "?");
  }});
  EXPECT_EQ(RunAppModalLoopForWindow(outer), noErr);
  EXPECT_EQ(order, (std::vector<std::string>{"inner still running", "inner done"}));
}

TEST_F(ModalLoop, QueueErrorsAndDroppedEvents) {
  WindowRef window = NewWindow();
  // Only a window with a running loop can be quit.
  EXPECT_EQ(QuitAppModalLoopForWindow(window), errWindowNotModal);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), noErr);
  ASSERT_EQ(Queue().size(), 1u);
  EXPECT_EQ(Queue()[0].commandID, 0u) << "a command event without its HICommand";
  // An event can be in the queue only once at a time, so posting it again before it is removed is
  // refused.
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard),
            eventAlreadyPostedErr);
  EXPECT_EQ(RemoveEventFromQueue(GetMainEventQueue(), event), noErr);
  EXPECT_EQ(RemoveEventFromQueue(GetMainEventQueue(), event), eventNotInQueueErr);
  EXPECT_EQ(PostEventToQueue(nullptr, event, kEventPriorityStandard), paramErr);
  ReleaseEvent(event);

  // An event for a window disposed of before it is delivered is dropped.
  WindowRef doomed = NewWindow();
  Post(GetWindowEventTarget(doomed), 1);
  DisposeWindow(doomed);
  // The event leaves the queue when its window is disposed of, before any loop runs.
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);
  EXPECT_EQ(LiveEventCount(), 0u);
  // A disposed window is told apart from an idle one: the loop is refused at once and doesn't
  // report a lack of input.
  EXPECT_EQ(RunAppModalLoopForWindow(doomed), errInvalidWindowRef);
}

TEST_F(ModalLoop, AnExceptionLeavesNoLoopOrEventBehind) {
  WindowRef window = NewWindow();
  auto thrower = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
    throw std::runtime_error("handler");
  };
  InstallEventHandler(GetWindowEventTarget(window), thrower, 1, &kCommand, nullptr, nullptr);
  Post(GetWindowEventTarget(window), 1);
  // The exception passes through the loop to its caller, and on the way the loop must release the
  // event it was delivering and undo its depth and the window's modal state.
  EXPECT_THROW(RunAppModalLoopForWindow(window), std::runtime_error);
  EXPECT_EQ(ModalLoopDepth(), 0u);
  EXPECT_FALSE(InspectWindow(window).modal);
  EXPECT_EQ(LiveEventCount(), 0u);
  EXPECT_EQ(QuitAppModalLoopForWindow(window), errWindowNotModal);
}

TEST_F(ModalLoop, DisposingTheLoopsWindowEndsTheLoop) {
  WindowRef window = NewWindow();
  SetScript({[&] { DisposeWindow(window); }});
  // Nobody quit this loop, so it doesn't return noErr; the status tells the caller that the window
  // is gone.
  EXPECT_EQ(RunAppModalLoopForWindow(window), errInvalidWindowRef);
  EXPECT_EQ(ModalLoopDepth(), 0u);
}

}  // namespace
}  // namespace velto::platform::testing
