// The drawing primitives of the plain theme and the painters of each control kind. Every
// kind's painter draws the control in content coordinates inside r, already clipped to it.
#pragma once

#include "platform/cgimage.h"
#include "platform/controls.h"
#include "platform/testing/display_list.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace velto::platform {
struct TextLine;
}

namespace velto::platform::paint {

inline constexpr double kWindowBackground = 0.92;
inline constexpr double kBoxSize = 12;
// The focus ring of a field stands this far outside its frame.
inline constexpr short kFocusRingOutset = 2;
// The height of a tab of the tabs control.
inline constexpr short kTabHeight = 22;

struct Painter {
  cairo_t* cr;
  // The colour of text that is not dimmed; null is black.
  const RGBColor* ink = nullptr;

  void Color(double gray);
  void Rgb(double red, double green, double blue, double alpha = 1);
  void Box(const Rect& r, double fill, double stroke);
  void Frame(const Rect& r, double stroke);
  void Line(double x1, double y1, double x2, double y2, double gray, double width = 1);
  // The image's pixels scaled into the rectangle, blended over what is there.
  void Image(CGImageRef image, const Rect& r);
  // Text with its baseline placed to sit centred in [top, bottom), from x (or centred in the
  // width when centreWidth is positive).
  void Text(const std::string& utf8, double x, double top, double bottom, double size, bool bold,
            bool dim, double centreWidth = 0);
  double TextWidth(const std::string& utf8, double size, bool bold);
};

// The line's text without the line end that belongs to it, which has no glyph.
std::string LineText(const std::u16string& text, const TextLine& line);

double FontSize(ControlRef control);
bool Bold(ControlRef control);
// Where the value stands between the minimum and the maximum, 0 to 1.
double Fraction(ControlRef control);
Rect Inset(const Rect& r, short by);

using PaintFunction = void (*)(Painter& p, ControlRef control, const Rect& r, bool dim);

void PaintPushButton(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintBevelButton(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintCheckBox(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintRadioButton(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintPopupButton(Painter& p, ControlRef control, const Rect& r, bool dim);

void PaintStaticText(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintEditText(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintEditFocusRing(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintTextView(Painter& p, ControlRef control, const Rect& r, bool dim);

void PaintSlider(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintScrollBar(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintProgressBar(Painter& p, ControlRef control, const Rect& r, bool dim);

void PaintGroupBox(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintSeparator(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintTabs(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintDataBrowser(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintScrollView(Painter& p, ControlRef control, const Rect& r, bool dim);
void PaintScrollViewBar(Painter& p, ControlRef control, const Rect& r, bool dim);

void PaintImage(Painter& p, ControlRef control, const Rect& r, bool dim);
// Registered view classes, user panes with a drawing procedure and controls with a draw
// handler draw themselves; what they draw is recorded, then replayed into the painter.
bool DrawsItself(ControlRef control);
std::vector<DrawOp> RecordDrawing(ControlRef control, OSStatus* status);
void PaintDrawing(Painter& p, ControlRef control, const Rect& r, bool dim,
                  const std::vector<DrawOp>& ops);

// Where the keyboard focus is in the active window: the insertion point or the selection of the
// focused text, or a ring around a button, check box, pop-up... that has it.
void PaintKeyboardFocus(Painter& p, WindowRef window);
// The pop-up menu open in the window, if any, over the controls.
void PaintOpenMenu(Painter& p, WindowRef window);

}  // namespace velto::platform::paint
