// What the input area shares between its files and with the simulated user and the painter.
#pragma once

#include "input/input.h"

#include <optional>

namespace velto::platform::input {

// The control's rectangle in content coordinates (scroll origins do not move subviews).
Rect ContentRect(ControlRef control);
// The part at a point of the content: the hit-test procedure of a user pane, the hit-test
// event of a view of a registered class, else the standard geometry.
ControlPartCode PartAt(ControlRef control, Point where);

// A press directed at one control and part (0: its main part). where, when given, is the
// content point of the press: text controls put their insertion point there. The simulated
// user's Click is this followed by Release.
OSStatus PressControl(ControlRef control, ControlPartCode part, const Point* where,
                      EventModifiers modifiers, const SInt32* dragTo = nullptr);
OSStatus Release(const Point* where, EventModifiers modifiers);
bool IsTracking();

// The pop-up menu a press or a key opened: platform state, painted inside the window content.
struct OpenMenu {
  WindowRef window = nullptr;
  ControlRef popup = nullptr;
  MenuRef menu = nullptr;
  Rect bounds{};           // content coordinates
  UInt16 highlighted = 0;  // 1-based; 0 none
  UInt16 items = 0;
};
std::optional<OpenMenu> OpenMenuOf(WindowRef window);
// The item's rectangle in an open menu (1-based).
Rect MenuItemRect(const OpenMenu& menu, UInt16 item);
OSStatus OpenPopupMenu(ControlRef popup);
// Chooses the item of the open menu, as a release over it does; paramErr for a separator or an
// item beyond the menu.
OSStatus ChooseOpenMenuItem(UInt16 item);
void MenuHighlight(UInt16 item);
// Highlights the item under a point of the open menu; none over a separator or disabled item.
void MenuHighlightAt(Point where);
void CloseMenu();
// A key for the open menu of the window; false when no menu is open there.
bool MenuKey(WindowRef window, UniChar charCode, OSStatus* status);

// Forgets the pointer and the open menu (between tests).
void ResetInput();

}  // namespace velto::platform::input
