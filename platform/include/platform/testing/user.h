// The simulated user: input goes through the same event paths a person's would.
#pragma once

#include "platform/controls.h"
#include "platform/windows.h"

#include <functional>
#include <optional>
#include <string_view>

namespace velto::platform::testing {

// Virtual key codes of the keys tests press by name.
enum : UInt16 {
  kKeyReturn = 36,
  kKeyTab = 48,
  kKeyDelete = 51,
  kKeyEscape = 53,
  kKeyEnter = 76,
  kKeyLeftArrow = 123,
  kKeyRightArrow = 124,
  kKeyDownArrow = 125,
  kKeyUpArrow = 126,
};

// The control does not react to clicks (static text, separator, group box, ...).
inline constexpr OSStatus kPlatformNotClickableErr = -29002;

// A click on the control's main part. The window must be shown and the control visible,
// active and enabled (else errControlHiddenOrDisabled).
OSStatus Click(ControlRef control);
// A click on one part: scroll bar arrows and pages, a tab (1-based).
OSStatus ClickPart(ControlRef control, ControlPartCode part);
// Drags a slider's or scroll bar's thumb to a value.
OSStatus DragThumb(ControlRef control, SInt32 value);

// The pointer at a point of the window's content (0,0 is its top-left corner): a press and a
// release there, as a person's click, or a press, moves along the way and a release at the end,
// as a drag. They go through the same hit test and tracking as the screen's pointer; noErr when
// something took the press, eventNotHandledErr when nothing under it reacts.
OSStatus ClickAt(WindowRef window, Point where, EventModifiers modifiers = 0);
OSStatus DragFrom(WindowRef window, Point from, Point to, EventModifiers modifiers = 0);
// The pointer's shape over a point of the content.
enum class PointerShape { kArrow, kIBeam, kPointingHand };
PointerShape PointerShapeAt(WindowRef window, Point where);

// The pop-up menu open in the window: its button, where it lies in the content, the item the
// pointer or the arrow keys highlight (1-based, 0 none) and the height of each item.
struct OpenMenuInfo {
  ControlRef popup = nullptr;
  Rect bounds{};
  UInt16 highlighted = 0;
  SInt16 itemHeight = 0;
};
std::optional<OpenMenuInfo> OpenMenuIn(WindowRef window);

// One key: a raw key-down event to the focused control (else the window), then up its chain
// to the window and the application, whose default handling runs when everyone passed it on.
// Answers noErr when someone took the key, eventNotHandledErr when nobody did.
OSStatus PressKey(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers = 0);
// Each character of the UTF-8 text as one key; returns the first status that is not noErr.
OSStatus Type(WindowRef window, std::string_view utf8);
// Puts the text on the clipboard and presses command-V.
OSStatus Paste(WindowRef window, std::string_view utf8);
// Chooses a pop-up button's or bevel button's menu item (1-based) as a click on the button
// and a pick from its menu would; a separator or an item beyond the menu is paramErr.
OSStatus ChooseMenuItem(ControlRef popup, UInt16 index);
// Scrolls a scroll view (kept within its subview's image) or a scrollable view itself (the
// origin as given) to an origin.
OSStatus ScrollTo(ControlRef view, CGPoint origin);
// The close box: a window-close event to the window.
OSStatus Close(WindowRef window);

// The modal loop calls the agent whenever its queue is empty: the agent performs the next
// action and returns true, or returns false when there is nothing more to do.
void SetAgent(std::function<bool()> agent);
// An agent that performs the actions in order, one per call.
void SetScript(std::vector<std::function<void()>> actions);

}  // namespace velto::platform::testing
