/*
 * Keeps the retain count of a Carbon event in step with the lifetime of the C++ wrappers around
 * it. A wrapper whose mEvent is not null owns one reference: the constructors acquire it,
 * assignment exchanges it and the destructor gives it up. The other methods hand mEvent to the
 * Event Manager, with the typed accessors passing through SetTyped and GetTyped to the raw
 * SetParameter and GetParameter.
 */
#include "controls/carbon_event.h"

TCarbonEvent::TCarbonEvent(UInt32 inClass, UInt32 inKind) {
  // CreateEvent hands over a reference that the wrapper then owns, so there is no RetainEvent here
  // as there is for a borrowed event.
  CreateEvent(nullptr, inClass, inKind, GetCurrentEventTime(), kEventAttributeNone, &mEvent);
}

TCarbonEvent::TCarbonEvent(EventRef inEvent) : mEvent(inEvent) {
  if (mEvent) RetainEvent(mEvent);
}

TCarbonEvent::TCarbonEvent(const TCarbonEvent& other) : TCarbonEvent(other.mEvent) {}

TCarbonEvent& TCarbonEvent::operator=(const TCarbonEvent& other) {
  // Retaining before releasing keeps self-assignment from dropping the last reference.
  if (other.mEvent) RetainEvent(other.mEvent);
  if (mEvent) ReleaseEvent(mEvent);
  mEvent = other.mEvent;
  return *this;
}

TCarbonEvent::~TCarbonEvent() {
  if (mEvent) ReleaseEvent(mEvent);
}

void TCarbonEvent::Retain() {
  // Needs a matching Release, since the destructor gives back just the wrapper's own reference.
  RetainEvent(mEvent);
}

void TCarbonEvent::Release() {
  ReleaseEvent(mEvent);
}

UInt32 TCarbonEvent::GetClass() const {
  return GetEventClass(mEvent);
}

UInt32 TCarbonEvent::GetKind() const {
  return GetEventKind(mEvent);
}

OSStatus TCarbonEvent::SetTime(EventTime inTime) {
  return SetEventTime(mEvent, inTime);
}

EventTime TCarbonEvent::GetTime() const {
  return GetEventTime(mEvent);
}

OSStatus TCarbonEvent::PostToQueue(EventQueueRef inQueue, EventPriority inPriority) {
  return PostEventToQueue(inQueue, mEvent, inPriority);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, EventParamType inType, UInt32 inSize,
                                    const void* inData) {
  return SetEventParameter(mEvent, inName, inType, inSize, inData);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, EventParamType inType,
                                    UInt32 inBufferSize, void* outData) {
  return GetEventParameter(mEvent, inName, inType, nullptr, inBufferSize, nullptr, outData);
}

OSStatus TCarbonEvent::GetParameterType(EventParamName inName, EventParamType* outType) {
  // The wildcard accepts whatever type is stored, and the zero-sized buffer means no data is
  // copied.
  return GetEventParameter(mEvent, inName, typeWildCard, outType, 0, nullptr, nullptr);
}

OSStatus TCarbonEvent::GetParameterSize(EventParamName inName, UInt32* outSize) {
  return GetEventParameter(mEvent, inName, typeWildCard, nullptr, 0, outSize, nullptr);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, bool inValue) {
  const Boolean value = inValue ? 1 : 0;
  return SetTyped(inName, typeBoolean, value);
}

// Read as the platform's one-byte Boolean: any nonzero byte is true, and a bool never receives a
// byte that is not 0 or 1.
OSStatus TCarbonEvent::GetParameter(EventParamName inName, bool* outValue) {
  Boolean value = 0;
  const OSStatus status = GetTyped(inName, typeBoolean, &value);
  if (status == noErr && outValue) *outValue = value != 0;
  return status;
}
