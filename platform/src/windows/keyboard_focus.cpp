// Keyboard focus: one control per window, moved by Tab in the order of the control tree.
#include "platform/hiobject.h"
#include "platform/menus.h"
#include "platform/text_view.h"
#include "platform/view_events.h"
#include "text_view/txn_object.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

namespace velto::platform {
namespace {

// What a control answers to a focus request: the part it took, or that it handled the
// request and refused (answered no part), or that it left the request to the platform.
struct FocusAnswer {
  bool handled = false;
  ControlPartCode part = kControlNoPart;
};

FocusAnswer SendFocusPart(ControlRef control, ControlPartCode part) {
  EventRef event = MakeEvent(kEventClassControl, kEventControlSetFocusPart);
  SetParam(event, kEventParamDirectObject, typeControlRef, control);
  SetParam(event, kEventParamControlPart, typeControlPartCode, part);
  if (FullKeyboardAccess()) {
    SetParam(event, kEventParamControlFocusEverything, typeBoolean, Boolean{true});
  }
  FocusAnswer answer;
  if (SendEventToEventTarget(event, control->target.get()) == noErr) {
    answer.handled = true;
    GetParam(event, kEventParamControlPart, typeControlPartCode, &answer.part);
  }
  ReleaseEvent(event);
  return answer;
}

// With full keyboard access the controls a person presses take the focus too; a view of a
// registered class says itself whether it takes the focus.
bool TakesFocusFromKeyboard(ControlRef control) {
  if (TakesFocus(control)) return true;
  if (!FullKeyboardAccess()) return false;
  return PressedControl(control) || control->kind.signature == kControlKindSignatureHIObject;
}

bool Focusable(ControlRef control) {
  return EffectivelyVisible(control) && EffectivelyActive(control) && control->enabled;
}

bool CanFocusNow(ControlRef control) {
  return TakesFocusFromKeyboard(control) && Focusable(control);
}

// Moves the focus; false when the control refused it (the window then has no focus).
bool MoveFocus(WindowRef window, ControlRef control, ControlPartCode part) {
  ControlRef old = window->focus;
  if (old == control) return true;
  window->focus = nullptr;
  if (old && IsLiveControl(old)) {
    MarkNeedsDisplay(old);
    old->focusPart = kControlNoPart;
    SendFocusPart(old, kControlNoPart);
  }
  if (!control || !IsLiveControl(control)) return true;
  window->focus = control;
  MarkNeedsDisplay(control);
  if (control->text) control->text->SelectAll();
  // A view that answers the request itself decides its part; it sees none focused before.
  control->focusPart = kControlNoPart;
  const FocusAnswer answer = SendFocusPart(control, part);
  if (!IsLiveControl(control) || window->focus != control) return false;
  if (answer.handled && answer.part == kControlNoPart && part < 0) {
    // Navigated into, the view said no (a link without full keyboard access).
    window->focus = nullptr;
    return false;
  }
  control->focusPart = answer.part > 0 ? answer.part
                       : part > 0      ? part
                       : control->text ? ControlPartCode{kControlEditTextPart}
                                       : ControlPartCode{1};
  return true;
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
  const size_t count = candidates.size();
  size_t next = forward ? 0 : count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (candidates[i] != window->focus) continue;
    next = forward ? (i + 1) % count : (i + count - 1) % count;
    break;
  }
  // A control that refuses is passed over; each one is asked once.
  for (size_t tried = 0; tried < count && IsLiveWindow(window); ++tried) {
    ControlRef candidate = candidates[(forward ? next + tried : next + count - tried) % count];
    if (!IsLiveControl(candidate)) continue;
    if (MoveFocus(window, candidate, forward ? kControlFocusNextPart : kControlFocusPrevPart)) {
      break;
    }
  }
  return noErr;
}

}  // namespace

bool PressedControl(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindPushButton:
    case kControlKindCheckBox:
    case kControlKindRadioButton:
    case kControlKindPopupButton:
    case kControlKindBevelButton:
    case kControlKindSlider:
    case kControlKindTabs:
      return true;
    default:
      return false;
  }
}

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

bool TakesText(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindEditUnicodeText:
      return control->text.has_value();
    case kControlKindHITextView:
      return IsLiveTXNObject(control->textObject) && !control->textObject->ReadOnly();
    case kControlKindUserPane:
      return control->paneProcs.count(kControlUserPaneKeyDownProcTag) &&
             (control->features & kControlSupportsFocus);
    default:
      return false;
  }
}

void FocusFirstTextIn(ControlRef shown) {
  WindowRef window = shown->window;
  if (!IsLiveWindow(window) || !window->visible || IsLiveControl(window->focus)) return;
  if (!EffectivelyVisible(shown)) return;
  ControlRef first = nullptr;
  WalkControls(shown, [&](ControlRef control) {
    if (!TakesText(control) || !CanFocusNow(control)) return false;
    first = control;
    return true;
  });
  if (first) MoveFocus(window, first, kControlFocusNextPart);
}

}  // namespace velto::platform

using velto::platform::IsLiveControl;
using velto::platform::IsLiveWindow;

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlPartCode inPart) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!inControl || inPart == kControlNoPart) return ClearKeyboardFocus(inWindow);
  if (!IsLiveControl(inControl) || inControl->window != inWindow) return errUnknownControl;
  if (!velto::platform::CanFocusNow(inControl)) return errCouldntSetFocus;
  return velto::platform::MoveFocus(inWindow, inControl, inPart) ? OSStatus{noErr}
                                                                 : OSStatus{errCouldntSetFocus};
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
