// The simulated user's clicks, keys, pastes and closes, and the agent of the modal loop.
#include "controls/application_text.h"
#include "controls/cf_text.h"
#include "input/input_internal.h"
#include "input/part_geometry.h"
#include "platform/menus.h"
#include "platform/testing/user.h"
#include "windows/window_internal.h"

#include <memory>

namespace velto::platform::testing {
namespace {

// Liveness comes first because the window is read from the control itself.
OSStatus CheckClickable(ControlRef control) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!IsWindowVisible(control->window)) return errControlHiddenOrDisabled;
  return noErr;
}

// A press on the part and its release, as the pointer would make them over the control.
OSStatus Track(ControlRef control, ControlPartCode part, const SInt32* dragTo) {
  OSStatus status = CheckClickable(control);
  if (status != noErr) return status;
  if (!control->tracks) return kPlatformNotClickableErr;
  status = input::PressControl(control, part, nullptr, 0, dragTo);
  // A press that leaves no tracking under way has already run its course, so there is nothing to
  // release.
  if (status != noErr || !input::IsTracking()) return status;
  return input::Release(nullptr, 0);
}

// A release that found nothing to end (the press only closed a menu) is no failure.
OSStatus Released(OSStatus status) {
  return status == eventNotHandledErr ? noErr : status;
}

}  // namespace

OSStatus Click(ControlRef control) {
  return Track(control, kControlNoPart, nullptr);
}

OSStatus ClickPart(ControlRef control, ControlPartCode part) {
  if (part == kControlNoPart) return errInvalidPartCode;
  return Track(control, part, nullptr);
}

OSStatus DragThumb(ControlRef control, SInt32 value) {
  // A control that is not live skips the kind test, since its fields must not be read; Track then
  // reports errUnknownControl.
  if (IsLiveControl(control) && control->kind.kind != kControlKindSlider &&
      control->kind.kind != kControlKindScrollBar) {
    return errInvalidPartCode;
  }
  // The wanted value travels with the press by address, and Track finishes with it before `value`
  // goes out of scope.
  return Track(control, kControlIndicatorPart, &value);
}

OSStatus ClickAt(WindowRef window, Point where, EventModifiers modifiers) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (!IsWindowVisible(window)) return errControlHiddenOrDisabled;
  OSStatus status = input::PointerDown(window, where, modifiers, 1);
  if (status != noErr) return status;
  return Released(input::PointerUp(window, where, modifiers));
}

OSStatus DragFrom(WindowRef window, Point from, Point to, EventModifiers modifiers) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (!IsWindowVisible(window)) return errControlHiddenOrDisabled;
  OSStatus status = input::PointerDown(window, from, modifiers, 1);
  if (status != noErr) return status;
  // A few steps on the way, as a hand moves.
  constexpr int kSteps = 4;
  // Handlers run during each move and may close the window, so it is checked again before every
  // step.
  for (int step = 1; step < kSteps && IsLiveWindow(window); ++step) {
    // With from.v 10 and to.v 50 the steps land on 20, 30 and 40; the move to the end point itself
    // follows the loop.
    const Point along{SInt16(from.v + (to.v - from.v) * step / kSteps),
                      SInt16(from.h + (to.h - from.h) * step / kSteps)};
    input::PointerMoved(window, along, modifiers);
  }
  // A drag that made its window go away did its work, so it counts as success and no release is
  // sent.
  if (!IsLiveWindow(window)) return noErr;
  input::PointerMoved(window, to, modifiers);
  return Released(input::PointerUp(window, to, modifiers));
}

PointerShape PointerShapeAt(WindowRef window, Point where) {
  switch (input::CursorAt(window, where)) {
    case input::Cursor::kIBeam:
      return PointerShape::kIBeam;
    case input::Cursor::kPointingHand:
      return PointerShape::kPointingHand;
    default:
      return PointerShape::kArrow;
  }
}

// An empty result means that the window has no open menu.
std::optional<OpenMenuInfo> OpenMenuIn(WindowRef window) {
  std::optional<input::OpenMenu> menu = input::OpenMenuOf(window);
  if (!menu) return std::nullopt;
  return OpenMenuInfo{menu->popup, menu->bounds, menu->highlighted, input::kMenuItemHeight};
}

OSStatus PressKey(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers) {
  return input::KeyDown(window, keyCode, charCode, modifiers);
}

OSStatus Type(WindowRef window, std::string_view utf8) {
  const std::u16string text = FromUTF8(utf8);
  // Text that converts to nothing although bytes were given is refused, while a truly empty string
  // goes on as an empty commit.
  if (text.empty() && !utf8.empty()) return paramErr;
  return input::CommitText(window, text);
}

// Pastes the way a user does, by filling the clipboard and pressing Command-V, so the window's own
// key handling is exercised. The earlier clipboard content is replaced and not restored. Text that
// cannot be converted is refused before the clipboard is touched.
OSStatus Paste(WindowRef window, std::string_view utf8) {
  const std::u16string text = FromUTF8(utf8);
  if (text.empty() && !utf8.empty()) return paramErr;
  WriteClipboard(text);
  constexpr UInt16 kKeyV = 9;
  return PressKey(window, kKeyV, 'v', cmdKey);
}

OSStatus ChooseMenuItem(ControlRef popup, UInt16 index) {
  OSStatus status = CheckClickable(popup);
  if (status != noErr) return status;
  MenuRef menu = GetControlPopupMenuHandle(popup);
  if (!menu) return errInvalidPartCode;
  // The index is checked before the press, so a missing item or a separator returns paramErr
  // without opening the menu.
  MenuItemAttributes attributes = 0;
  if (GetMenuItemAttributes(menu, index, &attributes) != noErr ||
      (attributes & kMenuItemAttrSeparator)) {
    return paramErr;
  }
  // The button opens its menu, and the item is picked from it.
  const Rect r = input::ContentRect(popup);
  const Point centre{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
  status = input::PressControl(popup, kControlNoPart, &centre, 0);
  if (status != noErr) return status;
  // The status of this release is dropped; the caller gets the result of the choice that follows.
  input::Release(&centre, 0);
  return input::ChooseOpenMenuItem(index);
}

OSStatus ScrollTo(ControlRef view, CGPoint origin) {
  return ScrollViewScrollTo(view, origin);
}

// Sends the close event to the window's own target instead of disposing of the window, so what
// happens next is up to the handlers.
OSStatus Close(WindowRef window) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  return SendSimpleEvent(window->target.get(), kEventClassWindow, kEventWindowClose,
                         kEventParamDirectObject, typeWindowRef, window);
}

void SetAgent(std::function<bool()> agent) {
  // The full qualification matters: a plain SetAgent here would find this same function and
  // recurse without end.
  velto::platform::SetAgent(std::move(agent));
}

// Installs an agent that runs one action per call, in order, and returns false once all have run.
// An empty list gives an agent that returns false from the first call.
void SetScript(std::vector<std::function<void()>> actions) {
  // std::function may copy the agent, so the list and the position are held by shared pointers;
  // every copy then advances the same script.
  auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(actions));
  auto next = std::make_shared<size_t>(0);
  velto::platform::SetAgent([remaining, next] {
    if (*next >= remaining->size()) return false;
    // The position moves on before the action runs, so an action that causes the agent to be
    // called again gets the next step and not itself. The action is a local copy, which stays
    // alive even if it installs another agent.
    auto action = (*remaining)[(*next)++];
    action();
    return true;
  });
}

}  // namespace velto::platform::testing
