// Sliders, scroll bars and progress bars.
#include "paint/painter.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::paint {

void PaintSlider(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const double midY = (r.top + r.bottom) / 2.0;
  p.Line(r.left + 4, midY, r.right - 4, midY, 0.5, 3);
  const double x = r.left + 4 + Fraction(control) * (r.right - r.left - 8);
  cairo_arc(p.cr, x, midY, 6, 0, 2 * M_PI);
  p.Color(dim ? 0.8 : 0.6);
  cairo_fill(p.cr);
}

void PaintScrollBar(Painter& p, ControlRef control, const Rect& r, bool) {
  p.Box(r, 0.9, 0.6);
  const double width = r.right - r.left;
  const double thumb = std::max(16.0, width / 4);
  Rect filled = r;
  filled.left = short(r.left + Fraction(control) * (width - thumb));
  filled.right = short(filled.left + thumb);
  if (filled.right > filled.left) p.Box(filled, 0.65, 0.5);
}

void PaintProgressBar(Painter& p, ControlRef control, const Rect& r, bool) {
  p.Box(r, 0.9, 0.6);
  Rect filled = r;
  filled.right = short(r.left + Fraction(control) * (r.right - r.left));
  if (filled.right > filled.left) p.Box(filled, 0.35, 0.5);
}

}  // namespace velto::platform::paint
