// Sliders, scroll bars and progress bars.
#include "paint/painter.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::paint {
namespace {

constexpr double kThumbRadius = 6;
constexpr double kMinimumThumb = 16;
constexpr double kStripe = 8;  // the width of one stripe of an indeterminate bar

// A thumb that points stands on a flat side and has its point towards the tick marks.
void PointedThumb(Painter& p, double x, double flat, double tip) {
  const double s = kThumbRadius - 1;
  const double shoulder = flat + (tip - flat) * 0.6;
  cairo_move_to(p.cr, x - s, flat);
  cairo_line_to(p.cr, x + s, flat);
  cairo_line_to(p.cr, x + s, shoulder);
  cairo_line_to(p.cr, x, tip);
  cairo_line_to(p.cr, x - s, shoulder);
  cairo_close_path(p.cr);
}

}  // namespace

void PaintSlider(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const double width = r.right - r.left;
  const ControlSliderOrientation pointing = control->sliderPointing;
  const bool down = pointing == kControlSliderPointsDownOrRight;
  const bool up = pointing == kControlSliderPointsUpOrLeft;
  const bool ticks = control->tickMarks > 0;
  // Tick marks take the four rows on the side the thumb points to (below for a thumb that
  // does not point), and the track moves away from them.
  constexpr double kTickLength = 4;
  const double midY = !ticks && !up && !down ? (r.top + r.bottom) / 2.0
                      : up                   ? r.bottom - kThumbRadius
                                             : r.top + kThumbRadius;
  p.Line(r.left + kThumbRadius, midY, r.right - kThumbRadius, midY, 0.5, 3);
  if (ticks) {
    const double from = up ? r.top : r.bottom - kTickLength;
    const UInt16 count = control->tickMarks;
    const double span = width - 2 * kThumbRadius;
    for (UInt16 i = 0; i < count; ++i) {
      const double at = count > 1 ? i * span / (count - 1) : span / 2;
      const double x = std::round(r.left + kThumbRadius + at) + 0.5;
      p.Line(x, from, x, from + kTickLength, 0.4);
    }
  }
  const double x = r.left + kThumbRadius + Fraction(control) * (width - 2 * kThumbRadius);
  if (down) {
    PointedThumb(p, x, midY - kThumbRadius + 1, midY + kThumbRadius - 1);
  } else if (up) {
    PointedThumb(p, x, midY + kThumbRadius - 1, midY - kThumbRadius + 1);
  } else {
    cairo_arc(p.cr, x, midY, ticks ? kThumbRadius - 1 : kThumbRadius, 0, 2 * M_PI);
  }
  p.Color(dim ? 0.8 : 0.6);
  cairo_fill(p.cr);
}

void PaintScrollBar(Painter& p, ControlRef control, const Rect& r, bool) {
  p.Box(r, 0.9, 0.6);
  // A bar taller than it is wide scrolls up and down.
  const bool vertical = r.bottom - r.top > r.right - r.left;
  const double length = vertical ? r.bottom - r.top : r.right - r.left;
  // The thumb is to the track what the view is to the whole.
  const double range = double(control->maximum) - control->minimum;
  const double whole = range + std::max<SInt32>(control->viewSize, 0);
  double thumb =
      whole > 0 && control->viewSize > 0 ? length * control->viewSize / whole : length / 4;
  thumb = std::min(length, std::max(kMinimumThumb, thumb));
  if (range <= 0) return;  // nothing to scroll: no thumb
  const double start = std::round(Fraction(control) * (length - thumb));
  Rect filled = r;
  if (vertical) {
    filled.top = short(r.top + start);
    filled.bottom = short(filled.top + thumb);
  } else {
    filled.left = short(r.left + start);
    filled.right = short(filled.left + thumb);
  }
  p.Box(Inset(filled, 1), 0.65, 0.5);
}

void PaintProgressBar(Painter& p, ControlRef control, const Rect& r, bool) {
  p.Box(r, 0.9, 0.6);
  if (control->indeterminate) {
    // Slanted stripes over the whole bar: busy, with no end in sight.
    cairo_save(p.cr);
    cairo_rectangle(p.cr, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
    cairo_clip(p.cr);
    const double height = r.bottom - r.top;
    for (double x = r.left - height; x < r.right; x += 2 * kStripe) {
      cairo_move_to(p.cr, x, r.bottom);
      cairo_line_to(p.cr, x + kStripe, r.bottom);
      cairo_line_to(p.cr, x + kStripe + height, r.top);
      cairo_line_to(p.cr, x + height, r.top);
      cairo_close_path(p.cr);
    }
    p.Color(0.35);
    cairo_fill(p.cr);
    cairo_restore(p.cr);
    return;
  }
  Rect filled = r;
  filled.right = short(r.left + Fraction(control) * (r.right - r.left));
  if (filled.right > filled.left) p.Box(filled, 0.35, 0.5);
}

}  // namespace velto::platform::paint
