// The drawing primitives of the plain theme and the painters of each control kind. Every
// kind's painter draws the control in content coordinates inside r, already clipped to it.
#pragma once

#include "platform/cgimage.h"
#include "platform/controls.h"

#include <cairo.h>

#include <string>

namespace velto::platform::paint {

inline constexpr double kBoxSize = 12;
// The focus ring of a field stands this far outside its frame.
inline constexpr short kFocusRingOutset = 2;

struct Painter {
  cairo_t* cr;

  void Color(double gray);
  void Box(const Rect& r, double fill, double stroke);
  void Frame(const Rect& r, double stroke);
  void Line(double x1, double y1, double x2, double y2, double gray, double width = 1);
  // The image's pixels scaled into the rectangle, blended over what is there.
  void Image(CGImageRef image, const Rect& r);
  // Text with its baseline placed to sit centred in [top, bottom), from x (or centred in the
  // width when centreWidth is positive).
  void Text(const std::string& utf8, double x, double top, double bottom, double size, bool bold,
            bool dim, double centreWidth = 0);
};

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

void PaintImage(Painter& p, ControlRef control, const Rect& r, bool dim);
// The pop-up menu open in the window, if any, over the controls.
void PaintOpenMenu(Painter& p, WindowRef window);
// Registered view classes and user panes with a drawing procedure, from what they draw.
void PaintCustomView(Painter& p, ControlRef control, const Rect& r, bool dim);

}  // namespace velto::platform::paint
