// Icons and pictures.
#include "paint/painter.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {

void PaintImage(Painter& p, ControlRef control, const Rect& r, bool) {
  if (control->content.contentType == kControlContentCGImageRef &&
      control->content.u.imageRef != nullptr) {
    p.Image(control->content.u.imageRef, r);
    return;
  }
  p.Box(r, 0.85, 0.6);
  p.Line(r.left, r.top, r.right, r.bottom, 0.7);
  p.Line(r.left, r.bottom, r.right, r.top, 0.7);
}

}  // namespace velto::platform::paint
