// The event area's objects, shared with the window, control and testing areas.
#pragma once

#include "platform/events.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct OpaqueEventRef {
  struct Parameter {
    EventParamType type;
    std::vector<unsigned char> bytes;
  };
  UInt32 eventClass = 0;
  UInt32 eventKind = 0;
  EventTime time = 0;
  EventAttributes attributes = 0;
  ItemCount retainCount = 1;
  bool queued = false;
  std::map<EventParamName, Parameter> parameters;
};

struct OpaqueEventHandlerRef {
  EventHandlerUPP proc = nullptr;
  void* userData = nullptr;
  std::vector<EventTypeSpec> types;
  bool removed = false;
  OpaqueEventTargetRef* target = nullptr;

  bool Handles(UInt32 eventClass, UInt32 eventKind) const;
};

namespace velto::platform {

// What a target does with an event its handlers passed on; eventNotHandledErr lets it go on.
using StandardHandler = std::function<OSStatus(EventHandlerCallRef, EventRef)>;

}  // namespace velto::platform

// A target lives as long as its owner (application, window, control); a dispatch in progress
// keeps it alive and skips it once its owner is gone.
struct OpaqueEventTargetRef : std::enable_shared_from_this<OpaqueEventTargetRef> {
  std::vector<std::shared_ptr<OpaqueEventHandlerRef>> handlers;  // in install order
  velto::platform::StandardHandler standardHandler;
  std::function<EventTargetRef()> parent;  // where unhandled events propagate
  bool dead = false;
};

namespace velto::platform {

std::shared_ptr<OpaqueEventTargetRef> NewEventTarget();
// Disconnects a target from its owner: its handlers are removed and it receives nothing more.
void KillEventTarget(const std::shared_ptr<OpaqueEventTargetRef>& target);
bool IsLiveEventTarget(EventTargetRef target);
// Takes the events posted to a target out of the queue, so that a target made later at the
// same address never receives them.
void DropEventsPostedTo(EventTargetRef target);
bool IsLiveEvent(EventRef event);
ItemCount LiveEventCount();
ItemCount LiveHandlerCount();

// Typed parameter helpers for the platform's own events.
template <typename T>
OSStatus SetParam(EventRef event, EventParamName name, EventParamType type, const T& value) {
  return SetEventParameter(event, name, type, static_cast<UInt32>(sizeof(T)), &value);
}
template <typename T>
OSStatus GetParam(EventRef event, EventParamName name, EventParamType type, T* value) {
  return GetEventParameter(event, name, type, nullptr, static_cast<UInt32>(sizeof(T)), nullptr,
                           value);
}

// Makes an event stamped with the current time; the caller releases it.
EventRef MakeEvent(UInt32 eventClass, UInt32 eventKind);
// Sends a new event with one direct-object parameter of a pointer type to a target.
OSStatus SendSimpleEvent(EventTargetRef target, UInt32 eventClass, UInt32 eventKind,
                         EventParamName name, EventParamType type, const void* pointer);

// The user's side of the modal loop: called when the queue is empty; false means no more input.
using Agent = std::function<bool()>;
void SetAgent(Agent agent);
void ResetEvents();
ItemCount ModalLoopDepth();
ItemCount NoMoreInputCount();
void SetLoopIterationLimit(unsigned long limit);
std::vector<EventRef> QueuedEvents();

}  // namespace velto::platform
