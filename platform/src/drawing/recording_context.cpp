// The recording graphics context: every drawing call becomes one display-list operation.
#include "platform/drawing.h"
#include "platform/testing/display_list.h"

#include <algorithm>

// The count starts at 1 for the creator. It is a plain integer, so retains and releases of one
// context must not run on several threads at once.
struct CGContext {
  long retainCount = 1;
  std::vector<velto::platform::DrawOp> ops;
};

namespace velto::platform {

// A null context gives a shared empty list, so the reference is always usable. Otherwise it points
// into the context and is good only until the last release.
const std::vector<DrawOp>& DisplayList(CGContextRef context) {
  static const std::vector<DrawOp> kNone;
  return context ? context->ops : kNone;
}

// A null context drops the operation, which makes every drawing call below harmless without a
// context.
void RecordDrawOp(CGContextRef context, DrawOp op) {
  if (context) context->ops.push_back(std::move(op));
}

namespace {
// The innermost CurrentDrawing's context; it is not retained, so the caller must keep it alive for
// the whole scope.
CGContextRef gCurrent = nullptr;
}

// Scopes nest through the saved pointer: with A current, a scope for B makes B current and its end
// brings A back. They must end in the reverse order of their start.
CurrentDrawing::CurrentDrawing(CGContextRef context) : previous_(gCurrent) {
  gCurrent = context;
}
CurrentDrawing::~CurrentDrawing() {
  gCurrent = previous_;
}
CGContextRef CurrentDrawing::Context() {
  return gCurrent;
}

}  // namespace velto::platform

namespace {

using Kind = velto::platform::DrawOp::Kind;

// What the four numbers mean depends on the kind: a colour uses all four, a line width the first,
// a translation or scale the first two. Unused ones stay 0.
void Record(CGContextRef context, Kind kind, CGRect rect = {}, CGFloat a = 0, CGFloat b = 0,
            CGFloat c = 0, CGFloat d = 0) {
  velto::platform::DrawOp op{kind, rect, {a, b, c, d}, {}};
  velto::platform::RecordDrawOp(context, std::move(op));
}

// Path points travel in the operation's rectangle, with no size, and not in its numbers.
CGRect PointRect(CGFloat x, CGFloat y) {
  return CGRectMake(x, y, 0, 0);
}

}  // namespace

// A negative size extends the other way from the origin: x 10 with width -4 covers 6 up to 10. The
// near edge is inside and the far one outside, so adjoining rectangles never share a point and an
// empty one holds none.
bool CGRectContainsPoint(CGRect rect, CGPoint point) {
  const CGFloat left = std::min(rect.origin.x, rect.origin.x + rect.size.width);
  const CGFloat top = std::min(rect.origin.y, rect.origin.y + rect.size.height);
  const CGFloat width = rect.size.width < 0 ? -rect.size.width : rect.size.width;
  const CGFloat height = rect.size.height < 0 ? -rect.size.height : rect.size.height;
  return point.x >= left && point.x < left + width && point.y >= top && point.y < top + height;
}

// Compares the fields as stored: x 10 with width -4 differs from x 6 with width 4, though both
// cover the same points.
bool CGRectEqualToRect(CGRect a, CGRect b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

// Negative amounts grow the rectangle. An inset larger than half the size turns it negative: width
// 10 inset by 6 gives -2.
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) {
  return CGRectMake(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx,
                    rect.size.height - 2 * dy);
}

CGContextRef CGContextCreateRecording() {
  return new CGContext;
}

CGContextRef CGContextRetain(CGContextRef context) {
  if (context) ++context->retainCount;
  return context;
}

// The last release deletes the context and its recorded operations.
void CGContextRelease(CGContextRef context) {
  if (context && --context->retainCount == 0) delete context;
}

void CGContextSaveGState(CGContextRef c) {
  Record(c, Kind::SaveState);
}
void CGContextRestoreGState(CGContextRef c) {
  Record(c, Kind::RestoreState);
}
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  Record(c, Kind::FillColor, {}, r, g, b, a);
}
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  Record(c, Kind::StrokeColor, {}, r, g, b, a);
}
// Recorded as a colour with three equal parts, so the list has one fill colour kind for gray and
// RGB.
void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat a) {
  Record(c, Kind::FillColor, {}, gray, gray, gray, a);
}
void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat a) {
  Record(c, Kind::StrokeColor, {}, gray, gray, gray, a);
}
void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  Record(c, Kind::LineWidth, {}, width);
}
void CGContextFillRect(CGContextRef c, CGRect rect) {
  Record(c, Kind::FillRect, rect);
}
void CGContextStrokeRect(CGContextRef c, CGRect rect) {
  Record(c, Kind::StrokeRect, rect);
}
// Same kind as the plain stroke, which leaves the first number at 0; here it holds the width.
void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width) {
  Record(c, Kind::StrokeRect, rect, width);
}
void CGContextClearRect(CGContextRef c, CGRect rect) {
  Record(c, Kind::ClearRect, rect);
}
void CGContextBeginPath(CGContextRef c) {
  Record(c, Kind::BeginPath);
}
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  Record(c, Kind::MoveTo, PointRect(x, y));
}
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  Record(c, Kind::LineTo, PointRect(x, y));
}
void CGContextAddRect(CGContextRef c, CGRect rect) {
  Record(c, Kind::AddRect, rect);
}
void CGContextClosePath(CGContextRef c) {
  Record(c, Kind::ClosePath);
}
void CGContextStrokePath(CGContextRef c) {
  Record(c, Kind::StrokePath);
}
void CGContextFillPath(CGContextRef c) {
  Record(c, Kind::FillPath);
}
void CGContextClipToRect(CGContextRef c, CGRect rect) {
  Record(c, Kind::ClipRect, rect);
}
// The shift is recorded, not applied: later operations keep the coordinates they were given, and
// whoever replays the list must follow the transforms in order.
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  Record(c, Kind::Translate, {}, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  Record(c, Kind::Scale, {}, sx, sy);
}

// The arguments run left, top, right, bottom, while Rect's fields run top, left, bottom, right;
// the initializer swaps them.
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  if (r) *r = Rect{top, left, bottom, right};
}

// The sums are made as int and cut back to 16 bits, so the moved edges must stay within -32768 to
// 32767 for the size to hold.
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  if (!r) return;
  r->left = static_cast<SInt16>(r->left + dh);
  r->right = static_cast<SInt16>(r->right + dh);
  r->top = static_cast<SInt16>(r->top + dv);
  r->bottom = static_cast<SInt16>(r->bottom + dv);
}

// Nothing stops the edges from crossing: left 0, right 10 inset by 6 gives 6 and 4, which
// EmptyRect reports as empty. Negative amounts grow the rectangle.
void InsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  if (!r) return;
  r->left = static_cast<SInt16>(r->left + dh);
  r->right = static_cast<SInt16>(r->right - dh);
  r->top = static_cast<SInt16>(r->top + dv);
  r->bottom = static_cast<SInt16>(r->bottom - dv);
}

// A null on either side is never equal, not even to another null.
Boolean EqualRect(const Rect* a, const Rect* b) {
  return a && b && a->top == b->top && a->left == b->left && a->bottom == b->bottom &&
         a->right == b->right;
}

// Null, zero-sized and crossed rectangles all count as empty.
Boolean EmptyRect(const Rect* r) {
  return !r || r->bottom <= r->top || r->right <= r->left;
}
