// The neutral entry points of a person's input: the simulated user and the display both come
// in here, so a pointer or a key takes one path whoever produced it. Points are in the window's
// content coordinates (0,0 is the top-left of the content).
#pragma once

#include "platform/controls.h"
#include "platform/windows.h"

#include <string_view>

namespace velto::platform::input {

// The deepest visible control at the point (the topmost where siblings overlap), else the
// window's root view, or null when the point is outside the content or the window is gone.
ControlRef FindControlAt(WindowRef window, Point where);

// A press: hit test, then the control's tracking of the part under the point (hilite, thumbs,
// text positioning, pop-up menus). noErr when something took it, eventNotHandledErr when not.
OSStatus PointerDown(WindowRef window, Point where, EventModifiers modifiers, UInt32 clickCount);
// While a press is down it drags (thumb, text selection, menu highlight, hilite in and out of
// the pressed part); otherwise it hovers.
OSStatus PointerMoved(WindowRef window, Point where, EventModifiers modifiers);
// The release ends the tracking: a button released over its pressed part is clicked.
OSStatus PointerUp(WindowRef window, Point where, EventModifiers modifiers);

// One key through the key route: an open pop-up menu first, then a raw key-down to the focus
// and up its chain; the default handling runs when every handler passed it on.
OSStatus KeyDown(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers);
// Text the input method committed, each character as the key that typed it.
OSStatus CommitText(WindowRef window, std::u16string_view text);

enum class Cursor { kArrow, kIBeam, kPointingHand };
Cursor CursorAt(WindowRef window, Point where);

}  // namespace velto::platform::input
