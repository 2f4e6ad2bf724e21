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

  OSStatus SetParameter(EventParamName inName, unsigned char inValue);
  OSStatus GetParameter(EventParamName inName, unsigned char* outValue);
  OSStatus SetParameter(EventParamName inName, bool inValue);
  OSStatus GetParameter(EventParamName inName, bool* outValue);
  OSStatus SetParameter(EventParamName inName, Point inValue);
  OSStatus GetParameter(EventParamName inName, Point* outValue);
  OSStatus SetParameter(EventParamName inName, const CGPoint& inValue);
  OSStatus GetParameter(EventParamName inName, CGPoint* outValue);
  OSStatus SetParameter(EventParamName inName, const Rect& inValue);
  OSStatus GetParameter(EventParamName inName, Rect* outValue);
  OSStatus SetParameter(EventParamName inName, const CGRect& inValue);
  OSStatus GetParameter(EventParamName inName, CGRect* outValue);
  OSStatus SetParameter(EventParamName inName, const CGSize& inValue);
  OSStatus GetParameter(EventParamName inName, CGSize* outValue);
  OSStatus SetParameter(EventParamName inName, RgnHandle inValue);
  OSStatus GetParameter(EventParamName inName, RgnHandle* outValue);
  OSStatus SetParameter(EventParamName inName, WindowRef inValue);
  OSStatus GetParameter(EventParamName inName, WindowRef* outValue);
  OSStatus SetParameter(EventParamName inName, ControlRef inValue);
  OSStatus GetParameter(EventParamName inName, ControlRef* outValue);
  OSStatus SetParameter(EventParamName inName, MenuRef inValue);
  OSStatus GetParameter(EventParamName inName, MenuRef* outValue);
  OSStatus SetParameter(EventParamName inName, DragRef inValue);
  OSStatus GetParameter(EventParamName inName, DragRef* outValue);
  OSStatus SetParameter(EventParamName inName, UInt32 inValue);
  OSStatus GetParameter(EventParamName inName, UInt32* outValue);
  OSStatus SetParameter(EventParamName inName, const HICommand& inValue);
  OSStatus GetParameter(EventParamName inName, HICommand* outValue);
  // A 16-bit parameter is always a control part code.
  OSStatus SetParameter(EventParamName inName, const short& inValue);
  OSStatus GetParameter(EventParamName inName, short* outValue);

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
