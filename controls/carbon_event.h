// A stack-held reference to one event with typed access to its parameters. Every operation is
// one Event Manager call whose status comes back unchanged.
#pragma once

#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/events.h"

class TCarbonEvent {
 public:
  // A new event stamped with the current event time and no attributes.
  TCarbonEvent(UInt32 inClass, UInt32 inKind);
  // Takes one retain on an existing event.
  explicit TCarbonEvent(EventRef inEvent);
  // A copy holds its own retain on the same event.
  TCarbonEvent(const TCarbonEvent& other);
  TCarbonEvent& operator=(const TCarbonEvent& other);
  virtual ~TCarbonEvent();

  // One more retain or release for callers that keep the event beyond the wrapper.
  void Retain();
  void Release();

  EventRef GetEventRef() const { return mEvent; }
  operator EventRef() const { return mEvent; }

  UInt32 GetClass() const;
  UInt32 GetKind() const;
  OSStatus SetTime(EventTime inTime);
  EventTime GetTime() const;
  OSStatus PostToQueue(EventQueueRef inQueue, EventPriority inPriority);

  OSStatus SetParameter(EventParamName inName, EventParamType inType, UInt32 inSize,
                        const void* inData);
  OSStatus GetParameter(EventParamName inName, EventParamType inType, UInt32 inBufferSize,
                        void* outData);
  // Only the stored type or size of the parameter; the output is left alone when it is absent.
  OSStatus GetParameterType(EventParamName inName, EventParamType* outType);
  OSStatus GetParameterSize(EventParamName inName, UInt32* outSize);

  OSStatus SetParameter(EventParamName inName, bool inValue);
  OSStatus GetParameter(EventParamName inName, bool* outValue);

  // The rest store the value's bytes as they are. Each row is the type read back, the type passed
  // in and the parameter type it is stored under; a 16-bit parameter is always a control part code.
#define VELTO_CARBON_EVENT_PARAMETER(Value, In, Code)             \
  OSStatus SetParameter(EventParamName inName, In inValue) {      \
    return SetTyped(inName, Code, inValue);                       \
  }                                                               \
  OSStatus GetParameter(EventParamName inName, Value* outValue) { \
    return GetTyped(inName, Code, outValue);                      \
  }
  VELTO_CARBON_EVENT_PARAMETER(unsigned char, unsigned char, typeBoolean)
  VELTO_CARBON_EVENT_PARAMETER(Point, Point, typeQDPoint)
  VELTO_CARBON_EVENT_PARAMETER(CGPoint, const CGPoint&, typeHIPoint)
  VELTO_CARBON_EVENT_PARAMETER(Rect, const Rect&, typeQDRectangle)
  VELTO_CARBON_EVENT_PARAMETER(CGRect, const CGRect&, typeHIRect)
  VELTO_CARBON_EVENT_PARAMETER(CGSize, const CGSize&, typeHISize)
  VELTO_CARBON_EVENT_PARAMETER(RgnHandle, RgnHandle, typeQDRgnHandle)
  VELTO_CARBON_EVENT_PARAMETER(WindowRef, WindowRef, typeWindowRef)
  VELTO_CARBON_EVENT_PARAMETER(ControlRef, ControlRef, typeControlRef)
  VELTO_CARBON_EVENT_PARAMETER(MenuRef, MenuRef, typeMenuRef)
  VELTO_CARBON_EVENT_PARAMETER(DragRef, DragRef, typeDragRef)
  VELTO_CARBON_EVENT_PARAMETER(UInt32, UInt32, typeUInt32)
  VELTO_CARBON_EVENT_PARAMETER(HICommand, const HICommand&, typeHICommand)
  VELTO_CARBON_EVENT_PARAMETER(short, const short&, typeControlPartCode)
#undef VELTO_CARBON_EVENT_PARAMETER

 private:
  template <typename T>
  OSStatus SetTyped(EventParamName inName, EventParamType inType, const T& inValue) {
    return SetParameter(inName, inType, sizeof(T), &inValue);
  }
  template <typename T>
  OSStatus GetTyped(EventParamName inName, EventParamType inType, T* outValue) {
    return GetParameter(inName, inType, sizeof(T), outValue);
  }

  EventRef mEvent = nullptr;
};
