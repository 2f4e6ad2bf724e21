// Handler stacks and dispatch. An event sent to a target meets that target's handlers newest
// first, then its standard handler, then the same on each parent target (view, superview,
// window, application) until one answers something other than eventNotHandledErr.
#include "events/event_internal.h"

#include <algorithm>
#include <unordered_map>

// Matches a type only when both class and kind are equal. With no types the scan finds nothing, so
// a handler installed with an empty list stays silent until AddEventTypesToHandler gives it one.
bool OpaqueEventHandlerRef::Handles(UInt32 eventClass, UInt32 eventKind) const {
  return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& spec) {
    return spec.eventClass == eventClass && spec.eventKind == eventKind;
  });
}

// One dispatch in progress: the steps were fixed when it began, so handlers installed meanwhile
// wait for the next event and handlers removed meanwhile are skipped.
struct OpaqueEventHandlerCallRef {
  // Both pointers own what they name, so the dead and removed flags can still be read at this
  // step's turn even after a kill or a removal earlier in the dispatch.
  struct Step {
    std::shared_ptr<OpaqueEventTargetRef> target;
    std::shared_ptr<OpaqueEventHandlerRef> handler;  // null: the target's standard handler
  };
  std::vector<Step> steps;
  // Index of the step now running; CallNextEventHandler resumes at the one after it.
  size_t position = 0;
  bool* nextCalled = nullptr;  // set when the running handler called CallNextEventHandler
};

namespace velto::platform {
namespace {

// Bounds the walk up the parents, so two targets that name each other as parent give 1000 rounds
// of steps instead of an endless list.
constexpr size_t kMaxPropagationDepth = 1000;

// Weak entries, so the registry never keeps a target alive. A raw ref is looked up by address here
// before anything reads through it.
std::unordered_map<EventTargetRef, std::weak_ptr<OpaqueEventTargetRef>>& LiveTargets() {
  static std::unordered_map<EventTargetRef, std::weak_ptr<OpaqueEventTargetRef>> live;
  return live;
}

std::unordered_map<EventHandlerRef, std::shared_ptr<OpaqueEventHandlerRef>>& LiveHandlers() {
  static std::unordered_map<EventHandlerRef, std::shared_ptr<OpaqueEventHandlerRef>> live;
  return live;
}

// Turns a raw ref into an owning pointer, or null for an unknown, expired or dead target. The dead
// flag is tested as well because a target being killed stays registered until the end of
// KillEventTarget.
std::shared_ptr<OpaqueEventTargetRef> Lock(EventTargetRef target) {
  auto found = LiveTargets().find(target);
  if (found == LiveTargets().end()) return nullptr;
  auto locked = found->second.lock();
  return locked && !locked->dead ? locked : nullptr;
}

// Marks the handler removed before unlinking it, because a running dispatch may hold it in a later
// step and tests only that flag.
void DetachHandler(OpaqueEventHandlerRef* handler) {
  handler->removed = true;
  if (auto* target = handler->target) {
    auto& list = target->handlers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& entry) { return entry.get() == handler; }),
               list.end());
  }
  handler->target = nullptr;
  // Has to come last: once the target's list has let go, this entry may be the only owner left,
  // and the handler is freed with it.
  LiveHandlers().erase(handler);
}

// Runs the steps from the given index until one settles the event, and is entered again through
// CallNextEventHandler. Say steps A, B and C all decline: if A calls the next handler, the nested
// run tries B and C. When A then returns eventNotHandledErr too, this run must stop, or B and C
// would see the event twice.
OSStatus RunSteps(OpaqueEventHandlerCallRef& call, size_t from, EventRef event) {
  const UInt32 eventClass = event->eventClass;
  const UInt32 eventKind = event->eventKind;
  for (size_t index = from; index < call.steps.size(); ++index) {
    const auto& step = call.steps[index];
    if (step.target->dead) continue;
    bool nextCalled = false;
    bool* outer = call.nextCalled;
    // The flag is a local of this turn, so the outer pointer is put back on both the skip path and
    // after the call; otherwise the call would keep pointing at a flag that has gone out of scope.
    call.nextCalled = &nextCalled;
    call.position = index;
    OSStatus status = eventNotHandledErr;
    if (step.handler) {
      // Types are tested at the step's turn, not when the steps were gathered, so a type added or
      // dropped by an earlier handler already counts.
      if (step.handler->removed || !step.handler->Handles(eventClass, eventKind)) {
        call.nextCalled = outer;
        continue;
      }
      status = step.handler->proc(&call, event, step.handler->userData);
    } else if (step.target->standardHandler) {
      // Copied: the standard handler may dispose of its own target.
      auto standard = step.target->standardHandler;
      status = standard(&call, event);
    }
    call.nextCalled = outer;
    // A handler that called the rest of the chain itself has the last word.
    if (status != eventNotHandledErr || nextCalled) return status;
  }
  return eventNotHandledErr;
}

}  // namespace

std::shared_ptr<OpaqueEventTargetRef> NewEventTarget() {
  auto target = std::make_shared<OpaqueEventTargetRef>();
  LiveTargets()[target.get()] = target;
  return target;
}

// Accepts null. The dead flag goes up first, so that whatever runs during the teardown already
// finds the target refused by Lock and skipped by RunSteps.
void KillEventTarget(const std::shared_ptr<OpaqueEventTargetRef>& target) {
  if (!target) return;
  target->dead = true;
  DropEventsPostedTo(target.get());
  while (!target->handlers.empty()) DetachHandler(target->handlers.back().get());
  target->standardHandler = nullptr;
  target->parent = nullptr;
  LiveTargets().erase(target.get());
}

bool IsLiveEventTarget(EventTargetRef target) {
  return Lock(target) != nullptr;
}
ItemCount LiveHandlerCount() {
  return LiveHandlers().size();
}

}  // namespace velto::platform

using velto::platform::LiveHandlers;
using velto::platform::Lock;

// The UPP is the procedure pointer itself; nothing is allocated, which is why disposing of one
// does nothing.
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc) {
  return inProc;
}
void DisposeEventHandlerUPP(EventHandlerUPP) {}

// The new handler is owned by both its target's list and the live registry, and DetachHandler must
// take it out of both. Zero types are allowed, with or without a list.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                             ItemCount inNumTypes, const EventTypeSpec* inList, void* inUserData,
                             EventHandlerRef* outRef) {
  auto target = Lock(inTarget);
  if (!target || !inHandler || (inNumTypes > 0 && !inList)) return paramErr;
  auto handler = std::make_shared<OpaqueEventHandlerRef>();
  handler->proc = inHandler;
  handler->userData = inUserData;
  handler->types.assign(inList, inList + inNumTypes);
  handler->target = target.get();
  // Appended at the back; dispatch walks the list in reverse, which is what makes the newest
  // handler first.
  target->handlers.push_back(handler);
  LiveHandlers()[handler.get()] = handler;
  if (outRef) *outRef = handler.get();
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
  if (!LiveHandlers().count(inHandlerRef)) return paramErr;
  velto::platform::DetachHandler(inHandlerRef);
  return noErr;
}

// Each type is checked against the list as it grows, so a type repeated within inList is also
// added only once.
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                const EventTypeSpec* inList) {
  if (!LiveHandlers().count(inHandlerRef) || (inNumTypes > 0 && !inList)) return paramErr;
  for (ItemCount i = 0; i < inNumTypes; ++i) {
    if (!inHandlerRef->Handles(inList[i].eventClass, inList[i].eventKind)) {
      inHandlerRef->types.push_back(inList[i]);
    }
  }
  return noErr;
}

// Types the handler does not have are ignored. Removing the last one leaves the handler installed
// but matching nothing.
OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                     const EventTypeSpec* inList) {
  if (!LiveHandlers().count(inHandlerRef) || (inNumTypes > 0 && !inList)) return paramErr;
  auto& types = inHandlerRef->types;
  for (ItemCount i = 0; i < inNumTypes; ++i) {
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](const EventTypeSpec& spec) {
                                 return spec.eventClass == inList[i].eventClass &&
                                        spec.eventKind == inList[i].eventKind;
                               }),
                types.end());
  }
  return noErr;
}

// Runs the rest of the chain for the handler now running. The call ref lives on the stack of
// SendEventToEventTarget, so it must not be kept after the handler returns.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (!inCallRef || !velto::platform::IsLiveEvent(inEvent)) return paramErr;
  if (inCallRef->nextCalled) *inCallRef->nextCalled = true;
  const size_t position = inCallRef->position;
  bool* nextCalled = inCallRef->nextCalled;
  OSStatus status = velto::platform::RunSteps(*inCallRef, position + 1, inEvent);
  // The nested run moved the position. If step 2 calls on and the run reaches step 5, restoring 2
  // lets a second call start at step 3 again.
  inCallRef->position = position;
  inCallRef->nextCalled = nextCalled;
  return status;
}

// Gathers all steps before running the first. For a view with handlers A then B, inside a window
// with handler C, the order is B, A, the view's standard handler, C, the window's standard
// handler.
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget) {
  if (!velto::platform::IsLiveEvent(inEvent)) return paramErr;
  auto target = Lock(inTarget);
  if (!target) return paramErr;
  // The event stays alive for the whole dispatch even if a handler releases it, and is let go
  // even when a handler throws.
  struct Hold {
    EventRef event;
    ~Hold() { ReleaseEvent(event); }
  } hold{RetainEvent(inEvent)};
  OpaqueEventHandlerCallRef call;
  for (size_t depth = 0; target && depth < velto::platform::kMaxPropagationDepth; ++depth) {
    for (auto handler = target->handlers.rbegin(); handler != target->handlers.rend(); ++handler) {
      call.steps.push_back({target, *handler});
    }
    // Added even when the target has no standard handler, since RunSteps looks for one only when
    // it gets here.
    call.steps.push_back({target, nullptr});
    // The parent is asked for now, so moving a target to another parent in a handler does not
    // change this dispatch. A parent that is not live ends the walk.
    target = target->parent ? Lock(target->parent()) : nullptr;
  }
  return velto::platform::RunSteps(call, 0, inEvent);
}
