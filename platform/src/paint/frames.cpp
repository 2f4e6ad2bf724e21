// Views that frame or divide others: group boxes, separators, tabs, lists and scroll views.
#include "controls/cf_text.h"
#include "paint/painter.h"
#include "platform/scroll_view.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {

void PaintGroupBox(Painter& p, ControlRef control, const Rect& r, bool dim) {
  p.Frame(Rect{short(r.top + 8), r.left, r.bottom, r.right}, 0.6);
  const std::string title = ToUTF8(control->title);
  if (!title.empty()) p.Text(title, r.left + 8, r.top, short(r.top + 16), 11, false, dim);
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
    p.Box(Rect{r.top, short(x), short(r.top + 22), short(x + tabWidth)}, selected ? 1 : 0.85, 0.5);
    p.Text(label, x, r.top, r.top + 22, 11, selected, dim, tabWidth);
    x += tabWidth;
  }
  p.Frame(Rect{short(r.top + 22), r.left, r.bottom, r.right}, 0.5);
}

void PaintDataBrowser(Painter& p, ControlRef, const Rect& r, bool) {
  p.Box(r, 1, 0.5);
}

void PaintScrollView(Painter& p, ControlRef, const Rect& r, bool) {
  p.Frame(r, 0.45);
  p.Box(Rect{r.top, short(r.right - kScrollBarWidth), r.bottom, r.right}, 0.9, 0.6);
}

}  // namespace velto::platform::paint
