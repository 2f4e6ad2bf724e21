// The pointer's shape follows what lies under it: text that can be edited, a link, or neither.
#include "input/input_internal.h"
#include "platform/hiobject.h"
#include "windows/window_internal.h"

namespace velto::platform::input {
namespace {

bool Usable(ControlRef control) {
  return EffectivelyActive(control) && IsControlEnabled(control);
}

}  // namespace

Cursor CursorAt(WindowRef window, Point where) {
  if (std::optional<OpenMenu> menu = OpenMenuOf(window)) {
    const Rect& b = menu->bounds;
    if (where.h >= b.left && where.h < b.right && where.v >= b.top && where.v < b.bottom) {
      return Cursor::kArrow;  // the menu lies over whatever is under it
    }
  }
  ControlRef control = FindControlAt(window, where);
  if (!control || !Usable(control)) return Cursor::kArrow;
  if (TakesText(control)) return Cursor::kIBeam;
  // A view of its own class that reacts to clicks where the pointer is, without being a field
  // that takes the focus, is a link.
  if (control->kind.signature == kControlKindSignatureHIObject &&
      !(control->features & kControlSupportsFocus) && PartAt(control, where) != kControlNoPart) {
    return Cursor::kPointingHand;
  }
  return Cursor::kArrow;
}

}  // namespace velto::platform::input
