// The base of views written as subclasses of the platform's view class. It registers the
// subclass, makes the subclass object when the toolbox constructs a view of that class, and
// turns the view's events into virtual operations. Every default answers eventNotHandledErr so
// that the platform's own handling applies to whatever a subclass leaves alone.
#pragma once

#include "controls/carbon_event.h"
#include "platform/hiobject.h"
#include "platform/view_events.h"

class TView {
 public:
  // Optional groups of events a subclass asks for in its constructor.
  enum Interface {
    kDragAndDrop = 1,
    kKeyboardFocus = 2,
  };

  // Bits of the auto-invalidate flags: after the change is handed to its operation, the whole
  // view is marked as needing display.
  enum : UInt32 {
    kAutoInvalidateOnActivate = 0x1,
    kAutoInvalidateOnHilite = 0x2,
    kAutoInvalidateOnEnable = 0x4,
    kAutoInvalidateOnValueChange = 0x8,
    kAutoInvalidateOnTitleChange = 0x10,
  };

  using ConstructProc = OSStatus (*)(ControlRef inView, TView** outObject);

  static OSStatus RegisterSubclass(CFStringRef inClassID, ConstructProc inConstructProc);
  // A new initialize event for HIObjectCreate; null when it cannot be made. The caller adds
  // its parameters and releases it.
  static EventRef CreateInitializationEvent();
  static OSStatus ObjectEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent,
                                     void* inUserData);
  static OSStatus ViewEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent,
                                   void* inUserData);

  explicit TView(HIViewRef inView);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  virtual ControlKind GetKind() = 0;
  virtual UInt32 GetBehaviors();
  virtual OSStatus ActiveStateChanged();
  virtual OSStatus BoundsChanged(UInt32 inAttributes, const CGRect& inPrevious,
                                 const CGRect& inCurrent, RgnHandle inInvalRgn);
  virtual OSStatus ControlHit(ControlPartCode inPart, UInt32 inModifiers);
  virtual OSStatus EnabledStateChanged();
  virtual void Draw(RgnHandle inLimitRgn, CGContextRef inContext);
  virtual OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize,
                           void* inPtr);
  virtual OSStatus GetRegion(ControlPartCode inPart, RgnHandle outRgn);
  virtual OSStatus HiliteChanged(ControlPartCode inOriginalPart, ControlPartCode inCurrentPart,
                                 RgnHandle inInvalRgn);
  virtual ControlPartCode HitTest(const CGPoint& inWhere);
  virtual OSStatus Initialize(TCarbonEvent& inEvent);
  virtual OSStatus SetData(OSType inTag, ControlPartCode inPart, Size inSize, const void* inPtr);
  virtual OSStatus SetFocusPart(ControlPartCode inDesiredFocus, RgnHandle inInvalidRgn,
                                Boolean inFocusEverything, ControlPartCode* outActualFocus);
  virtual OSStatus TextInput(TCarbonEvent& inEvent);
  virtual OSStatus TitleChanged();
  virtual OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPartHit);
  virtual OSStatus ValueChanged();
  virtual OSStatus GetSizeConstraints(CGSize* outMin, CGSize* outMax);
  virtual OSStatus GetOptimalSize(CGSize* outSize, float* outBaseLine);
  virtual Boolean DragEnter(DragRef inDrag);
  virtual OSStatus DragWithin(DragRef inDrag);
  virtual OSStatus DragLeave(DragRef inDrag);
  virtual OSStatus DragReceive(DragRef inDrag);
  virtual OSStatus ProcessCommand(const HICommand& inCommand);
  virtual OSStatus UpdateCommandStatus(const HICommand& inCommand);
  virtual OSStatus ActivateInterface(Interface inInterface);
  virtual void PrintDebugInfo();

  void ChangeAutoInvalidateFlags(UInt32 inSetThese, UInt32 inClearThese);
  UInt32 GetAutoInvalidateFlags() const { return fAutoInvalidateFlags; }
  OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent);

  HIViewRef GetViewRef() const { return fViewRef; }
  CGRect Frame();
  OSStatus SetFrame(const CGRect& inFrame);
  CGRect Bounds();
  OSStatus Show();
  OSStatus Hide();
  EventTargetRef GetEventTarget();
  OSStatus AddSubView(TView* inSubView);
  OSStatus RemoveFromSuperView();
  ControlPartCode GetHilite();
  SInt32 GetValue();
  void SetValue(SInt32 inValue);
  SInt32 GetMinimum();
  void SetMinimum(SInt32 inMinimum);
  SInt32 GetMaximum();
  void SetMaximum(SInt32 inMaximum);
  WindowRef GetOwner();
  void Hilite(ControlPartCode inPart);
  OSStatus Invalidate();
  Boolean IsVisible();
  Boolean IsEnabled();
  Boolean IsActive();

 private:
  void InvalidateWhen(UInt32 inFlag);

  HIViewRef fViewRef;
  EventHandlerRef fHandler = nullptr;
  UInt32 fAutoInvalidateFlags = 0;
};
