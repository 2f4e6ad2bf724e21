// The text view and the user pane's procedures. A text view owns its text object; a user pane
// calls the procedures a client gave it for drawing, tracking, keys, focus and activation.
#include "events/event_internal.h"
#include "input/text_hit.h"
#include "platform/scroll_view.h"
#include "platform/testing/display_list.h"
#include "text_view/txn_object.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velto::platform {
namespace {

// SetUserPaneProc stores procedures for these tags and answers false for others, leaving them to
// its caller.
constexpr ResType kPaneTags[] = {
    kControlUserPaneDrawProcTag,     kControlUserPaneHitTestProcTag,
    kControlUserPaneTrackingProcTag, kControlUserPaneIdleProcTag,
    kControlUserPaneKeyDownProcTag,  kControlUserPaneActivateProcTag,
    kControlUserPaneFocusProcTag,    kControlUserPaneBackgroundProcTag,
};

// Proc must be the type that belongs to the tag: the map holds plain pointers, so the cast is
// unchecked. The result is null when the client installed nothing, and also when it installed a
// null procedure.
template <typename Proc>
Proc PaneProc(ControlRef control, ResType tag) {
  auto found = control->paneProcs.find(tag);
  return found == control->paneProcs.end() ? nullptr : reinterpret_cast<Proc>(found->second);
}

// The scroll view around the text view scrolls the laid-out text: as wide as the view, as
// high as its lines (between the insets above and below), a line at a time.
OSStatus AnswerScrollView(ControlRef view, EventRef event) {
  if (GetEventKind(event) == kEventScrollableScrollTo) {
    HIPoint origin{};
    if (GetParam(event, kEventParamOrigin, typeHIPoint, &origin) != noErr) return paramErr;
    // Scrolling moves the view's bounds origin and leaves its frame alone; the same origin is
    // reported back by the get-info answer below.
    HIViewSetBoundsOrigin(view, origin.x, origin.y);
    return noErr;
  }
  if (GetEventKind(event) != kEventScrollableGetInfo) return eventNotHandledErr;
  const std::optional<input::TextPlacement> placement = input::PlacementOf(view);
  if (!placement) return eventNotHandledErr;
  // The lines are broken afresh for each request, so the image height follows both the current
  // text and the current wrap width.
  const std::vector<TextLine> lines = BreakLines(placement->shown, 0, placement->shown.size(),
                                                 placement->font, placement->wrapWidth);
  const SInt32 lineHeight = LineHeight(placement->font);
  const Rect& f = view->frame;
  const HISize viewSize{CGFloat(f.right - f.left), CGFloat(f.bottom - f.top)};
  // Ten lines with a line height of 14 make an image 140 high plus the two insets. The width
  // equals the view's, so there is nothing to scroll sideways.
  const HISize imageSize{viewSize.width,
                         CGFloat(SInt32(lines.size()) * lineHeight + 2 * input::kTextViewInset)};
  SetParam(event, kEventParamImageSize, typeHISize, imageSize);
  SetParam(event, kEventParamViewSize, typeHISize, viewSize);
  SetParam(event, kEventParamLineSize, typeHISize,
           HISize{CGFloat(lineHeight), CGFloat(lineHeight)});
  SetParam(event, kEventParamOrigin, typeHIPoint, view->boundsOrigin);
  return noErr;
}

OSStatus TextViewHandler(ControlRef view, EventRef event) {
  if (GetEventClass(event) == kEventClassScrollable) return AnswerScrollView(view, event);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  TXNObject object = view->textObject;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      CGContextRef context = nullptr;
      if (GetParam(event, kEventParamCGContextRef, typeCGContextRef, &context) != noErr) {
        return eventNotHandledErr;
      }
      // TXNDraw takes no context argument and asks CurrentDrawing for it, so this object must be
      // alive around the call.
      CurrentDrawing drawing(context);
      const Rect& f = view->frame;
      // The frame is set again at each draw, in the view's own coordinates, so the text object
      // follows a resized view. A view frame with top 10, left 20, bottom 60 and right 220 becomes
      // 0, 0, 50, 200.
      TXNSetFrameBounds(object, 0, 0, f.bottom - f.top, f.right - f.left, 1);
      TXNDraw(object, nullptr);
      return noErr;
    }
    case kEventControlSetFocusPart: {
      ControlPartCode part = kControlNoPart;
      // When the event carries no part, the variable keeps kControlNoPart and the text loses the
      // focus.
      GetParam(event, kEventParamControlPart, typeControlPartCode, &part);
      TXNFocus(object, part != kControlNoPart);
      // The focus is noted but the event stays unanswered, so this handler does not claim a part
      // and MoveFocus can choose one itself.
      return eventNotHandledErr;
    }
    default:
      return eventNotHandledErr;
  }
}

}  // namespace

// The result says whether the tag was a user pane procedure at all, and status is written only
// when it is true. The data is the address of a procedure pointer, hence the size check against a
// pointer.
bool SetUserPaneProc(ControlRef control, ResType tag, Size size, const void* data,
                     OSStatus* status) {
  if (control->kind.kind != kControlKindUserPane) return false;
  if (std::find(std::begin(kPaneTags), std::end(kPaneTags), tag) == std::end(kPaneTags)) {
    return false;
  }
  void* proc = nullptr;
  if (size != static_cast<Size>(sizeof(proc))) {
    *status = errDataSizeMismatch;
  } else if (!data) {
    *status = paramErr;
  } else {
    // Copying the bytes avoids assuming that the client's data is aligned for a pointer.
    std::memcpy(&proc, data, sizeof(proc));
    control->paneProcs[tag] = proc;
    *status = noErr;
  }
  return true;
}

// An event whose procedure is not installed is reported as unhandled, so a pane behaves as if it
// had no handler for it.
OSStatus UserPaneStandardHandler(ControlRef control, EventRef event) {
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      auto draw = PaneProc<ControlUserPaneDrawProcPtr>(control, kControlUserPaneDrawProcTag);
      CGContextRef context = nullptr;
      if (!draw || GetParam(event, kEventParamCGContextRef, typeCGContextRef, &context) != noErr) {
        return eventNotHandledErr;
      }
      CurrentDrawing drawing(context);
      draw(control, kControlNoPart);
      return noErr;
    }
    case kEventControlSetFocusPart: {
      auto focus = PaneProc<ControlUserPaneFocusProcPtr>(control, kControlUserPaneFocusProcTag);
      if (!focus) return eventNotHandledErr;
      ControlPartCode part = kControlNoPart;
      GetParam(event, kEventParamControlPart, typeControlPartCode, &part);
      const ControlPartCode now = focus(control, part);
      // The part the procedure returns goes back in the event, where SendFocusPart reads it.
      // During Tab navigation, a returned kControlNoPart makes MoveFocus drop the focus and
      // StepFocus try the next control.
      SetParam(event, kEventParamControlPart, typeControlPartCode, now);
      return noErr;
    }
    case kEventControlActivate:
    case kEventControlDeactivate: {
      auto activate =
          PaneProc<ControlUserPaneActivateProcPtr>(control, kControlUserPaneActivateProcTag);
      if (!activate) return eventNotHandledErr;
      activate(control, GetEventKind(event) == kEventControlActivate);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

bool UserPaneTracks(ControlRef control) {
  return control->kind.kind == kControlKindUserPane &&
         PaneProc<ControlUserPaneTrackingProcPtr>(control, kControlUserPaneTrackingProcTag);
}

// UserPaneTracks must hold for the control first, because the procedure is called without a null
// test.
void UserPaneTrack(ControlRef control, const Point* where) {
  auto track = PaneProc<ControlUserPaneTrackingProcPtr>(control, kControlUserPaneTrackingProcTag);
  const Rect& f = control->frame;
  // Without a point, tracking starts at the middle of the frame: top 10, bottom 30, left 0 and
  // right 100 give v 20 and h 50. Point takes the vertical value first.
  const Point inside = where ? *where
                             : Point{static_cast<SInt16>((f.top + f.bottom) / 2),
                                     static_cast<SInt16>((f.left + f.right) / 2)};
  track(control, inside, nullptr);
}

// This is the precondition of PaneOrTextViewKey, which calls a pane's key procedure without
// testing that there is one.
bool OwnsItsKeys(ControlRef control) {
  if (control->kind.kind == kControlKindHITextView) return control->textObject != nullptr;
  return control->kind.kind == kControlKindUserPane &&
         PaneProc<ControlUserPaneKeyDownProcPtr>(control, kControlUserPaneKeyDownProcTag);
}

OSStatus PaneOrTextViewKey(ControlRef control, SInt16 keyCode, SInt16 charCode,
                           EventModifiers modifiers) {
  if (control->kind.kind == kControlKindHITextView) {
    OSStatus status = TXNTypeKey(control->textObject, charCode, CurrentKeyText(), modifiers);
    // A noErr result means the key was handled, not that the text changed, so moving the insertion
    // point also repaints the view.
    if (status == noErr) TextViewTextChanged(control->textObject);
    return status;
  }
  // A pane's key procedure sees no command keys: its handlers had their chance at those.
  if (modifiers & cmdKey) return eventNotHandledErr;
  auto key = PaneProc<ControlUserPaneKeyDownProcPtr>(control, kControlUserPaneKeyDownProcTag);
  key(control, keyCode, charCode, static_cast<SInt16>(modifiers));
  // The key procedure is client code and may have disposed of the control, so it is checked again
  // before being marked.
  if (IsLiveControl(control)) velto::platform::MarkNeedsDisplay(control);
  return noErr;
}

void TextViewTextChanged(TXNObject object) {
  ControlRef view = object->view;
  if (!IsLiveControl(view)) return;
  MarkNeedsDisplay(view);
  // The scroll view asks again for the image, so its thumb follows the text.
  ControlRef scrollView = view->parent;
  if (!IsLiveControl(scrollView) || scrollView->kind.kind != kControlKindHIScrollView) return;
  EventRef event = MakeEvent(kEventClassScrollable, kEventScrollableInfoChanged);
  SendEventToEventTarget(event, scrollView->target.get());
  ReleaseEvent(event);
}

void DisposeTextViewObject(ControlRef control) {
  if (control->textObject) TXNDeleteObject(control->textObject);
  // Clearing the pointer makes a second call do nothing and makes OwnsItsKeys answer false.
  control->textObject = nullptr;
}

}  // namespace velto::platform

OSStatus HITextViewCreate(const HIRect* inBoundsRect, OptionBits, TXNFrameOptions options,
                          HIViewRef* outTextView) {
  if (!outTextView) return paramErr;
  ControlRef view =
      velto::platform::NewDetachedView(kControlKindSignatureStandard, kControlKindHITextView);
  // TakesFocus reads kControlSupportsFocus for this kind of view; without it the view would be
  // skipped by Tab and refused by SetKeyboardFocus.
  view->features = kControlSupportsFocus | kControlGetsFocusOnClick;
  view->textObject = velto::platform::NewTXNObject(options);
  // The link back from the object lets TextViewTextChanged find the view to repaint when the text
  // is changed through the object.
  view->textObject->view = view;
  view->kindHandler = velto::platform::TextViewHandler;
  if (inBoundsRect) HIViewSetFrame(view, inBoundsRect);
  *outTextView = view;
  return noErr;
}

TXNObject HITextViewGetTXNObject(HIViewRef inTextView) {
  if (!velto::platform::IsLiveControl(inTextView) ||
      inTextView->kind.kind != kControlKindHITextView) {
    return nullptr;
  }
  return inTextView->textObject;
}

ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param title,
                      Boolean visible, SInt16 initialValue, SInt16 minimumValue,
                      SInt16 maximumValue, SInt16 procID, SInt32 controlReference) {
  if (procID != kControlUserPaneProc) return nullptr;
  ControlRef pane = nullptr;
  // The initial value serves twice: here it gives the pane its feature bits, and below it is
  // stored as the control's value.
  if (CreateUserPaneControl(owningWindow, boundsRect, static_cast<UInt16>(initialValue), &pane) !=
      noErr) {
    return nullptr;
  }
  (void)title;
  pane->minimum = minimumValue;
  pane->maximum = maximumValue;
  pane->value = initialValue;
  // Going through intptr_t keeps the sign when pointers are wider than 32 bits, so a reference of
  // -1 is still -1 when read back.
  pane->reference = reinterpret_cast<SRefCon>(static_cast<intptr_t>(controlReference));
  if (!visible) pane->visible = false;
  return pane;
}
