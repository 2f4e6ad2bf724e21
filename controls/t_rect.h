// A Core Graphics rectangle seen as a QuickDraw rectangle.
#pragma once

#include "platform/drawing.h"

struct TRect {
  CGRect rect;

  TRect() : rect() {}
  TRect(const CGRect& inRect) : rect(inRect) {}  // NOLINT: converts like the rectangle it holds

  // Edges truncated toward zero; values beyond the 16-bit range are held at its ends.
  operator Rect() const;
};
