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

// The drawing state every paint function starts from, whatever the context it was handed
// carried (the screen's comes with the toolkit's settings, a picture's is fresh), so the two
// show the same pixels.
void PlainState(cairo_t* cr) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_tolerance(cr, 0.1);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 10);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_new_path(cr);  // text leaves a current point an arc would join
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
    PlainState(p.cr);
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
    cairo_save(p.cr);
    PlainState(p.cr);
    look->over(p, control, r, dim);
    cairo_restore(p.cr);
  }
}

}  // namespace

void PaintWindowContent(cairo_t* cr, WindowRef window) {
  if (!cr || !IsLiveWindow(window)) return;
  cairo_save(cr);
  PlainState(cr);
  Painter p{cr};
  p.Color(kWindowBackground);
  cairo_paint(cr);
  if (window->root) PaintTree(p, window->root, 0, 0);
  for (void (*over)(Painter&, WindowRef) : {PaintKeyboardFocus, PaintOpenMenu}) {
    cairo_save(cr);
    PlainState(cr);
    over(p, window);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

}  // namespace velto::platform::paint
