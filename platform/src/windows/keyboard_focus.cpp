// Keyboard focus: one control per window, moved by Tab in the order of the control tree.
#include "platform/hiobject.h"
#include "platform/text_view.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

namespace velto::platform {
namespace {

// The part the control says it focused when it handles the event itself, else 0.
ControlPartCode SendFocusPart(ControlRef control, ControlPartCode part) {
  EventRef event = MakeEvent(kEventClassControl, kEventControlSetFocusPart);
  SetParam(event, kEventParamDirectObject, typeControlRef, control);
  SetParam(event, kEventParamControlPart, typeControlPartCode, part);
  ControlPartCode answered = kControlNoPart;
  if (SendEventToEventTarget(event, control->target.get()) == noErr) {
    GetParam(event, kEventParamControlPart, typeControlPartCode, &answered);
  }
  ReleaseEvent(event);
  return answered;
}

bool CanFocusNow(ControlRef control) {
  return TakesFocus(control) && EffectivelyVisible(control) && EffectivelyActive(control) &&
         control->enabled;
}

void MoveFocus(WindowRef window, ControlRef control, ControlPartCode part) {
  ControlRef old = window->focus;
  if (old == control) return;
  window->focus = nullptr;
  if (old && IsLiveControl(old)) {
    MarkNeedsDisplay(old);
    old->focusPart = kControlNoPart;
    SendFocusPart(old, kControlNoPart);
  }
  if (!control || !IsLiveControl(control)) return;
  window->focus = control;
  MarkNeedsDisplay(control);
  if (control->text) control->text->SelectAll();
  // A view that answers the request itself decides its part; it sees none focused before.
  control->focusPart = kControlNoPart;
  const ControlPartCode answered = SendFocusPart(control, part);
  if (!IsLiveControl(control) || window->focus != control) return;
  control->focusPart = answered > 0    ? answered
                       : part > 0      ? part
                       : control->text ? ControlPartCode{kControlEditTextPart}
                                       : ControlPartCode{1};
}

OSStatus StepFocus(WindowRef window, bool forward) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  std::vector<ControlRef> candidates;
  WalkControls(window->root, [&](ControlRef control) {
    if (CanFocusNow(control)) candidates.push_back(control);
    return false;
  });
  if (candidates.empty()) {
    MoveFocus(window, nullptr, kControlNoPart);
    return noErr;
  }
  size_t next = forward ? 0 : candidates.size() - 1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i] != window->focus) continue;
    next = forward ? (i + 1) % candidates.size() : (i + candidates.size() - 1) % candidates.size();
    break;
  }
  MoveFocus(window, candidates[next], forward ? kControlFocusNextPart : kControlFocusPrevPart);
  return noErr;
}

}  // namespace

bool TakesFocus(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindEditUnicodeText:
    case kControlKindDataBrowser:
      return true;
    case kControlKindUserPane:
      return (control->features & kControlSupportsFocus) != 0;
    default:
      // Views of a registered class say so in their features.
      return (control->kind.signature == kControlKindSignatureHIObject ||
              control->kind.kind == kControlKindHITextView) &&
             (control->features & kControlSupportsFocus) != 0;
  }
}

}  // namespace velto::platform

using velto::platform::IsLiveControl;
using velto::platform::IsLiveWindow;

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlPartCode inPart) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!inControl || inPart == kControlNoPart) return ClearKeyboardFocus(inWindow);
  if (!IsLiveControl(inControl) || inControl->window != inWindow) return errUnknownControl;
  if (!velto::platform::CanFocusNow(inControl)) return errCouldntSetFocus;
  velto::platform::MoveFocus(inWindow, inControl, inPart);
  return noErr;
}

OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outControl) return paramErr;
  *outControl = inWindow->focus;
  return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef inWindow) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  velto::platform::MoveFocus(inWindow, nullptr, kControlNoPart);
  return noErr;
}

OSStatus AdvanceKeyboardFocus(WindowRef inWindow) {
  return velto::platform::StepFocus(inWindow, true);
}

OSStatus ReverseKeyboardFocus(WindowRef inWindow) {
  return velto::platform::StepFocus(inWindow, false);
}
