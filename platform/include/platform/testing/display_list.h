// What a recording graphics context was asked to draw, in order.
#pragma once

#include "platform/drawing.h"

#include <string>
#include <vector>

namespace velto::platform {

struct DrawOp {
  enum class Kind {
    SaveState,
    RestoreState,
    FillColor,    // values: red, green, blue, alpha
    StrokeColor,  // values: red, green, blue, alpha
    LineWidth,    // values[0]
    FillRect,
    StrokeRect,  // values[0]: line width
    ClearRect,
    BeginPath,
    MoveTo,  // rect.origin
    LineTo,  // rect.origin
    AddRect,
    ClosePath,
    StrokePath,
    FillPath,
    ClipRect,
    Translate,  // values: tx, ty
    Scale,      // values: sx, sy
    // rect: the box; text; theme text: values[0] the theme font id, values[1] the
    // justification; ATSUI text: values[0] the font id, values[2] the size in points.
    Text,
    FocusRing,  // rect
  };
  Kind kind;
  CGRect rect{};
  CGFloat values[4] = {0, 0, 0, 0};
  std::u16string text;
};

// The operations recorded so far; empty for a null context.
const std::vector<DrawOp>& DisplayList(CGContextRef context);
void RecordDrawOp(CGContextRef context, DrawOp op);

// The context of the draw in progress, for the calls that draw into the current port; the
// previous one comes back when the draw ends.
class CurrentDrawing {
 public:
  explicit CurrentDrawing(CGContextRef context);
  ~CurrentDrawing();
  CurrentDrawing(const CurrentDrawing&) = delete;
  CurrentDrawing& operator=(const CurrentDrawing&) = delete;
  static CGContextRef Context();

 private:
  CGContextRef previous_;
};

}  // namespace velto::platform
