// Views that frame or divide others: group boxes, separators, tabs, lists and scroll views.
#include "controls/cf_text.h"
#include "paint/painter.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {

void PaintGroupBox(Painter& p, ControlRef control, const Rect& r, bool dim) {
  // The title sits on the top edge, inside the box's margin, so that the first view in the
  // box stays clear of it; the edge stops on either side of it.
  constexpr double kTitleSize = 11;
  constexpr short kTitleBand = 10;  // the box's least margin
  const short edge = short(r.top + kTitleBand / 2);
  p.Frame(Rect{edge, r.left, r.bottom, r.right}, 0.6);
  const std::string title = ToUTF8(control->title);
  if (title.empty()) return;
  const double width = p.TextWidth(title, kTitleSize, false);
  cairo_rectangle(p.cr, r.left + 5, edge - 1, width + 6, 3);
  p.Color(kWindowBackground);
  cairo_fill(p.cr);
  p.Text(title, r.left + 8, r.top - 1, r.top + kTitleBand - 1, kTitleSize, false, dim);
}

void PaintSeparator(Painter& p, ControlRef, const Rect& r, bool) {
  const double midY = (r.top + r.bottom) / 2.0;
  p.Line(r.left, midY, r.right, midY, 0.6);
}

void PaintTabs(Painter& p, ControlRef control, const Rect& r, bool dim) {
  double x = r.left + 8;
  for (size_t i = 0; i < control->tabTitles.size(); ++i) {
    const std::string label = ToUTF8(control->tabTitles[i]);
    const double tabWidth = 16 + 7.0 * label.size();
    const bool selected = SInt32(i + 1) == control->value;
    p.Box(Rect{r.top, short(x), short(r.top + kTabHeight), short(x + tabWidth)},
          selected ? 1 : 0.85, 0.5);
    p.Text(label, x, r.top, r.top + kTabHeight, 11, selected, dim, tabWidth);
    x += tabWidth;
  }
  p.Frame(Rect{short(r.top + kTabHeight), r.left, r.bottom, r.right}, 0.5);
}

void PaintDataBrowser(Painter& p, ControlRef, const Rect& r, bool) {
  p.Box(r, 1, 0.5);
}

void PaintScrollView(Painter& p, ControlRef, const Rect& r, bool) {
  p.Frame(r, 0.45);
}

}  // namespace velto::platform::paint
