// Push, bevel and pop-up buttons, check boxes and radio buttons.
#include "controls/cf_text.h"
#include "menus/menu_internal.h"
#include "paint/painter.h"
#include "windows/window_internal.h"

#include <cmath>

namespace velto::platform::paint {
namespace {

// Paints button controls from their current state into r, a place the caller has worked out: the
// surface first, then marks and text over it. The control is only read. Its value picks the mark
// or, in a pop-up button, the menu item shown; items count from 1, so value 3 shows items[2],
// while 0 or a value past the last item gives an empty text.
std::string ChosenItemText(ControlRef control) {
  const std::vector<std::string> items = MenuItemTexts(control->menu);
  const SInt32 chosen = control->value;
  return chosen >= 1 && size_t(chosen) <= items.size() ? items[size_t(chosen - 1)] : "";
}

constexpr double kMenuArrowRoom = 16;

// The chevron that says a button opens a menu, centred on (x, y).
void MenuArrow(Painter& p, double x, double y) {
  p.Line(x - 4, y - 2, x, y + 2, 0.3);
  p.Line(x, y + 2, x + 4, y - 2, 0.3);
}

}  // namespace

void PaintPushButton(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const bool isDefault = control->window->defaultButton == control;
  p.Box(r, control->hilite ? 0.75 : 0.93, isDefault ? 0.1 : 0.45);
  // A second dark frame inside the box's dark edge thickens the outline of the default button.
  if (isDefault) p.Frame(Inset(r, 1), 0.1);
  p.Text(ToUTF8(control->title), r.left, r.top, r.bottom, FontSize(control), Bold(control), dim,
         r.right - r.left);
}

void PaintBevelButton(Painter& p, ControlRef control, const Rect& r, bool dim) {
  p.Box(r, control->hilite ? 0.75 : 0.93, 0.45);
  const std::string title = ToUTF8(control->title);
  const double size = FontSize(control);
  const bool bold = Bold(control);
  double textWidth = r.right - r.left;
  if (control->menu) {
    // The menu's arrow keeps its place at the right; a button too small for the title beside
    // it shows the arrow alone, centred.
    textWidth -= kMenuArrowRoom;
    // The 8 is spare room around the title: a button 80 wide leaves 64 beside the arrow, so a
    // title up to 56 wide is shown.
    const bool titled = !title.empty() && p.TextWidth(title, size, bold) + 8 <= textWidth;
    MenuArrow(p, titled ? r.right - kMenuArrowRoom / 2 - 2 : (r.left + r.right) / 2.0,
              (r.top + r.bottom) / 2.0);
    if (!titled) return;
  }
  p.Text(title, r.left, r.top, r.bottom, size, bold, dim, textWidth);
}

void PaintCheckBox(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const double y = (r.top + r.bottom) / 2.0 - kBoxSize / 2;
  p.Box(Rect{short(y), r.left, short(y + kBoxSize), short(r.left + kBoxSize)}, 1, 0.3);
  // 1 is a tick in two strokes and 2 a dash for the mixed state; other values leave the box empty.
  if (control->value == 1) {
    p.Line(r.left + 2, y + 6, r.left + 5, y + 10, 0.1, 2);
    p.Line(r.left + 5, y + 10, r.left + 10, y + 2, 0.1, 2);
  } else if (control->value == 2) {
    p.Line(r.left + 3, y + 6, r.left + 9, y + 6, 0.1, 2);
  }
  p.Text(ToUTF8(control->title), r.left + kBoxSize + 5, r.top, r.bottom, FontSize(control),
         Bold(control), dim);
}

void PaintRadioButton(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const double midY = (r.top + r.bottom) / 2.0;
  // Cairo joins an arc to an existing current point, so this needs the empty path PaintTree sets
  // up. The radius is half a pixel short to keep the outline's outer edge within kBoxSize.
  cairo_arc(p.cr, r.left + kBoxSize / 2, midY, kBoxSize / 2 - 0.5, 0, 2 * M_PI);
  p.Color(1);
  // Keeps the circle for the stroke below; a plain fill would clear it.
  cairo_fill_preserve(p.cr);
  p.Color(0.3);
  cairo_set_line_width(p.cr, 1);
  cairo_stroke(p.cr);
  if (control->value != 0) {
    cairo_arc(p.cr, r.left + kBoxSize / 2, midY, 3, 0, 2 * M_PI);
    p.Color(0.1);
    cairo_fill(p.cr);
  }
  p.Text(ToUTF8(control->title), r.left + kBoxSize + 5, r.top, r.bottom, FontSize(control),
         Bold(control), dim);
}

void PaintPopupButton(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const double midY = (r.top + r.bottom) / 2.0;
  p.Box(r, 0.97, 0.45);
  p.Text(ChosenItemText(control), r.left + 8, r.top, r.bottom, FontSize(control), Bold(control),
         dim);
  MenuArrow(p, r.right - 12, midY);
}

}  // namespace velto::platform::paint
