// Where the keyboard focus is, in the active window: the insertion point of the focused text (a
// thin line between two characters) or its selection (a tint over the selected ones), and the
// ring around a control that full keyboard access focused. Text positions come from the same
// measure as the characters drawn, so the line stands exactly between them.
#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "input/input_internal.h"
#include "input/text_hit.h"
#include "paint/painter.h"
#include "platform/fonts.h"
#include "platform/menus.h"
#include "text_view/txn_object.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::paint {
namespace {

// One laid-out line of the focused text: where it starts and which units it holds.
struct CaretLine {
  double left;
  double top;
  double height;
  size_t start;
  size_t end;
};

// Draws the caret or the part of the selection that falls on one line.
void MarkLine(Painter& p, const std::u16string& text, const CaretLine& line, size_t from, size_t to,
              double size, bool bold) {
  auto xAt = [&](size_t offset) {
    return line.left +
           p.TextWidth(ToUTF8(text.substr(line.start, offset - line.start)), size, bold);
  };
  if (from == to) {
    if (from < line.start || from > line.end) return;
    const double x = std::floor(xAt(from)) + 0.5;
    cairo_move_to(p.cr, x, line.top + 1);
    cairo_line_to(p.cr, x, line.top + line.height - 1);
    p.Color(0);
    cairo_set_line_width(p.cr, 1);
    cairo_stroke(p.cr);
    return;
  }
  const size_t a = std::max(from, line.start), b = std::min(to, line.end);
  if (a >= b) return;
  const double x1 = xAt(a), x2 = xAt(b);
  cairo_rectangle(p.cr, x1, line.top, x2 - x1, line.height);
  p.Rgb(0.22, 0.42, 0.78, 0.35);
  cairo_fill(p.cr);
}

// The lines of a wrapped text from (left, top), each up to its break.
std::vector<CaretLine> Lines(const std::u16string& text, const FontMetrics& font, SInt32 wrap,
                             double left, double top) {
  std::vector<CaretLine> lines;
  const double height = LineHeight(font);
  for (const TextLine& line : BreakLines(text, 0, text.size(), font, wrap)) {
    size_t end = std::min(line.end, text.size());
    while (end > line.start && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
    lines.push_back(CaretLine{left, top, height, line.start, end});
    top += height;
  }
  return lines;
}

void MarkText(Painter& p, const std::u16string& text, const std::vector<CaretLine>& lines,
              size_t from, size_t to, double size, bool bold, const Rect& clip) {
  cairo_save(p.cr);
  cairo_rectangle(p.cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(p.cr);
  cairo_new_path(p.cr);
  for (size_t i = 0; i < lines.size(); ++i) {
    // An insertion point at a wrapped line's end shows at the next line's start.
    if (from == to && from == lines[i].end && i + 1 < lines.size() && lines[i + 1].start == from) {
      continue;
    }
    MarkLine(p, text, lines[i], from, to, size, bold);
  }
  cairo_restore(p.cr);
}

}  // namespace

void PaintKeyboardFocus(Painter& p, WindowRef window) {
  ControlRef focus = window->focus;
  if (!window->active || !IsLiveControl(focus) || !EffectivelyVisible(focus) ||
      !EffectivelyActive(focus) || !IsControlEnabled(focus)) {
    return;
  }
  const Rect r = input::ContentRect(focus);
  // Fields draw their own ring: the insertion point or selection below.
  if (PressedControl(focus)) {
    p.Frame(Inset(r, -kFocusRingOutset), 0.35);
    return;
  }
  if (std::optional<input::TextPlacement> placed = input::PlacementOf(focus)) {
    const TextModel& model = *placed->model;
    const double size = Fix2Long(placed->font.size);
    if (placed->singleLine) {
      // One line, centred in the field as its text is drawn.
      const double height = LineHeight(placed->font);
      const double top = (r.top + r.bottom) / 2.0 - height / 2.0;
      MarkText(p, placed->shown,
               {CaretLine{double(placed->left), top, height, 0, placed->shown.size()}},
               model.SelectionStart(), model.SelectionEnd(), size, placed->font.bold, r);
    } else {
      MarkText(p, placed->shown,
               Lines(placed->shown, placed->font, placed->wrapWidth, placed->left, placed->top),
               model.SelectionStart(), model.SelectionEnd(), size, placed->font.bold, r);
    }
    return;
  }
  // A pane with a text object of its own: its frame is in the pane's embedder's coordinates.
  TXNObject object = FocusedTXNObjectIn(window);
  if (!object || focus->kind.kind != kControlKindUserPane) return;
  const double dx = r.left - focus->frame.left, dy = r.top - focus->frame.top;
  const Rect& f = object->frame;
  const FontMetrics font{Long2Fix(11), false};
  const Rect clip{SInt16(f.top + dy), SInt16(f.left + dx), SInt16(f.bottom + dy),
                  SInt16(f.right + dx)};
  MarkText(p, object->text.Text(),
           Lines(object->text.Text(), font, std::max(1, f.right - f.left),
                 f.left + object->margins.leftMargin + dx, f.top + object->margins.topMargin + dy),
           object->text.SelectionStart(), object->text.SelectionEnd(), 11, false, clip);
}

}  // namespace velto::platform::paint
