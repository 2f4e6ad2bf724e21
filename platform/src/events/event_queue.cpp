// The application target, the main queue and the application-modal loop. With its queue
// empty the loop asks the simulated user's agent for the next action; when there is none it
// waits for the person if a display is open, and otherwise returns kPlatformNoMoreInputErr.
#include "events/event_internal.h"
#include "events/modal_wait.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <deque>

namespace velto::platform {
namespace {

constexpr unsigned long kDefaultLoopIterationLimit = 1000000;

struct ModalFrame {
  WindowRef window;
  bool quit = false;
};

struct EventState {
  std::shared_ptr<OpaqueEventTargetRef> application;
  std::deque<EventRef> queue;
  std::vector<ModalFrame*> loops;  // innermost last
  Agent agent;
  ItemCount noMoreInput = 0;
  unsigned long iterationLimit = kDefaultLoopIterationLimit;
  ModalWaiter waiter;
};

EventState& State() {
  static EventState state;
  return state;
}

// The queue object itself carries nothing: there is one queue.
OpaqueEventQueueRef* const kMainQueue = reinterpret_cast<OpaqueEventQueueRef*>(&State);

void Dispatch(EventRef event) {
  EventTargetRef target = nullptr;
  // Without a post target an event goes where keys go: the user focus window's focus.
  if (GetParam(event, kEventParamPostTarget, typeEventTargetRef, &target) != noErr) {
    target = UserFocusTarget();
  }
  // An event posted to a window or control disposed of since is dropped.
  if (IsLiveEventTarget(target)) SendEventToEventTarget(event, target);
}

bool TakeQueuedEvent() {
  auto& queue = State().queue;
  if (queue.empty()) return false;
  EventRef event = queue.front();
  queue.pop_front();
  event->queued = false;
  struct Release {
    EventRef event;
    ~Release() { ReleaseEvent(event); }
  } release{event};
  Dispatch(event);
  return true;
}

void WakeWaiter() {
  if (State().waiter.wake) State().waiter.wake();
}

}  // namespace

void SetModalWaiter(ModalWaiter waiter) {
  State().waiter = waiter;
}

void DropEventsPostedTo(EventTargetRef target) {
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end();) {
    EventTargetRef postTarget = nullptr;
    if (GetParam(*it, kEventParamPostTarget, typeEventTargetRef, &postTarget) != noErr ||
        postTarget != target) {
      ++it;
      continue;
    }
    EventRef event = *it;
    it = queue.erase(it);
    event->queued = false;
    ReleaseEvent(event);
  }
}

void SetAgent(Agent agent) {
  State().agent = std::move(agent);
}
ItemCount ModalLoopDepth() {
  return State().loops.size();
}
ItemCount NoMoreInputCount() {
  return State().noMoreInput;
}
void SetLoopIterationLimit(unsigned long limit) {
  State().iterationLimit = limit ? limit : kDefaultLoopIterationLimit;
}
std::vector<EventRef> QueuedEvents() {
  return {State().queue.begin(), State().queue.end()};
}

void ResetEvents() {
  auto& state = State();
  for (EventRef event : state.queue) {
    event->queued = false;
    ReleaseEvent(event);
  }
  state.queue.clear();
  for (ModalFrame* frame : state.loops) frame->quit = true;
  state.agent = nullptr;
  state.noMoreInput = 0;
  state.iterationLimit = kDefaultLoopIterationLimit;
  KillEventTarget(state.application);
  state.application = nullptr;
}

}  // namespace velto::platform

using velto::platform::State;

EventTargetRef GetApplicationEventTarget() {
  auto& application = State().application;
  if (!application) {
    application = velto::platform::NewEventTarget();
    application->standardHandler = velto::platform::ApplicationStandardHandler;
  }
  return application.get();
}

EventQueueRef GetMainEventQueue() {
  return velto::platform::kMainQueue;
}
EventQueueRef GetCurrentEventQueue() {
  return velto::platform::kMainQueue;
}

OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority) {
  if (inQueue != velto::platform::kMainQueue || !velto::platform::IsLiveEvent(inEvent)) {
    return paramErr;
  }
  if (inEvent->queued) return eventAlreadyPostedErr;
  RetainEvent(inEvent);
  inEvent->queued = true;
  auto& queue = State().queue;
  if (inPriority == kEventPriorityHigh) {
    queue.push_front(inEvent);
  } else {
    queue.push_back(inEvent);
  }
  velto::platform::WakeWaiter();
  return noErr;
}

OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent) {
  if (inQueue != velto::platform::kMainQueue || !velto::platform::IsLiveEvent(inEvent)) {
    return paramErr;
  }
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (*it != inEvent) continue;
    queue.erase(it);
    inEvent->queued = false;
    ReleaseEvent(inEvent);
    return noErr;
  }
  return eventNotInQueueErr;
}

ItemCount GetNumEventsInQueue(EventQueueRef inQueue) {
  return inQueue == velto::platform::kMainQueue ? State().queue.size() : 0;
}

OSStatus RunAppModalLoopForWindow(WindowRef inWindow) {
  if (!velto::platform::IsLiveWindow(inWindow)) return errInvalidWindowRef;
  auto& state = State();
  velto::platform::ModalFrame frame{inWindow};
  state.loops.push_back(&frame);
  velto::platform::SetWindowModal(inWindow, true);
  // The frame leaves the list however the loop ends, an exception from an agent included.
  struct Leave {
    velto::platform::EventState& state;
    velto::platform::ModalFrame* frame;
    WindowRef window;
    ~Leave() {
      auto& loops = state.loops;
      loops.erase(std::remove(loops.begin(), loops.end(), frame), loops.end());
      if (velto::platform::IsLiveWindow(window)) velto::platform::SetWindowModal(window, false);
    }
  } leave{state, &frame, inWindow};
  OSStatus result = noErr;
  // Counts the turns since the person last acted: the limit catches agents and events that go
  // round for ever, not a person who keeps using the window.
  for (unsigned long iteration = 0;; ++iteration) {
    if (frame.quit) break;
    if (!velto::platform::IsLiveWindow(inWindow)) {
      result = errInvalidWindowRef;
      break;
    }
    if (iteration >= state.iterationLimit) {
      ++state.noMoreInput;
      result = kPlatformNoMoreInputErr;
      break;
    }
    if (velto::platform::TakeQueuedEvent()) continue;
    // Copied: the agent may replace itself.
    auto agent = state.agent;
    if (agent && agent()) continue;
    if (frame.quit || !state.queue.empty()) continue;
    if (state.waiter.wait && state.waiter.wait(inWindow)) {
      iteration = 0;
      continue;
    }
    ++state.noMoreInput;
    result = kPlatformNoMoreInputErr;
    break;
  }
  return result;
}

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow) {
  auto& loops = State().loops;
  for (auto frame = loops.rbegin(); frame != loops.rend(); ++frame) {
    if ((*frame)->window != inWindow || (*frame)->quit) continue;
    (*frame)->quit = true;
    velto::platform::WakeWaiter();
    return noErr;
  }
  return velto::platform::IsLiveWindow(inWindow) ? errWindowNotModal : errInvalidWindowRef;
}
