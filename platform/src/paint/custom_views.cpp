// Views that draw themselves (registered classes, user panes with a drawing procedure) are
// painted from what their own drawing records: fills, frames and wrapped text.
#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "paint/painter.h"
#include "platform/fonts.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {

void PaintCustomView(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const bool pane = control->kind.kind == kControlKindUserPane;
  // A pane draws in its embedder's coordinates, a view in its own scrolled ones.
  const double dx = pane ? r.left - control->frame.left : r.left - control->boundsOrigin.x;
  const double dy = pane ? r.top - control->frame.top : r.top - control->boundsOrigin.y;
  double fill = 1;
  for (const DrawOp& op : testing::DrawView(control)) {
    const Rect box{short(op.rect.origin.y + dy), short(op.rect.origin.x + dx),
                   short(op.rect.origin.y + op.rect.size.height + dy),
                   short(op.rect.origin.x + op.rect.size.width + dx)};
    switch (op.kind) {
      case DrawOp::Kind::FillColor:
        fill = (op.values[0] + op.values[1] + op.values[2]) / 3;
        break;
      case DrawOp::Kind::FillRect:
        p.Box(box, fill, fill);
        break;
      case DrawOp::Kind::StrokeRect:
        p.Frame(box, 0.45);
        break;
      case DrawOp::Kind::Text: {
        const FontMetrics font{Long2Fix(11), false};
        double top = box.top;
        for (const TextLine& line :
             BreakLines(op.text, 0, op.text.size(), font, SInt32(op.rect.size.width))) {
          p.Text(ToUTF8(op.text.substr(line.start, line.end - line.start)), box.left, top,
                 top + LineHeight(font), 11, false, dim);
          top += LineHeight(font);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace velto::platform::paint
