/*
 * Turns a floating-point rectangle into 16-bit integer edges, ordering each pair of edges first so
 * that a negative width or height still gives top <= bottom and left <= right.
 */
#include "controls/t_rect.h"

#include <algorithm>
#include <cmath>

namespace {

SInt16 Coordinate(CGFloat value) {
  // std::clamp lets a NaN through, and casting one to an integer is undefined.
  if (std::isnan(value)) return 0;
  const CGFloat truncated = std::trunc(value);
  return static_cast<SInt16>(std::clamp<CGFloat>(truncated, -32768.0, 32767.0));
}

}  // namespace

TRect::operator Rect() const {
  const CGFloat x0 = rect.origin.x;
  const CGFloat x1 = rect.origin.x + rect.size.width;
  const CGFloat y0 = rect.origin.y;
  const CGFloat y1 = rect.origin.y + rect.size.height;
  Rect result;
  result.top = Coordinate(std::min(y0, y1));
  result.left = Coordinate(std::min(x0, x1));
  result.bottom = Coordinate(std::max(y0, y1));
  result.right = Coordinate(std::max(x0, x1));
  return result;
}
