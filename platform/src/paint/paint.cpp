// The window's content: its background, then each visible control by kind, parents before
// their children, each clipped to its own frame.
#include "paint/paint.h"

#include "paint/painter.h"
#include "platform/hiobject.h"
#include "platform/menus.h"
#include "platform/scroll_view.h"
#include "platform/text_view.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {
namespace {

struct KindPainter {
  OSType kind;
  PaintFunction paint;  // inside the control's frame
  PaintFunction over;   // over the control and its children (a focus ring, a scroll bar), or null
};

constexpr KindPainter kKindPainters[] = {
    {kControlKindPushButton, PaintPushButton, nullptr},
    {kControlKindBevelButton, PaintBevelButton, nullptr},
    {kControlKindCheckBox, PaintCheckBox, nullptr},
    {kControlKindRadioButton, PaintRadioButton, nullptr},
    {kControlKindPopupButton, PaintPopupButton, nullptr},
    {kControlKindStaticText, PaintStaticText, nullptr},
    {kControlKindEditUnicodeText, PaintEditText, PaintEditFocusRing},
    {kControlKindHITextView, PaintTextView, nullptr},
    {kControlKindSlider, PaintSlider, nullptr},
    {kControlKindScrollBar, PaintScrollBar, nullptr},
    {kControlKindProgressBar, PaintProgressBar, nullptr},
    {kControlKindGroupBox, PaintGroupBox, nullptr},
    {kControlKindSeparator, PaintSeparator, nullptr},
    {kControlKindTabs, PaintTabs, nullptr},
    {kControlKindDataBrowser, PaintDataBrowser, nullptr},
    {kControlKindHIScrollView, PaintScrollView, PaintScrollViewBar},
    {kControlKindIcon, PaintImage, nullptr},
    {kControlKindPicture, PaintImage, nullptr},
};

const KindPainter* PainterFor(ControlRef control) {
  for (const KindPainter& entry : kKindPainters) {
    if (entry.kind == control->kind.kind) return &entry;
  }
  return nullptr;  // other panes and groups have no look of their own
}

void ClipTo(cairo_t* cr, const Rect& r) {
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
}

void PaintTree(Painter& p, ControlRef control, short originX, short originY) {
  if (!control->visible) return;
  Rect r = control->frame;
  OffsetRect(&r, originX, originY);
  const bool framed =
      control->kind.kind != kControlKindRoot && control->kind.kind != kControlKindContentView;
  const KindPainter* kind = framed ? PainterFor(control) : nullptr;
  const bool dim = !EffectivelyActive(control) || !IsControlEnabled(control);
  // A draw handler that answers the draw event stands in for the kind's own look; one that
  // passes it on draws over that look.
  OSStatus drawn = eventNotHandledErr;
  std::vector<DrawOp> drawing;
  if (framed && DrawsItself(control)) drawing = RecordDrawing(control, &drawn);
  if (drawn == noErr) kind = nullptr;
  if (kind || !drawing.empty()) {
    cairo_save(p.cr);
    ClipTo(p.cr, r);
    cairo_new_path(p.cr);  // text leaves a current point an arc would join
    if (kind) kind->paint(p, control, r, dim);
    if (!drawing.empty()) PaintDrawing(p, control, r, dim, drawing);
    cairo_restore(p.cr);
  }
  const bool clipsChildren = ClipsChildren(control);
  if (clipsChildren) {
    cairo_save(p.cr);
    ClipTo(p.cr, r);
  }
  for (ControlRef child : control->children) PaintTree(p, child, r.left, r.top);
  if (clipsChildren) cairo_restore(p.cr);
  if (const KindPainter* look = framed ? PainterFor(control) : nullptr; look && look->over) {
    cairo_new_path(p.cr);
    look->over(p, control, r, dim);
  }
}

}  // namespace

void PaintWindowContent(cairo_t* cr, WindowRef window) {
  if (!cr || !IsLiveWindow(window)) return;
  cairo_save(cr);
  Painter p{cr};
  p.Color(kWindowBackground);
  cairo_paint(cr);
  if (window->root) PaintTree(p, window->root, 0, 0);
  PaintKeyboardFocus(p, window);
  PaintOpenMenu(p, window);
  cairo_restore(cr);
}

}  // namespace velto::platform::paint
