/*
 * Drawing calls made on a recording context come back as a list of operations in call order, with
 * their kinds and numbers, and the rectangle helpers are checked against results worked out by
 * hand. The first test also counts the context's references down and ends with the null context.
 */
#include "platform/drawing.h"
#include "platform/testing/display_list.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

using Kind = DrawOp::Kind;

TEST(RecordingContext, KeepsEveryCallInOrder) {
  CGContextRef context = CGContextCreateRecording();
  const CGRect box = CGRectMake(1, 2, 30, 40);
  CGContextSaveGState(context);
  CGContextTranslateCTM(context, 0, 40);
  CGContextScaleCTM(context, 1, -1);
  CGContextSetRGBFillColor(context, 1, 1, 1, 0.9);
  CGContextFillRect(context, box);
  CGContextSetRGBStrokeColor(context, 0, 0, 0, 0.9);
  CGContextSetLineWidth(context, 1.0);
  CGContextStrokeRect(context, box);
  CGContextRestoreGState(context);
  const std::vector<Kind> expected = {Kind::SaveState, Kind::Translate,  Kind::Scale,
                                      Kind::FillColor, Kind::FillRect,   Kind::StrokeColor,
                                      Kind::LineWidth, Kind::StrokeRect, Kind::RestoreState};
  const auto& ops = DisplayList(context);
  ASSERT_EQ(ops.size(), expected.size());
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(ops[i].kind, expected[i]) << i;
  // The values are the call's arguments in order, without the context: index 1 is the y of the
  // translation, index 3 the alpha of the fill.
  EXPECT_EQ(ops[1].values[1], 40);
  EXPECT_EQ(ops[2].values[1], -1);
  EXPECT_EQ(ops[3].values[3], 0.9);
  EXPECT_TRUE(CGRectEqualToRect(ops[4].rect, box));
  EXPECT_EQ(CGContextRetain(context), context);
  CGContextRelease(context);
  EXPECT_EQ(DisplayList(context).size(), expected.size());  // still alive: one reference left
  CGContextRelease(context);
  // A null context records nothing and does not crash.
  CGContextFillRect(nullptr, box);
  EXPECT_TRUE(DisplayList(nullptr).empty());
}

TEST(QuickDrawRects, OffsetInsetAndCompare) {
  Rect r{};
  SetRect(&r, 10, 20, 110, 70);  // left, top, right, bottom
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 110);
  OffsetRect(&r, -10, 5);
  // Top, left, bottom, right: {20, 10, 70, 110} moved by -10 across and 5 down.
  const Rect moved{25, 0, 75, 100};
  EXPECT_TRUE(EqualRect(&r, &moved));
  InsetRect(&r, 3, 3);
  const Rect inset{28, 3, 72, 97};
  EXPECT_TRUE(EqualRect(&r, &inset));
  EXPECT_FALSE(EmptyRect(&r));
  // Taking 60 from each side of a rectangle 94 wide and 44 high leaves nothing.
  InsetRect(&r, 60, 60);
  EXPECT_TRUE(EmptyRect(&r));
  EXPECT_TRUE(EmptyRect(nullptr));
  EXPECT_TRUE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), CGPointMake(9.5, 0)));
  // The right edge is outside: 9.5 is in, 10 is not.
  EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), CGPointMake(10, 5)));
}

}  // namespace
}  // namespace velto::platform
