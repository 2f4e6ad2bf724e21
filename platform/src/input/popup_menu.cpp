// The open pop-up menu: at most one at a time, below its button (above it when there is no room
// below), with a highlighted item that the pointer or the arrow keys move.
#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "input/input_internal.h"
#include "input/part_geometry.h"
#include "menus/menu_internal.h"
#include "platform/fonts.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <algorithm>

namespace velto::platform::input {
namespace {

constexpr SInt16 kMenuPoints = 13;
constexpr SInt16 kCharEnter = 3, kCharReturn = 13, kCharEscape = 27, kCharUp = 30, kCharDown = 31,
                 kCharSpace = 32;

// The open menu, with the part code its button is highlighted under. Choosing an item ends the
// click with that same part.
struct MenuState {
  OpenMenu menu;
  ControlPartCode part = kControlNoPart;
};

// The one open menu, shared by all the functions here; an empty optional means none is open.
// Resetting it ends the life of any reference into it, so the functions that close the menu copy
// the state first.
std::optional<MenuState>& State() {
  static std::optional<MenuState> state;
  return state;
}

// The menu closes by itself when its button or window went away.
bool Live(const MenuState& state) {
  // The order matters: the popup's own menu field is read only once the window and the control are
  // known to live. A button that has been given another menu also counts as gone.
  return IsLiveWindow(state.menu.window) && IsLiveControl(state.menu.popup) &&
         state.menu.popup->menu == state.menu.menu && IsLiveMenu(state.menu.menu);
}

// An item number that the menu does not know counts as not choosable.
bool Choosable(MenuRef menu, UInt16 item) {
  MenuItemAttributes attributes = 0;
  return GetMenuItemAttributes(menu, item, &attributes) == noErr &&
         !(attributes & (kMenuItemAttrSeparator | kMenuItemAttrDisabled));
}

void Invalidate(const OpenMenu& menu) {
  MarkWindowNeedsDisplay(menu.window, &menu.bounds);
}

// Tries below the button, then above, then as low as the content allows. In content 200 high, five
// items need 90: under a button from 100 to 120 they would end at 210, so the menu goes above, at
// 10. Ten items need 180 and fit on neither side, so the menu starts at 20 and covers the button.
Rect PlaceMenu(ControlRef popup, UInt16 items) {
  const Rect button = ContentRect(popup);
  const FontMetrics font{Long2Fix(kMenuPoints), false};
  SInt32 widest = 0;
  for (const auto& item : popup->menu->items) {
    const std::u16string text = ToUTF16(item.text);
    widest = std::max(widest, TextWidth(text, 0, text.size(), font));
  }
  // The menu is never narrower than its button.
  const SInt16 width =
      SInt16(std::max<SInt32>(button.right - button.left, widest + 2 * kMenuTextInset));
  // The product is formed in 32 bits and capped, because coordinates are SInt16 and a long menu
  // would wrap to a negative height.
  const SInt16 height = SInt16(std::min<SInt32>(32767, SInt32{items} * kMenuItemHeight));
  const Rect& content = popup->window->contentBounds;
  const SInt16 room = SInt16(content.bottom - content.top);
  SInt16 top = button.bottom;
  if (top + height > room) {
    top =
        button.top - height >= 0 ? SInt16(button.top - height) : SInt16(std::max(0, room - height));
  }
  return Rect{top, button.left, SInt16(top + height), SInt16(button.left + width)};
}

}  // namespace

void MenuHighlight(UInt16 item) {
  // The early return spares a redraw while the pointer moves within one item. Item 0 means no
  // highlight.
  if (!State() || State()->menu.highlighted == item) return;
  State()->menu.highlighted = item;
  Invalidate(State()->menu);
}

namespace {

// The next item that can be chosen, stepping by +1 or -1 (from the end when none is
// highlighted); the current one when there is none.
UInt16 Step(const OpenMenu& menu, int by) {
  // The start lies one step outside the list when nothing is highlighted: in a menu of three,
  // stepping up starts from 4 and tries 3 first. The search stops at the ends and does not wrap
  // round.
  int item = menu.highlighted != 0 ? menu.highlighted : (by > 0 ? 0 : menu.items + 1);
  for (item += by; item >= 1 && item <= int(menu.items); item += by) {
    if (Choosable(menu.menu, UInt16(item))) return UInt16(item);
  }
  return menu.highlighted;
}

}  // namespace

// Drops a menu whose button or window has gone before it answers. The result is a copy, so a
// caller can still read it after closing the menu.
std::optional<OpenMenu> OpenMenuOf(WindowRef window) {
  if (State() && !Live(*State())) State().reset();
  if (!State() || State()->menu.window != window) return std::nullopt;
  return State()->menu;
}

// Items count from 1, so item 3 starts 36 below the top of the menu.
Rect MenuItemRect(const OpenMenu& menu, UInt16 item) {
  const SInt16 top = SInt16(menu.bounds.top + (item - 1) * kMenuItemHeight);
  return Rect{top, menu.bounds.left, SInt16(top + kMenuItemHeight), menu.bounds.right};
}

OSStatus OpenPopupMenu(ControlRef popup) {
  CloseMenu();
  if (!IsLiveControl(popup) || !IsLiveMenu(popup->menu)) return errInvalidPartCode;
  MenuState state;
  state.menu.window = popup->window;
  state.menu.popup = popup;
  state.menu.menu = popup->menu;
  state.menu.items = CountMenuItems(popup->menu);
  state.menu.bounds = PlaceMenu(popup, state.menu.items);
  // A pop-up button's value is its chosen item's number, so the menu opens with that item
  // highlighted. A bevel button's menu opens with none.
  const SInt32 chosen = popup->kind.kind == kControlKindPopupButton ? popup->value : 0;
  state.menu.highlighted =
      chosen >= 1 && chosen <= state.menu.items && Choosable(popup->menu, UInt16(chosen))
          ? UInt16(chosen)
          : 0;
  state.part = popup->kind.kind == kControlKindPopupButton ? ControlPartCode{kControlMenuPart}
                                                           : ControlPartCode{1};
  if (popup->hilite == kControlNoPart) HiliteControl(popup, state.part);
  // Highlighting may run a handler that disposes of the button, so the state is stored only after
  // this check.
  if (!IsLiveControl(popup)) return noErr;
  State() = state;
  Invalidate(state.menu);
  return noErr;
}

// Looks at the height alone; PointerMoved calls it for points within the menu's bounds. A point 40
// below the top is in row 40 / 18 = 2, which is item 3. Over a separator or a disabled item the
// highlight is cleared.
void MenuHighlightAt(Point where) {
  if (!State()) return;
  const OpenMenu& menu = State()->menu;
  const SInt32 row = (where.v - menu.bounds.top) / kMenuItemHeight;
  const UInt16 item = row >= 0 && row < menu.items ? UInt16(row + 1) : UInt16(0);
  MenuHighlight(item != 0 && Choosable(menu.menu, item) ? item : UInt16(0));
}

void CloseMenu() {
  if (!State()) return;
  const MenuState state = *State();
  // The state is emptied before the button's highlight changes, so a handler run by that change
  // finds no menu open.
  State().reset();
  if (!Live(state)) return;
  Invalidate(state.menu);
  HiliteControl(state.menu.popup, kControlNoPart);
}

OSStatus ChooseOpenMenuItem(UInt16 item) {
  if (!State() || !Live(*State())) {
    State().reset();
    return errInvalidPartCode;
  }
  const MenuState state = *State();
  MenuItemAttributes attributes = 0;
  if (GetMenuItemAttributes(state.menu.menu, item, &attributes) != noErr ||
      (attributes & kMenuItemAttrSeparator)) {
    // The menu stays open after this error, since the state has not been reset yet.
    return paramErr;
  }
  State().reset();
  Invalidate(state.menu);
  ControlRef popup = state.menu.popup;
  if (popup->kind.kind == kControlKindBevelButton) {
    // A bevel button keeps the choice in menuValue, set before the click ends so that whoever
    // handles the click can read it. A pop-up button gets the item as its new value instead.
    popup->menuValue = static_cast<SInt16>(item);
    return EndTrackClick(popup, state.part, 0, nullptr, nullptr, nullptr);
  }
  const SInt32 chosen = item;
  return EndTrackClick(popup, state.part, 0, nullptr, &chosen, nullptr);
}

// Returns true for any key while a menu is open, so the key goes no further. The status is written
// only in that case.
bool MenuKey(WindowRef window, UniChar charCode, OSStatus* status) {
  std::optional<OpenMenu> menu = OpenMenuOf(window);
  if (!menu) return false;
  *status = noErr;
  switch (charCode) {
    case kCharUp:
      MenuHighlight(Step(*menu, -1));
      break;
    case kCharDown:
      MenuHighlight(Step(*menu, +1));
      break;
    case kCharReturn:
    case kCharEnter:
    case kCharSpace:
      // The item is checked again because it may have been disabled since it was highlighted.
      if (menu->highlighted != 0 && Choosable(menu->menu, menu->highlighted)) {
        *status = ChooseOpenMenuItem(menu->highlighted);
      } else {
        CloseMenu();
      }
      break;
    case kCharEscape:
      CloseMenu();
      break;
    default:
      break;  // the open menu holds the keyboard
  }
  return true;
}

}  // namespace velto::platform::input
