// A click on a control: hilite while tracking, the control's own reaction, then the hit event,
// a value-changed event when the value moved and a command event when it carries a command id.
// Any handler may dispose of the control or its window, so each step checks it is still there.
#include "platform/menus.h"
#include "windows/window_internal.h"

#include <algorithm>

namespace velto::platform {
namespace {

// Scroll bars accept just their five parts. Tabs use the tab number as the part, so the limit is
// the control's maximum: with 3 tabs, part 4 is refused.
bool ValidPart(ControlRef control, ControlPartCode part) {
  switch (control->kind.kind) {
    case kControlKindScrollBar:
      return part == kControlUpButtonPart || part == kControlDownButtonPart ||
             part == kControlPageUpPart || part == kControlPageDownPart ||
             part == kControlIndicatorPart;
    case kControlKindTabs:
      return part >= 1 && part <= control->maximum;
    default:
      return part > 0 && part < kControlInactivePart;
  }
}

// The value the click leaves; the current value when the click does not change it.
SInt32 ValueAfterClick(ControlRef control, ControlPartCode part, const SInt32* dragTo) {
  const SInt32 value = control->value;
  switch (control->kind.kind) {
    case kControlKindCheckBox:
      // Any value other than 0 toggles to 0, so a mixed box (2) becomes unchecked, not checked.
      return control->autoToggle ? (value == 0 ? 1 : 0) : value;
    case kControlKindRadioButton:
      return control->autoToggle ? 1 : value;
    case kControlKindSlider:
    case kControlKindPopupButton:  // dragTo: the menu item chosen
      return dragTo ? *dragTo : value;
    case kControlKindScrollBar: {
      // A view size of 0 or less would make page clicks stand still or run backwards, so a page is
      // at least 1.
      const SInt32 page = std::max<SInt32>(1, control->viewSize);
      switch (part) {
        case kControlUpButtonPart:
          return value > control->minimum ? value - 1 : value;
        case kControlDownButtonPart:
          return value < control->maximum ? value + 1 : value;
        case kControlPageUpPart:
          // The step is cut to the distance left: value 3, minimum 0 and page 10 moves by 3 to 0.
          // The distance is taken in 64 bits because value minus minimum can exceed 32 bits when
          // the minimum is very negative.
          return static_cast<SInt32>(value -
                                     std::min<SInt64>(page, SInt64{value} - control->minimum));
        case kControlPageDownPart:
          return static_cast<SInt32>(value +
                                     std::min<SInt64>(page, SInt64{control->maximum} - value));
        default:
          return dragTo ? *dragTo : value;
      }
    }
    case kControlKindTabs:
      return part;
    default:
      return value;
  }
}

// Text fields and lists are clicked into, not pressed: they send no command.
bool SendsCommands(ControlRef control) {
  return control->kind.kind != kControlKindEditUnicodeText &&
         control->kind.kind != kControlKindDataBrowser;
}

// Does not touch the control after the send, since a handler may have disposed of it; the event is
// released either way.
void SendHit(ControlRef control, ControlPartCode part, UInt32 modifiers) {
  EventRef event = MakeEvent(kEventClassControl, kEventControlHit);
  SetParam(event, kEventParamDirectObject, typeControlRef, control);
  SetParam(event, kEventParamControlPart, typeControlPartCode, part);
  SetParam(event, kEventParamKeyModifiers, typeUInt32, modifiers);
  SendEventToEventTarget(event, control->target.get());
  ReleaseEvent(event);
}

void SendCommand(ControlRef control, UInt32 modifiers) {
  // The extended struct is sent under typeHICommand, so a handler may read it as a plain
  // HICommand; that works only while both have the same size.
  static_assert(sizeof(HICommandExtended) == sizeof(HICommand));
  HICommandExtended command{};
  // Tells handlers that source holds a control, not one of the union's other members.
  command.attributes = kHICommandFromControl;
  command.commandID = control->commandID;
  command.source.control = control;
  EventRef event = MakeEvent(kEventClassCommand, kEventCommandProcess);
  SetParam(event, kEventParamDirectObject, typeHICommand, command);
  SetParam(event, kEventParamKeyModifiers, typeUInt32, modifiers);
  SendEventToEventTarget(event, control->target.get());
  ReleaseEvent(event);
}

}  // namespace

// The part assumed when a click names none. For tabs it is the current tab; with no tab chosen the
// result is kControlNoPart, which BeginTrackClick then rejects as invalid.
ControlPartCode MainPart(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindPushButton:
      return kControlButtonPart;
    case kControlKindCheckBox:
      return kControlCheckBoxPart;
    case kControlKindRadioButton:
      return kControlRadioButtonPart;
    case kControlKindSlider:
    case kControlKindScrollBar:
      return kControlIndicatorPart;
    case kControlKindEditUnicodeText:
      return kControlEditTextPart;
    case kControlKindDataBrowser:
      return kControlListBoxPart;
    case kControlKindPopupButton:
      return kControlMenuPart;
    case kControlKindTabs:
      return control->value > 0 ? static_cast<ControlPartCode>(control->value)
                                : ControlPartCode{kControlNoPart};
    default:
      return 1;
  }
}

// First half of a click: checks the control, settles the part and hilites it. part is both input
// and output. A control that does not track gives noErr with kControlNoPart, so callers must test
// the part as well as the status.
OSStatus BeginTrackClick(ControlRef control, ControlPartCode* part) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!EffectivelyVisible(control) || !EffectivelyActive(control) || !IsControlEnabled(control)) {
    return errControlHiddenOrDisabled;
  }
  if (!control->tracks) {
    *part = kControlNoPart;
    return noErr;
  }
  if (*part == kControlNoPart) *part = MainPart(control);
  if (!ValidPart(control, *part)) return errInvalidPartCode;
  HiliteControl(control, *part);
  return noErr;
}

// Second half of a click: removes the hilite, then handles focus, value, hit and command in that
// order. If the control disappears on the way, the result is still noErr, but outPart stays
// kControlNoPart.
OSStatus EndTrackClick(ControlRef control, ControlPartCode part, UInt32 modifiers,
                       ControlPartCode* outPart, const SInt32* dragTo, const Point* paneWhere) {
  if (outPart) *outPart = kControlNoPart;
  if (!IsLiveControl(control) || part == kControlNoPart) return noErr;
  WindowRef window = control->window;
  HiliteControl(control, kControlNoPart);
  if (!IsLiveControl(control)) return noErr;

  if (UserPaneTracks(control)) {
    // The pane's own tracking takes the focus and the click.
    UserPaneTrack(control, paneWhere);
    if (!IsLiveControl(control)) return noErr;
  } else if (control->features & kControlGetsFocusOnClick) {
    SetKeyboardFocus(window, control, part);
    if (!IsLiveControl(control)) return noErr;
  }
  // The group is looked up before the value changes, because a handler run by that change may
  // dispose of the button, after which its parent could no longer be read. Only a direct parent
  // counts.
  ControlRef group = control->kind.kind == kControlKindRadioButton && control->parent &&
                             control->parent->kind.kind == kControlKindRadioGroup
                         ? control->parent
                         : nullptr;
  const SInt32 groupBefore = group ? group->value : 0;
  UserSetValue(control, ValueAfterClick(control, part, dragTo));
  // The group is checked by itself, not through the button: it can outlive the button and is still
  // owed its event. A click on the button already chosen leaves the group's value alone and sends
  // nothing.
  if (group && IsLiveControl(group) && group->value != groupBefore) {
    SendSimpleEvent(group->target.get(), kEventClassControl, kEventControlValueFieldChanged,
                    kEventParamDirectObject, typeControlRef, group);
  }
  if (!IsLiveControl(control)) return noErr;
  SendHit(control, part, modifiers);
  if (!IsLiveControl(control)) return noErr;
  // An id of 0 means the control has no command.
  if (control->commandID != 0 && SendsCommands(control)) SendCommand(control, modifiers);
  if (outPart) *outPart = part;
  return noErr;
}

OSStatus TrackClick(ControlRef control, ControlPartCode part, UInt32 modifiers,
                    ControlPartCode* outPart, const SInt32* dragTo) {
  if (outPart) *outPart = kControlNoPart;
  OSStatus status = BeginTrackClick(control, &part);
  if (status != noErr || part == kControlNoPart) return status;
  // Hiliting in BeginTrackClick may already have led to the control's disposal.
  if (!IsLiveControl(control)) return noErr;
  return EndTrackClick(control, part, modifiers, outPart, dragTo, nullptr);
}

}  // namespace velto::platform

OSStatus HIViewSimulateClick(HIViewRef view, ControlPartCode part, UInt32 modifiers,
                             ControlPartCode* outPartClicked) {
  // No drag target is given, so a slider or a scroll bar's indicator keeps its value, though the
  // hit event is still sent.
  return velto::platform::TrackClick(view, part, modifiers, outPartClicked, nullptr);
}
