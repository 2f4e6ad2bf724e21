// View classes of the client's own: a class is registered with one handler and the events it
// takes, and each object of it receives construct, initialize and destruct events.
#pragma once

#include "platform/cf_string.h"
#include "platform/controls.h"

using HIObjectClassRef = struct OpaqueHIObjectClassRef*;
using OptionBits = UInt32;

// The class every view class derives from.
#define kHIViewClassID CFSTR("velto.platform.view")

// The kind of every object of a registered class: signature 'hiob', kind 'view'.
enum : OSType {
  kControlKindSignatureHIObject = FourCC("hiob"),
  kControlKindHIObjectView = FourCC("view"),
};

enum : EventParamName {
  kEventParamBounds = FourCC("Boun"),
  // Control data events ('cntl' 103 and 104) that SetControlData and GetControlData send to an
  // object of a registered class.
  kEventParamControlDataTag = FourCC("cdtg"),
  kEventParamControlDataBuffer = FourCC("cdbf"),
  kEventParamControlDataBufferSize = FourCC("cdbs"),
};

inline constexpr OSStatus hiObjectClassExistsErr = -22080;
inline constexpr OSStatus hiObjectClassHasInstancesErr = -22081;
inline constexpr OSStatus hiObjectCannotSubclassSingletonErr = -22083;
inline constexpr OSStatus hiObjectClassNotFoundErr = -22086;

// The handler answers the construct event by writing its instance data into
// kEventParamHIObjectInstance as typeVoidPtr; that data is its user data from then on.
OSStatus HIObjectRegisterSubclass(CFStringRef inClassID, CFStringRef inBaseClassID,
                                  OptionBits inOptions, EventHandlerUPP inConstructProc,
                                  UInt32 inNumEvents, const EventTypeSpec* inEventList,
                                  void* inConstructData, HIObjectClassRef* outClassRef);
OSStatus HIObjectUnregisterClass(HIObjectClassRef inClassRef);
// Construct, initialize (with inConstructData as the initialize event, when given) and the
// control initialize event that asks for the features. A failing construct or initialize makes
// no object and is answered.
OSStatus HIObjectCreate(CFStringRef inClassID, EventRef inConstructData, HIObjectRef* outObject);
// The status of the view's class: null for views that are not of a registered class.
Boolean HIObjectIsOfClass(HIObjectRef inObject, CFStringRef inObjectClassID);
