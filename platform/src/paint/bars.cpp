// Sliders, scroll bars and progress bars.
#include "input/part_geometry.h"
#include "paint/painter.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::paint {
namespace {

constexpr double kThumbRadius = 6;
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

// An arrow at one end of a scroll bar: a small box with a triangle pointing away from the track,
// its base on whole pixels so that it stays crisp.
void PaintArrow(Painter& p, const Rect& box, bool vertical, bool towardsEnd, bool dim) {
  const double size = std::min(box.right - box.left, box.bottom - box.top);
  if (size < 3) return;
  p.Box(box, 0.85, 0.6);
  const double mid = vertical ? (box.left + box.right) / 2.0 : (box.top + box.bottom) / 2.0;
  const double at = vertical ? (box.top + box.bottom) / 2.0 : (box.left + box.right) / 2.0;
  const double half = std::max(1.0, std::round(mid + size / 4) - mid);  // across the bar
  const double height = std::ceil(half);                                // along the bar
  const double base = std::round(towardsEnd ? at - height / 2 : at + height / 2);
  const double tip = towardsEnd ? base + height : base - height;
  auto point = [&](double across, double along) {
    if (vertical) {
      cairo_line_to(p.cr, across, along);
    } else {
      cairo_line_to(p.cr, along, across);
    }
  };
  cairo_new_path(p.cr);
  point(mid - half, base);
  point(mid + half, base);
  point(mid, tip);
  cairo_close_path(p.cr);
  p.Color(dim ? 0.65 : 0.3);
  cairo_fill(p.cr);
}

// A scroll bar as the pointer's hit test sees it: the arrows, the track and the thumb.
void PaintBar(Painter& p, const input::ScrollBarGeometry& g, const Rect& r, bool dim) {
  p.Box(r, 0.9, 0.6);
  PaintArrow(p, g.upArrow, g.vertical, false, dim);
  PaintArrow(p, g.downArrow, g.vertical, true, dim);
  if (g.thumb.right <= g.thumb.left || g.thumb.bottom <= g.thumb.top) return;  // nothing to scroll
  p.Box(Inset(g.thumb, 1), dim ? 0.8 : 0.65, 0.5);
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

void PaintScrollBar(Painter& p, ControlRef control, const Rect& r, bool dim) {
  PaintBar(p, input::ScrollBarParts(control, r), r, dim);
}

// The bar stands for the scroll view's own scroller, over the content and whatever the view
// draws itself.
void PaintScrollViewBar(Painter& p, ControlRef control, const Rect& r, bool dim) {
  for (const bool vertical : {true, false}) {
    const input::ScrollViewBar bar = input::ScrollViewBarOf(control, r, vertical);
    if (bar.bar.right <= bar.bar.left || bar.bar.bottom <= bar.bar.top) continue;
    cairo_save(p.cr);
    cairo_rectangle(p.cr, bar.bar.left, bar.bar.top, bar.bar.right - bar.bar.left,
                    bar.bar.bottom - bar.bar.top);
    cairo_clip(p.cr);
    PaintBar(p, input::ScrollBarParts(bar.range, bar.bar), bar.bar, dim);
    cairo_restore(p.cr);
  }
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
