// Drawing: a recording graphics context (each call is kept as one operation of a display list
// that tests inspect) and the QuickDraw rectangle helpers.
#pragma once

#include "platform/types.h"

using CGFloat = double;

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
struct CGSize {
  CGFloat width;
  CGFloat height;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
using HIPoint = CGPoint;
using HISize = CGSize;
using HIRect = CGRect;

// The third and fourth arguments are a size, whereas SetRect takes right and bottom edges.
// CGRectMake(10, 20, 30, 40) runs from x 10 to 40 and y 20 to 60, which SetRect writes as 10, 20,
// 40, 60. The nested braces depend on CGRect declaring origin before size.
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return CGRect{{x, y}, {width, height}};
}
inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
  return CGPoint{x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
  return CGSize{width, height};
}
bool CGRectContainsPoint(CGRect rect, CGPoint point);
bool CGRectEqualToRect(CGRect a, CGRect b);
// Takes its rectangle by value and returns the result, so the caller's copy stays as it was;
// InsetRect below works through a pointer on the caller's own rectangle.
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy);

using CGContextRef = struct CGContext*;

// A new recording context; release it with CGContextRelease.
CGContextRef CGContextCreateRecording();
// A retain is balanced by one more CGContextRelease, on top of the release owed for creating the
// context.
CGContextRef CGContextRetain(CGContextRef context);
void CGContextRelease(CGContextRef context);

// Saves and restores come in pairs and nest. Bracket temporary colours, clips and transforms with
// them, since this header declares no call that reads the current state back.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                              CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                                CGFloat alpha);
void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetLineWidth(CGContextRef context, CGFloat width);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextStrokeRect(CGContextRef context, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, CGFloat width);
void CGContextClearRect(CGContextRef context, CGRect rect);
// Path calls depend on order: begin, move to a start point, add lines or rectangles, close if
// wanted, then stroke or fill.
void CGContextBeginPath(CGContextRef context);
void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddRect(CGContextRef context, CGRect rect);
void CGContextClosePath(CGContextRef context);
void CGContextStrokePath(CGContextRef context);
void CGContextFillPath(CGContextRef context);
// No call here resets a clip, so save the state before clipping if later drawing has to reach
// outside the rectangle.
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);

// QuickDraw rectangles.
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv);
void InsetRect(Rect* r, SInt16 dh, SInt16 dv);
Boolean EqualRect(const Rect* a, const Rect* b);
Boolean EmptyRect(const Rect* r);
