// Event records: class, kind, time, attributes, typed parameters and a retain count.
#include "events/event_internal.h"
#include "platform/clock.h"

#include <cstring>
#include <unordered_set>

namespace velto::platform {
namespace {

// Addresses of the events that exist. Membership is tested without reading the event, so a pointer
// that is not in the set is turned away before it is dereferenced.
std::unordered_set<EventRef>& LiveEvents() {
  static std::unordered_set<EventRef> live;
  return live;
}

}  // namespace

bool IsLiveEvent(EventRef event) {
  return event && LiveEvents().count(event) != 0;
}
ItemCount LiveEventCount() {
  return LiveEvents().size();
}

EventRef MakeEvent(UInt32 eventClass, UInt32 eventKind) {
  EventRef event = nullptr;
  CreateEvent(nullptr, eventClass, eventKind, GetCurrentEventTime(), kEventAttributeNone, &event);
  return event;
}

// The parameter's value is the pointer itself, not what it points to: SetParam stores
// sizeof(pointer) bytes. Only this function's own reference is released at the end, so a handler
// that retained the event keeps it.
OSStatus SendSimpleEvent(EventTargetRef target, UInt32 eventClass, UInt32 eventKind,
                         EventParamName name, EventParamType type, const void* pointer) {
  EventRef event = MakeEvent(eventClass, eventKind);
  SetParam(event, name, type, pointer);
  OSStatus status = SendEventToEventTarget(event, target);
  ReleaseEvent(event);
  return status;
}

}  // namespace velto::platform

using velto::platform::IsLiveEvent;

// The allocator is ignored. The event starts with a retain count of 1, which belongs to the caller
// and must be given up with ReleaseEvent.
OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent) {
  if (!outEvent) return paramErr;
  auto* event = new OpaqueEventRef;
  event->eventClass = inClassID;
  event->eventKind = inKind;
  event->time = inWhen;
  event->attributes = inAttributes;
  velto::platform::LiveEvents().insert(event);
  *outEvent = event;
  return noErr;
}

// The copy has its own parameter bytes, but pointers stored in them still name the same objects.
EventRef CopyEvent(EventRef inOther) {
  if (!IsLiveEvent(inOther)) return nullptr;
  auto* event = new OpaqueEventRef(*inOther);
  event->retainCount = 1;
  // The queue holds the original, not the copy; a copied true would make PostEventToQueue refuse
  // the copy with eventAlreadyPostedErr.
  event->queued = false;
  velto::platform::LiveEvents().insert(event);
  return event;
}

// Hands back its argument even when the event is not live, so the result does not prove that
// anything was retained.
EventRef RetainEvent(EventRef inEvent) {
  if (IsLiveEvent(inEvent)) ++inEvent->retainCount;
  return inEvent;
}

// The last release takes the address out of the live set along with the event. A queued event
// survives its creator's release because the queue has a reference of its own.
void ReleaseEvent(EventRef inEvent) {
  if (!IsLiveEvent(inEvent)) return;
  if (--inEvent->retainCount > 0) return;
  velto::platform::LiveEvents().erase(inEvent);
  delete inEvent;
}

ItemCount GetEventRetainCount(EventRef inEvent) {
  return IsLiveEvent(inEvent) ? inEvent->retainCount : 0;
}

// These getters answer 0 for an event that is not live, which a live event may also hold; only the
// retain count makes 0 unambiguous.
UInt32 GetEventClass(EventRef inEvent) {
  return IsLiveEvent(inEvent) ? inEvent->eventClass : 0;
}
UInt32 GetEventKind(EventRef inEvent) {
  return IsLiveEvent(inEvent) ? inEvent->eventKind : 0;
}
EventTime GetEventTime(EventRef inEvent) {
  return IsLiveEvent(inEvent) ? inEvent->time : 0;
}
EventAttributes GetEventAttributes(EventRef inEvent) {
  return IsLiveEvent(inEvent) ? inEvent->attributes : 0;
}

// A queued event keeps its place, since the queue is ordered by posting and priority, not by time.
OSStatus SetEventTime(EventRef inEvent, EventTime inTime) {
  if (!IsLiveEvent(inEvent)) return paramErr;
  inEvent->time = inTime;
  return noErr;
}

// Setting a name again replaces both type and bytes. The bytes are copied, so the caller's buffer
// may go away afterwards. A size of 0 with a null pointer stores an empty parameter.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                           UInt32 inSize, const void* inPtr) {
  if (!IsLiveEvent(inEvent) || inType == typeWildCard || (inSize > 0 && !inPtr)) return paramErr;
  auto& parameter = inEvent->parameters[inName];
  parameter.type = inType;
  const auto* bytes = static_cast<const unsigned char*>(inPtr);
  parameter.bytes.assign(bytes, bytes + inSize);
  return noErr;
}

// Every check comes before the first write, so a failure leaves all outputs untouched. An 8-byte
// parameter read into a 4-byte buffer fails without reporting the 8; pass a null outData first to
// learn the size.
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, UInt32 inBufferSize,
                           UInt32* outActualSize, void* outData) {
  if (!IsLiveEvent(inEvent)) return paramErr;
  auto found = inEvent->parameters.find(inName);
  if (found == inEvent->parameters.end()) return eventParameterNotFoundErr;
  const auto& parameter = found->second;
  // Types must match exactly unless the caller asks for typeWildCard; no conversion is tried.
  if (inDesiredType != typeWildCard && inDesiredType != parameter.type) return errAECoercionFail;
  const auto size = static_cast<UInt32>(parameter.bytes.size());
  if (outData) {
    if (inBufferSize < size) return kPlatformBufferTooSmallErr;
    if (size > 0) std::memcpy(outData, parameter.bytes.data(), size);
  }
  if (outActualType) *outActualType = parameter.type;
  if (outActualSize) *outActualSize = size;
  return noErr;
}

OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName) {
  if (!IsLiveEvent(inEvent)) return paramErr;
  if (!inEvent->parameters.erase(inName)) return eventParameterNotFoundErr;
  return noErr;
}

EventTime GetCurrentEventTime() {
  return velto::platform::MonotonicSeconds();
}
