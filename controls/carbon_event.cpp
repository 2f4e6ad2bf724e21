#include "controls/carbon_event.h"

TCarbonEvent::TCarbonEvent(UInt32 inClass, UInt32 inKind) {
  CreateEvent(nullptr, inClass, inKind, GetCurrentEventTime(), kEventAttributeNone, &mEvent);
}

TCarbonEvent::TCarbonEvent(EventRef inEvent) : mEvent(inEvent) {
  if (mEvent) RetainEvent(mEvent);
}

TCarbonEvent::TCarbonEvent(const TCarbonEvent& other) : TCarbonEvent(other.mEvent) {}

TCarbonEvent& TCarbonEvent::operator=(const TCarbonEvent& other) {
  if (other.mEvent) RetainEvent(other.mEvent);
  if (mEvent) ReleaseEvent(mEvent);
  mEvent = other.mEvent;
  return *this;
}

TCarbonEvent::~TCarbonEvent() {
  if (mEvent) ReleaseEvent(mEvent);
}

void TCarbonEvent::Retain() {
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
  return GetEventParameter(mEvent, inName, typeWildCard, outType, 0, nullptr, nullptr);
}

OSStatus TCarbonEvent::GetParameterSize(EventParamName inName, UInt32* outSize) {
  return GetEventParameter(mEvent, inName, typeWildCard, nullptr, 0, outSize, nullptr);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, unsigned char inValue) {
  return SetTyped(inName, typeBoolean, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, unsigned char* outValue) {
  return GetTyped(inName, typeBoolean, outValue);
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

OSStatus TCarbonEvent::SetParameter(EventParamName inName, Point inValue) {
  return SetTyped(inName, typeQDPoint, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, Point* outValue) {
  return GetTyped(inName, typeQDPoint, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const CGPoint& inValue) {
  return SetTyped(inName, typeHIPoint, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, CGPoint* outValue) {
  return GetTyped(inName, typeHIPoint, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const Rect& inValue) {
  return SetTyped(inName, typeQDRectangle, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, Rect* outValue) {
  return GetTyped(inName, typeQDRectangle, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const CGRect& inValue) {
  return SetTyped(inName, typeHIRect, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, CGRect* outValue) {
  return GetTyped(inName, typeHIRect, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const CGSize& inValue) {
  return SetTyped(inName, typeHISize, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, CGSize* outValue) {
  return GetTyped(inName, typeHISize, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, RgnHandle inValue) {
  return SetTyped(inName, typeQDRgnHandle, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, RgnHandle* outValue) {
  return GetTyped(inName, typeQDRgnHandle, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, WindowRef inValue) {
  return SetTyped(inName, typeWindowRef, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, WindowRef* outValue) {
  return GetTyped(inName, typeWindowRef, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, ControlRef inValue) {
  return SetTyped(inName, typeControlRef, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, ControlRef* outValue) {
  return GetTyped(inName, typeControlRef, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, MenuRef inValue) {
  return SetTyped(inName, typeMenuRef, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, MenuRef* outValue) {
  return GetTyped(inName, typeMenuRef, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, DragRef inValue) {
  return SetTyped(inName, typeDragRef, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, DragRef* outValue) {
  return GetTyped(inName, typeDragRef, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, UInt32 inValue) {
  return SetTyped(inName, typeUInt32, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, UInt32* outValue) {
  return GetTyped(inName, typeUInt32, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const HICommand& inValue) {
  return SetTyped(inName, typeHICommand, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, HICommand* outValue) {
  return GetTyped(inName, typeHICommand, outValue);
}

OSStatus TCarbonEvent::SetParameter(EventParamName inName, const short& inValue) {
  return SetTyped(inName, typeControlPartCode, inValue);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, short* outValue) {
  return GetTyped(inName, typeControlPartCode, outValue);
}
