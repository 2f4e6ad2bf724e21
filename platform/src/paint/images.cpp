// Icons and pictures. The system's alert icons are drawn here: a red stop sign, a blue note
// and a yellow caution triangle.
#include "paint/painter.h"
#include "platform/testing/controls_testing.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::paint {
namespace {

constexpr OSType kStopIcon = FourCC("stop");
constexpr OSType kNoteIcon = FourCC("note");
constexpr OSType kCautionIcon = FourCC("caut");

// A white mark in the middle of the icon: an exclamation mark, or an "i" when dotted on top.
void Mark(Painter& p, double x, double top, double bottom, double width, bool dotOnTop, double red,
          double green, double blue) {
  const double dot = width;
  const double bar = bottom - top - dot * 2;
  p.Rgb(red, green, blue);
  if (dotOnTop) {
    cairo_rectangle(p.cr, x - width / 2, top, width, dot);
    cairo_rectangle(p.cr, x - width / 2, top + dot * 2, width, bar);
  } else {
    cairo_rectangle(p.cr, x - width / 2, top, width, bar);
    cairo_rectangle(p.cr, x - width / 2, bottom - dot, width, dot);
  }
  cairo_fill(p.cr);
}

bool PaintAlertIcon(Painter& p, OSType type, const Rect& r) {
  const double size = std::min(r.right - r.left, r.bottom - r.top);
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  const double half = size / 2 - 1;
  const double stroke = std::max(2.0, std::round(size / 10));
  cairo_new_path(p.cr);
  switch (type) {
    case kStopIcon: {
      for (int i = 0; i < 8; ++i) {
        const double angle = M_PI / 8 + i * M_PI / 4;
        cairo_line_to(p.cr, cx + half * std::cos(angle), cy + half * std::sin(angle));
      }
      cairo_close_path(p.cr);
      p.Rgb(0.80, 0.10, 0.10);
      cairo_fill(p.cr);
      Mark(p, cx, cy - half * 0.55, cy + half * 0.55, stroke, false, 1, 1, 1);
      return true;
    }
    case kNoteIcon:
      cairo_arc(p.cr, cx, cy, half, 0, 2 * M_PI);
      p.Rgb(0.20, 0.40, 0.80);
      cairo_fill(p.cr);
      Mark(p, cx, cy - half * 0.55, cy + half * 0.55, stroke, true, 1, 1, 1);
      return true;
    case kCautionIcon:
      cairo_move_to(p.cr, cx, cy - half);
      cairo_line_to(p.cr, cx + half, cy + half * 0.85);
      cairo_line_to(p.cr, cx - half, cy + half * 0.85);
      cairo_close_path(p.cr);
      p.Rgb(0.95, 0.75, 0.10);
      cairo_fill(p.cr);
      Mark(p, cx, cy - half * 0.35, cy + half * 0.65, stroke, false, 0, 0, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace

void PaintImage(Painter& p, ControlRef control, const Rect& r, bool) {
  const ControlButtonContentInfo& content = control->content;
  if (content.contentType == kControlContentCGImageRef && content.u.imageRef != nullptr) {
    p.Image(content.u.imageRef, r);
    return;
  }
  if (content.contentType == kControlContentIconRef && content.u.iconRef != nullptr &&
      PaintAlertIcon(p, testing::IconType(content.u.iconRef), r)) {
    return;
  }
  // Nothing the painter can show: a box with a cross holds its place.
  p.Box(r, 0.85, 0.6);
  p.Line(r.left, r.top, r.right, r.bottom, 0.7);
  p.Line(r.left, r.bottom, r.right, r.top, 0.7);
}

}  // namespace velto::platform::paint
