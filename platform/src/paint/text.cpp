// Static text, edit fields and text views.
#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "paint/painter.h"
#include "platform/fonts.h"
#include "platform/text_view.h"
#include "windows/window_internal.h"

namespace velto::platform::paint {

void PaintStaticText(Painter& p, ControlRef control, const Rect& r, bool dim) {
  // Wrapped as the text metric model wraps it, one line per line height.
  const std::u16string& text = control->text->Text();
  const double size = FontSize(control);
  const bool bold = Bold(control);
  const FontMetrics font{Long2Fix(long(size)), bold};
  const double lineHeight = LineHeight(font);
  const ControlFontStyleRec& style = control->fontStyle;
  // ink points into the control's own style record, so it is valid only while this control is
  // being painted.
  if (style.flags & kControlUseForeColorMask) p.ink = &style.foreColor;
  double top = r.top;
  for (const TextLine& line : BreakLines(text, 0, text.size(), font, SInt32(r.right - r.left))) {
    p.Text(LineText(text, line), r.left, top, top + lineHeight, size, bold, dim);
    top += lineHeight;
  }
  // The Painter is passed by reference, so without this the next text drawn with it would take
  // this control's colour.
  p.ink = nullptr;
}

void PaintEditText(Painter& p, ControlRef control, const Rect& r, bool dim) {
  p.Box(r, 1, 0.5);
  std::u16string shown = control->text->Text();
  // One bullet stands for each UTF-16 unit, so the characters of a password never reach the
  // drawing call. A surrogate pair shows as two bullets.
  if (control->password) shown.assign(shown.size(), u'\u2022');
  p.Text(ToUTF8(shown), r.left + 4, r.top, r.bottom, FontSize(control), Bold(control), dim);
}

void PaintEditFocusRing(Painter& p, ControlRef control, const Rect& r, bool) {
  if (control->window->focus == control) p.Frame(Inset(r, -kFocusRingOutset), 0.35);
}

void PaintTextView(Painter& p, ControlRef control, const Rect& r, bool dim) {
  p.Box(r, 1, 0.5);
  TXNObjectInfo info{};
  // The empty box is already drawn at this point, so a view without text information still shows
  // its frame.
  if (TXNGetObjectInfo(control->textObject, &info) != noErr) return;
  const FontMetrics font{Long2Fix(11), false};
  // Scrolling down moves the lines up: with r.top 10 and an origin of 30 the first line starts at
  // -18, and the clip hides what lies above the view.
  double top = r.top + 2 - control->boundsOrigin.y;
  for (const TextLine& line :
       BreakLines(info.text, 0, info.text.size(), font, SInt32(r.right - r.left - 4))) {
    p.Text(LineText(info.text, line), r.left + 2, top, top + LineHeight(font), 11, false, dim);
    top += LineHeight(font);
  }
}

}  // namespace velto::platform::paint
