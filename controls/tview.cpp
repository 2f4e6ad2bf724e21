/*
 * Connects C++ view objects to Carbon's HIObject and control events. ObjectEventHandler follows an
 * instance's lifetime: construct makes the C++ object, initialize passes it the creation
 * parameters and destruct deletes it. The constructor installs a second handler on the view's
 * control target with the object as its user data, so ViewEventHandler can pass each event to
 * HandleEvent. That method unpacks the parameters, calls one virtual operation and writes the
 * results back into the event. The remaining methods are thin calls on the wrapped fViewRef, whose
 * value, hilite and visibility stay with the platform and are not cached here.
 */
#include "controls/tview.h"

#include <cmath>
#include <cstring>

namespace {

// Events each view receives from the moment it is constructed. A kind needs both an entry in one
// of these tables and a case in HandleEvent: without the entry the handler is not called for it,
// without the case it ends as eventNotHandledErr.
const EventTypeSpec kViewEvents[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassCommand, kEventCommandUpdateStatus},
    {kEventClassControl, kEventControlInitialize},
    {kEventClassControl, kEventControlDraw},
    {kEventClassControl, kEventControlHitTest},
    {kEventClassControl, kEventControlGetPartRegion},
    {kEventClassControl, kEventControlGetData},
    {kEventClassControl, kEventControlSetData},
    {kEventClassControl, kEventControlGetOptimalBounds},
    {kEventClassControl, kEventControlBoundsChanged},
    {kEventClassControl, kEventControlTrack},
    {kEventClassControl, kEventControlGetSizeConstraints},
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlHiliteChanged},
    {kEventClassControl, kEventControlActivate},
    {kEventClassControl, kEventControlDeactivate},
    {kEventClassControl, kEventControlValueFieldChanged},
    {kEventClassControl, kEventControlTitleChanged},
    {kEventClassControl, kEventControlEnabledStateChanged},
};

// Lifetime events, registered with the class rather than with a single view.
const EventTypeSpec kObjectEvents[] = {
    {kEventClassHIObject, kEventHIObjectConstruct},
    {kEventClassHIObject, kEventHIObjectInitialize},
    {kEventClassHIObject, kEventHIObjectDestruct},
};

// Installed only when a subclass calls ActivateInterface with kDragAndDrop.
const EventTypeSpec kDragEvents[] = {
    {kEventClassControl, kEventControlDragEnter},
    {kEventClassControl, kEventControlDragLeave},
    {kEventClassControl, kEventControlDragWithin},
    {kEventClassControl, kEventControlDragReceive},
};

// Installed only for kKeyboardFocus. The two entries differ in class, so HandleEvent sends the
// second one to TextInput before it looks at control kinds.
const EventTypeSpec kFocusEvents[] = {
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
};

// Takes the array by reference, so a plain pointer does not compile instead of giving a wrong
// count.
template <typename T, size_t N>
constexpr ItemCount CountOf(const T (&)[N]) {
  return N;
}

// Coordinates of an optimal size, truncated toward zero and held inside 16 bits.
SInt16 Truncated16(double value) {
  // NaN fails both range tests below, and casting it to an integer is undefined, so it is answered
  // first. Otherwise 120.9 becomes 120, -3.7 becomes -3 and 40000 becomes 32767.
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<SInt16>(value);
}

}  // namespace

// The construct function travels as the class's user data. ObjectEventHandler gets it back as
// inUserData for the construct event only; for later events the same argument is the TView made by
// that function.
OSStatus TView::RegisterSubclass(CFStringRef inClassID, ConstructProc inConstructProc) {
  return HIObjectRegisterSubclass(inClassID, kHIViewClassID, 0, ObjectEventHandler,
                                  CountOf(kObjectEvents), kObjectEvents,
                                  reinterpret_cast<void*>(inConstructProc), nullptr);
}

EventRef TView::CreateInitializationEvent() {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, GetCurrentEventTime(),
                  kEventAttributeNone, &event) != noErr) {
    return nullptr;
  }
  return event;
}

// The meaning of inUserData depends on the event kind: the ConstructProc for construct, the TView
// for initialize and destruct. Casting it before the kind is known would treat a function pointer
// as an object or the reverse.
OSStatus TView::ObjectEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent,
                                   void* inUserData) {
  TCarbonEvent event(inEvent);
  if (event.GetClass() != kEventClassHIObject) return eventNotHandledErr;
  switch (event.GetKind()) {
    case kEventHIObjectConstruct: {
      HIObjectRef instance = nullptr;
      OSStatus status = event.GetParameter(kEventParamHIObjectInstance, typeHIObjectRef,
                                           sizeof(instance), &instance);
      // Nothing has been allocated yet, so an early return here leaves nothing to free. The
      // toolbox takes any error as a failed construction.
      if (status != noErr) return status;
      auto construct = reinterpret_cast<ConstructProc>(inUserData);
      if (!construct) return paramErr;
      TView* object = nullptr;
      status = construct(instance, &object);
      if (status != noErr) return status;
      // From now on the toolbox hands this object to the instance's later object events.
      event.SetParameter(kEventParamHIObjectInstance, typeVoidPtr, sizeof(object), &object);
      return noErr;
    }
    case kEventHIObjectInitialize: {
      // The base class has to initialize its part first, so that Initialize in a subclass can
      // already use the view. If the base fails, the subclass is not called and the error goes
      // back to the creator.
      OSStatus status = CallNextEventHandler(inCallRef, inEvent);
      if (status != noErr) return status;
      auto* object = static_cast<TView*>(inUserData);
      return object ? object->Initialize(event) : noErr;
    }
    case kEventHIObjectDestruct:
      // The destructor is virtual, so this also runs the subclass's cleanup and takes the view's
      // event handler away. The object is owned by the view's lifetime: other code must not delete
      // it.
      delete static_cast<TView*>(inUserData);
      // The base class tears down too.
      return eventNotHandledErr;
    default:
      return eventNotHandledErr;
  }
}

// The user data is the pointer the constructor gave to InstallEventHandler. It stays valid because
// the destructor removes the handler.
OSStatus TView::ViewEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent,
                                 void* inUserData) {
  auto* object = static_cast<TView*>(inUserData);
  if (!object) return eventNotHandledErr;
  TCarbonEvent event(inEvent);
  return object->HandleEvent(inCallRef, event);
}

// Only the common events are installed here. fHandler is kept because ActivateInterface later adds
// event types to this same handler, which a subclass constructor can do since this base
// constructor has finished by then.
TView::TView(HIViewRef inView) : fViewRef(inView) {
  InstallEventHandler(GetControlEventTarget(fViewRef), ViewEventHandler, CountOf(kViewEvents),
                      kViewEvents, this, &fHandler);
}

// The view outlives this object by a little while it tears down: no event may reach the
// deleted object in that time.
TView::~TView() {
  if (fHandler) RemoveEventHandler(fHandler);
}

// The feature bits HandleEvent returns for the control's initialize event. An override replaces
// the whole word, so it has to include these bits if it still wants them.
UInt32 TView::GetBehaviors() {
  return kControlSupportsDataAccess | kControlSupportsGetRegion;
}

OSStatus TView::ActiveStateChanged() {
  return eventNotHandledErr;
}

OSStatus TView::BoundsChanged(UInt32, const CGRect&, const CGRect&, RgnHandle) {
  return eventNotHandledErr;
}

OSStatus TView::ControlHit(ControlPartCode, UInt32) {
  return eventNotHandledErr;
}

OSStatus TView::EnabledStateChanged() {
  return eventNotHandledErr;
}

// Draws nothing, yet HandleEvent reports the draw event as handled even so. A subclass that leaves
// this alone therefore stays blank and does not get the platform's drawing.
void TView::Draw(RgnHandle, CGContextRef) {}

// Answers the control kind, in two steps if the caller wishes: a null inPtr only reports the size
// needed, a second call with a buffer of exactly that size receives the bytes. outSize is filled
// in before the size check, so a caller with a wrong buffer still learns the right size.
OSStatus TView::GetData(OSType inTag, ControlPartCode, Size inSize, Size* outSize, void* inPtr) {
  if (inTag != FourCC("kind")) return eventNotHandledErr;
  const ControlKind kind = GetKind();
  if (outSize) *outSize = sizeof(kind);
  if (!inPtr) return noErr;
  if (inSize != static_cast<Size>(sizeof(kind))) return errDataSizeMismatch;
  std::memcpy(inPtr, &kind, sizeof(kind));
  return noErr;
}

OSStatus TView::GetRegion(ControlPartCode, RgnHandle) {
  return eventNotHandledErr;
}

OSStatus TView::HiliteChanged(ControlPartCode, ControlPartCode, RgnHandle) {
  return eventNotHandledErr;
}

// HandleEvent writes this answer into the event and reports it handled, so a view that does not
// override it cannot be hit by the mouse.
ControlPartCode TView::HitTest(const CGPoint&) {
  return kControlNoPart;
}

OSStatus TView::Initialize(TCarbonEvent&) {
  return noErr;
}

OSStatus TView::SetData(OSType, ControlPartCode, Size, const void*) {
  return eventNotHandledErr;
}

OSStatus TView::SetFocusPart(ControlPartCode, RgnHandle, Boolean, ControlPartCode*) {
  return eventNotHandledErr;
}

OSStatus TView::TextInput(TCarbonEvent&) {
  return eventNotHandledErr;
}

OSStatus TView::TitleChanged() {
  return eventNotHandledErr;
}

OSStatus TView::Track(TCarbonEvent&, ControlPartCode*) {
  return eventNotHandledErr;
}

OSStatus TView::ValueChanged() {
  return eventNotHandledErr;
}

OSStatus TView::GetSizeConstraints(CGSize*, CGSize*) {
  return eventNotHandledErr;
}

OSStatus TView::GetOptimalSize(CGSize*, float*) {
  return eventNotHandledErr;
}

// A false answer becomes eventNotHandledErr in HandleEvent, which leaves the drag unclaimed. A
// subclass has to return true here to be marked as liking the drag.
Boolean TView::DragEnter(DragRef) {
  return false;
}

OSStatus TView::DragWithin(DragRef) {
  return noErr;
}

OSStatus TView::DragLeave(DragRef) {
  return noErr;
}

OSStatus TView::DragReceive(DragRef) {
  return dragNotAcceptedErr;
}

OSStatus TView::ProcessCommand(const HICommand&) {
  return eventNotHandledErr;
}

OSStatus TView::UpdateCommandStatus(const HICommand&) {
  return eventNotHandledErr;
}

// Adds a group of event types to the handler installed by the constructor, so the events arrive
// through the same ViewEventHandler. Without this call the drag, focus or text operations of a
// subclass are not reached, even when overridden.
OSStatus TView::ActivateInterface(Interface inInterface) {
  switch (inInterface) {
    case kDragAndDrop:
      return AddEventTypesToHandler(fHandler, CountOf(kDragEvents), kDragEvents);
    case kKeyboardFocus:
      return AddEventTypesToHandler(fHandler, CountOf(kFocusEvents), kFocusEvents);
    default:
      return noErr;
  }
}

void TView::PrintDebugInfo() {}

// Sets first and clears second, so a bit named in both arguments ends up clear. With flags 0x1,
// setting 0x6 and clearing 0x2 gives 0x7 and then 0x5.
void TView::ChangeAutoInvalidateFlags(UInt32 inSetThese, UInt32 inClearThese) {
  fAutoInvalidateFlags = (fAutoInvalidateFlags | inSetThese) & ~inClearThese;
}

void TView::InvalidateWhen(UInt32 inFlag) {
  if (fAutoInvalidateFlags & inFlag) Invalidate();
}

// Routes by event class first and by kind second, since kinds are numbered separately within each
// class and may coincide. The result goes straight back to the toolbox: eventNotHandledErr lets
// the next handler try, noErr ends the handling.
OSStatus TView::HandleEvent(EventHandlerCallRef, TCarbonEvent& inEvent) {
  const UInt32 eventClass = inEvent.GetClass();
  const UInt32 kind = inEvent.GetKind();
  if (eventClass == kEventClassTextInput) return TextInput(inEvent);
  if (eventClass == kEventClassCommand) {
    if (kind != kEventCommandProcess && kind != kEventCommandUpdateStatus) {
      return eventNotHandledErr;
    }
    HICommand command{};
    OSStatus status = inEvent.GetParameter(kEventParamDirectObject, &command);
    // Without the command there is nothing to decide on, so the operations are not called with an
    // empty one.
    if (status != noErr) return status;
    return kind == kEventCommandProcess ? ProcessCommand(command) : UpdateCommandStatus(command);
  }
  if (eventClass != kEventClassControl) return eventNotHandledErr;

  // A parameter that cannot be read keeps the zero or null it starts with.
  ControlPartCode part = kControlNoPart;
  RgnHandle region = nullptr;
  OSStatus status = noErr;
  switch (kind) {
    case kEventControlInitialize:
      inEvent.SetParameter(kEventParamControlFeatures, GetBehaviors());
      return noErr;

    case kEventControlDraw: {
      CGContextRef context = nullptr;
      // Either value may be absent, so a Draw override can see a null region or a null context.
      inEvent.GetParameter(kEventParamRgnHandle, &region);
      inEvent.GetParameter(kEventParamCGContextRef, typeCGContextRef, sizeof(context), &context);
      Draw(region, context);
      return noErr;
    }

    case kEventControlHitTest: {
      CGPoint where{0, 0};
      inEvent.GetParameter(kEventParamMouseLocation, &where);
      part = HitTest(where);
      inEvent.SetParameter(kEventParamControlPart, part);
      return noErr;
    }

    case kEventControlGetPartRegion:
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamControlRegion, &region);
      return GetRegion(part, region);

    // Both directions carry the same four parameters, so they are read once. For a get, the size
    // parameter is the buffer's capacity on the way in and the size of the data on the way out.
    case kEventControlGetData:
    case kEventControlSetData: {
      OSType tag = 0;
      void* buffer = nullptr;
      SInt32 size = 0;
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamControlDataTag, typeEnumeration, sizeof(tag), &tag);
      inEvent.GetParameter(kEventParamControlDataBuffer, typePtr, sizeof(buffer), &buffer);
      inEvent.GetParameter(kEventParamControlDataBufferSize, typeLongInteger, sizeof(size), &size);
      if (kind == kEventControlSetData) return SetData(tag, part, size, buffer);
      Size outSize = 0;
      status = GetData(tag, part, size, &outSize, buffer);
      // The size is written back only on success, so after an error the caller's event still holds
      // the capacity it sent. The value goes through SInt32 because typeLongInteger is 32 bits
      // wide while Size may be wider.
      if (status == noErr) {
        const SInt32 reported = static_cast<SInt32>(outSize);
        inEvent.SetParameter(kEventParamControlDataBufferSize, typeLongInteger, sizeof(reported),
                             &reported);
      }
      return status;
    }

    case kEventControlGetOptimalBounds: {
      CGSize size{0, 0};
      float baseline = 0;
      status = GetOptimalSize(&size, &baseline);
      if (status != noErr) return status;
      Rect bounds{};
      GetControlBounds(fViewRef, &bounds);
      // Only the size changes; the top left corner stays where the control is. For a control at
      // left 10 and top 20, an optimal size of 100.7 by 15.2 gives right 110 and bottom 35.
      bounds.bottom = static_cast<SInt16>(bounds.top + Truncated16(size.height));
      bounds.right = static_cast<SInt16>(bounds.left + Truncated16(size.width));
      const SInt16 offset = Truncated16(baseline);
      inEvent.SetParameter(kEventParamControlOptimalBounds, bounds);
      inEvent.SetParameter(kEventParamControlOptimalBaselineOffset, typeShortInteger,
                           sizeof(offset), &offset);
      return noErr;
    }

    case kEventControlBoundsChanged: {
      UInt32 attributes = 0;
      CGRect previous{};
      CGRect current{};
      inEvent.GetParameter(kEventParamAttributes, &attributes);
      inEvent.GetParameter(kEventParamOriginalBounds, &previous);
      inEvent.GetParameter(kEventParamCurrentBounds, &current);
      inEvent.GetParameter(kEventParamControlInvalRgn, &region);
      return BoundsChanged(attributes, previous, current, region);
    }

    case kEventControlTrack:
      // Track fills in part itself. If it succeeds without doing so, the event reports
      // kControlNoPart.
      status = Track(inEvent, &part);
      if (status == noErr) inEvent.SetParameter(kEventParamControlPart, part);
      return status;

    case kEventControlGetSizeConstraints: {
      CGSize minimum{0, 0};
      CGSize maximum{0, 0};
      status = GetSizeConstraints(&minimum, &maximum);
      if (status == noErr) {
        inEvent.SetParameter(kEventParamMinimumSize, minimum);
        inEvent.SetParameter(kEventParamMaximumSize, maximum);
      }
      return status;
    }

    case kEventControlHit: {
      UInt32 modifiers = 0;
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
      return ControlHit(part, modifiers);
    }

    case kEventControlHiliteChanged: {
      ControlPartCode previous = kControlNoPart;
      ControlPartCode current = kControlNoPart;
      inEvent.GetParameter(kEventParamControlPreviousPart, &previous);
      inEvent.GetParameter(kEventParamControlCurrentPart, &current);
      inEvent.GetParameter(kEventParamControlInvalRgn, &region);
      // The operation runs before the invalidation, so it can update its state before the redraw
      // that follows. The redraw is requested whatever status comes back, which matters because
      // the default operations answer eventNotHandledErr. The cases below follow the same order.
      status = HiliteChanged(previous, current, region);
      InvalidateWhen(kAutoInvalidateOnHilite);
      return status;
    }

    // Both kinds share one operation, which does not learn which of them came; an override can ask
    // IsActive.
    case kEventControlActivate:
    case kEventControlDeactivate:
      status = ActiveStateChanged();
      InvalidateWhen(kAutoInvalidateOnActivate);
      return status;

    case kEventControlValueFieldChanged:
      status = ValueChanged();
      InvalidateWhen(kAutoInvalidateOnValueChange);
      return status;

    case kEventControlTitleChanged:
      status = TitleChanged();
      InvalidateWhen(kAutoInvalidateOnTitleChange);
      return status;

    case kEventControlEnabledStateChanged:
      status = EnabledStateChanged();
      InvalidateWhen(kAutoInvalidateOnEnable);
      return status;

    case kEventControlSetFocusPart: {
      // Unlike the other cases this one gives up when the part is unreadable: the zero it would
      // keep is kControlNoPart, which reads as a request to drop the focus.
      status = inEvent.GetParameter(kEventParamControlPart, &part);
      if (status != noErr) return status;
      Boolean focusEverything = false;
      inEvent.GetParameter(kEventParamControlInvalRgn, &region);
      inEvent.GetParameter(kEventParamControlFocusEverything, &focusEverything);
      // The part that really took the focus goes back in the parameter that held the requested
      // one, and the two may differ.
      ControlPartCode actual = kControlNoPart;
      status = SetFocusPart(part, region, focusEverything, &actual);
      if (status == noErr) inEvent.SetParameter(kEventParamControlPart, actual);
      return status;
    }

    case kEventControlDragEnter: {
      DragRef drag = nullptr;
      inEvent.GetParameter(kEventParamDragRef, &drag);
      if (!DragEnter(drag)) return eventNotHandledErr;
      return inEvent.SetParameter(kEventParamControlLikesDrag, true);
    }

    case kEventControlDragWithin:
    case kEventControlDragLeave: {
      DragRef drag = nullptr;
      inEvent.GetParameter(kEventParamDragRef, &drag);
      // The operation's own status is dropped, and the toolbox sees noErr in both cases.
      if (kind == kEventControlDragWithin) {
        DragWithin(drag);
      } else {
        DragLeave(drag);
      }
      return noErr;
    }

    case kEventControlDragReceive: {
      DragRef drag = nullptr;
      inEvent.GetParameter(kEventParamDragRef, &drag);
      return DragReceive(drag);
    }

    default:
      return eventNotHandledErr;
  }
}

// The frame is in the parent view's coordinates, while Bounds is in the view's own. Use Bounds for
// drawing and hit testing, and Frame for placing the view.
CGRect TView::Frame() {
  CGRect frame{};
  HIViewGetFrame(fViewRef, &frame);
  return frame;
}

OSStatus TView::SetFrame(const CGRect& inFrame) {
  return HIViewSetFrame(fViewRef, &inFrame);
}

CGRect TView::Bounds() {
  CGRect bounds{};
  HIViewGetBounds(fViewRef, &bounds);
  return bounds;
}

OSStatus TView::Show() {
  return HIViewSetVisible(fViewRef, true);
}

OSStatus TView::Hide() {
  return HIViewSetVisible(fViewRef, false);
}

EventTargetRef TView::GetEventTarget() {
  return HIObjectGetEventTarget(fViewRef);
}

OSStatus TView::AddSubView(TView* inSubView) {
  // The null test has to come first, because the call below reads a field of inSubView.
  if (!inSubView) return paramErr;
  return HIViewAddSubview(fViewRef, inSubView->fViewRef);
}

OSStatus TView::RemoveFromSuperView() {
  return HIViewRemoveFromSuperview(fViewRef);
}

ControlPartCode TView::GetHilite() {
  return GetControlHilite(fViewRef);
}

SInt32 TView::GetValue() {
  return GetControl32BitValue(fViewRef);
}

void TView::SetValue(SInt32 inValue) {
  SetControl32BitValue(fViewRef, inValue);
}

SInt32 TView::GetMinimum() {
  return GetControl32BitMinimum(fViewRef);
}

void TView::SetMinimum(SInt32 inMinimum) {
  SetControl32BitMinimum(fViewRef, inMinimum);
}

SInt32 TView::GetMaximum() {
  return GetControl32BitMaximum(fViewRef);
}

void TView::SetMaximum(SInt32 inMaximum) {
  SetControl32BitMaximum(fViewRef, inMaximum);
}

WindowRef TView::GetOwner() {
  return GetControlOwner(fViewRef);
}

void TView::Hilite(ControlPartCode inPart) {
  HiliteControl(fViewRef, inPart);
}

// Only marks the view as needing display; the drawing comes later as a draw event. Several calls
// in a row are therefore cheap, and it can be used from inside other event operations.
OSStatus TView::Invalidate() {
  return HIViewSetNeedsDisplay(fViewRef, true);
}

Boolean TView::IsVisible() {
  return IsControlVisible(fViewRef);
}

Boolean TView::IsEnabled() {
  return IsControlEnabled(fViewRef);
}

Boolean TView::IsActive() {
  return IsControlActive(fViewRef);
}
