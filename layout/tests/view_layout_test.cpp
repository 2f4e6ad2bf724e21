/*
 * Checks the arithmetic that turns parameters into rectangles for the three kinds of container:
 * columns, rows and stacks of offscreen panes. Each test evaluates a small definition and compares
 * the recorded rectangles, given as left, top, width and height relative to the parent, with
 * numbers worked out by hand. Containers are first sized from their children, then spare room is
 * shared, then children are placed, so a number often depends on all three steps. Lengths are
 * integers, and the remainder of a division of spare room is dropped.
 */
#include <gtest/gtest.h>

#include "support/view_test_fixture.h"

namespace velto::tolv::test_support {
namespace {

class ViewLayout : public ViewTest {};

TEST_F(ViewLayout, ColumnStacksChildrenWithSpacing) {
  Evaluate(
      "column(name: 'c', spacing: 10, margin: 0) {"
      "  v(name: 'a', width: 100, height: 20); v(name: 'b', width: 50, height: 30); }");
  // Without a size of its own the column takes the widest child, 100, and the sum of heights and
  // spacing, 20 + 10 + 30 = 60.
  EXPECT_EQ(R("c"), (Rect{0, 0, 100, 60}));
  EXPECT_EQ(R("a"), (Rect{0, 0, 100, 20}));
  EXPECT_EQ(R("b"), (Rect{0, 30, 50, 30}));
}

TEST_F(ViewLayout, ColumnSharesSpareHeight) {
  // extra = (100 - 10 - 40) / 2 = 25: the filling child grows, the centred one sits in the
  // middle of its slot.
  Evaluate(
      "column(height: 100, spacing: 10) {"
      "  v(name: 'a', height: 20, vertical: align_fill); v(name: 'b', height: 20, vertical: "
      "align_center); }");
  // The filling child takes its whole share: 20 + 25 = 45. The next slot starts at 45 + 10 = 55,
  // and the centred child moves down by half its share, 25 / 2 = 12, to 67.
  EXPECT_EQ(R("a"), (Rect{0, 0, 0, 45}));
  EXPECT_EQ(R("b"), (Rect{0, 67, 0, 20}));

  // No vertical alignment reads as centred.
  Evaluate(
      "column(height: 100, spacing: 10) { v(name: 'a', height: 20); v(name: 'b', height: 20); }");
  EXPECT_EQ(V("a").top, 12);
  EXPECT_EQ(V("b").top, 67);

  // The remainder of the division is not handed out: (101 - 10 - 40) / 2 = 25.
  Evaluate(
      "column(height: 101, spacing: 10) { v(name: 'a', height: 20); v(name: 'b', height: 20); }");
  EXPECT_EQ(V("b").top, 67);

  // Less room than the children need gives no share.
  Evaluate("column(height: 10, spacing: 10) { v(name: 'a', height: 20, vertical: align_fill); }");
  // The spare height would be negative here; it counts as 0, so the filling child keeps its 20 and
  // does not shrink.
  EXPECT_EQ(R("a"), (Rect{0, 0, 0, 20}));
}

TEST_F(ViewLayout, ColumnHangsTrailingBottomAlignedChildrenFromTheBottom) {
  // The bottom-aligned children at the end of the list are placed upwards from the bottom margin,
  // the last one lowest, while the others are placed downwards from the top.
  Evaluate(
      "column(height: 100, spacing: 5, margin: 3) {"
      "  v(name: 'a', height: 10, vertical: align_top);"
      "  v(name: 'b', height: 20, vertical: align_bottom);"
      "  v(name: 'c', height: 30, vertical: align_bottom); }");
  EXPECT_EQ(V("c").top, 100 - 3 - 30);
  EXPECT_EQ(V("b").top, 100 - (3 + 30 + 5) - 20);
  EXPECT_EQ(V("a").top, 3);

  // A bottom-aligned child before a top-aligned one leads like a top-aligned child.
  Evaluate(
      "column(height: 100, spacing: 0) {"
      "  v(name: 'a', height: 10, vertical: align_bottom); v(name: 'b', height: 10, vertical: "
      "align_top); }");
  EXPECT_EQ(V("a").top, 0);
  EXPECT_EQ(V("b").top, 10);

  // Only bottom-aligned children: all of them hang from the bottom.
  Evaluate(
      "column(height: 50, spacing: 0) {"
      "  v(name: 'a', height: 10, vertical: align_bottom); v(name: 'b', height: 10, vertical: "
      "align_bottom); }");
  // The last child takes 50 - 10 = 40 and the one before it sits directly above, at 30.
  EXPECT_EQ(V("a").top, 30);
  EXPECT_EQ(V("b").top, 40);
}

TEST_F(ViewLayout, ColumnPlacesChildrenAcross) {
  Evaluate(
      "column(name: 'c', width: 100, margin_width: 4, spacing: 0) {"
      "  v(name: 'left', width: 30, height: 1);"
      "  v(name: 'indented', width: 30, height: 1, inset: 6);"
      "  v(name: 'fill', width: 30, height: 1, horizontal: align_fill);"
      "  v(name: 'center', width: 30, height: 1, horizontal: align_center);"
      "  v(name: 'right', width: 30, height: 1, horizontal: align_right); }");
  EXPECT_EQ(V("left").left, 4);
  // An inset is added to the margin of a left-aligned child: 4 + 6.
  EXPECT_EQ(V("indented").left, 10);
  // Filling takes the width between both margins, 100 - 2 * 4 = 92.
  EXPECT_EQ(R("fill"), (Rect{4, 2, 92, 1}));
  // Centred between the margins: 4 + (92 - 30) / 2 = 35.
  EXPECT_EQ(V("center").left, 35);
  EXPECT_EQ(V("right").left, 100 - 4 - 30);
}

TEST_F(ViewLayout, ColumnWidthCountsInsetOnlyOfLeftAlignedChildrenWithoutLabel) {
  Evaluate(
      "column(name: 'c', spacing: 0) {"
      "  v(width: 10, height: 10, inset: 6); v(width: 12, height: 10, horizontal: align_center, "
      "inset: 50); }");
  // The first child needs 10 + 6 = 16. The centred one counts as 12, because its inset of 50 is
  // not added.
  EXPECT_EQ(V("c").width, 16);
}

TEST_F(ViewLayout, RowPlacesTrailingRightAlignedChildrenFromTheRight) {
  Evaluate(
      "row(placement: place_row, width: 200, spacing: 10) {"
      "  v(name: 'a', width: 50, horizontal: align_left); v(name: 'b', width: 40, horizontal: "
      "align_right); }");
  EXPECT_EQ(V("a").left, 0);
  // The trailing right-aligned child is placed from the right edge, 200 - 40, and not after a.
  EXPECT_EQ(V("b").left, 160);

  Evaluate(
      "row(placement: place_row, width: 200, margin: 7) { v(name: 'a', width: 40, horizontal: "
      "align_right); }");
  EXPECT_EQ(V("a").left, 200 - 7 - 40);

  // A right-aligned child followed by a left-aligned one is placed like a left-aligned one.
  Evaluate(
      "row(placement: place_row, width: 200, spacing: 10) {"
      "  v(name: 'a', width: 50, horizontal: align_right); v(name: 'b', width: 40); }");
  // Only right-aligned children at the end of the list go to the right. Here b follows, so a
  // starts the row and b comes at 50 + 10 = 60.
  EXPECT_EQ(V("a").left, 0);
  EXPECT_EQ(V("b").left, 60);
}

TEST_F(ViewLayout, RowSharesSpareWidthAndAlignsAcross) {
  // extra = (101 - 3 * 10 - 50) / 2 = 10; the remainder is not handed out.
  Evaluate(
      "row(name: 'r', placement: place_row, width: 101, height: 50, spacing: 10) {"
      "  v(name: 'a', width: 20, height: 10, horizontal: align_fill, vertical: align_top);"
      "  v(name: 'b', width: 20, height: 10, horizontal: align_center);"
      "  v(name: 'c', width: 10, height: 10, vertical: align_bottom);"
      "  v(name: 'd', width: 0, height: 10, vertical: align_fill); }");
  // Only a and b share the spare width: a child without a horizontal alignment gets no share in a
  // row, unlike one without a vertical alignment in a column.
  EXPECT_EQ(R("a"), (Rect{0, 0, 30, 10}));
  // The slot starts at 30 + 10 = 40 and b is moved by half its share to 45. Across the row it has
  // no alignment and is centred: (50 - 10) / 2 = 20.
  EXPECT_EQ(R("b"), (Rect{45, 20, 20, 10}));
  // b's slot ends at 40 + 20 + 10 = 70, and the spacing of 10 leads to 80.
  EXPECT_EQ(R("c"), (Rect{80, 40, 10, 10}));
  EXPECT_EQ(R("d"), (Rect{100, 0, 0, 50}));
}

TEST_F(ViewLayout, RowLinesChildrenUpOnTheirTopInsets) {
  Evaluate(
      "row(name: 'r', placement: place_row, spacing: 0) {"
      "  v(name: 'a', width: 5, height: 30, top_inset: 20, vertical: align_top);"
      "  v(name: 'b', width: 5, height: 10, top_inset: 5, vertical: align_top); }");
  // b is pushed down by 20 - 5 = 15 to line up with a and ends at 25, so a's 30 still decides the
  // height of the row.
  EXPECT_EQ(R("r"), (Rect{0, 0, 10, 30}));
  EXPECT_EQ(V("a").top + 20, V("b").top + 5);
  EXPECT_EQ(V("b").top, 15);
}

TEST_F(ViewLayout, ProportionalPlacementRoundsHalfAwayFromZero) {
  // inner 15, extra 1, denominator 15 - 11 = 4: 10 + 10 / 4 = 12.5 rounds to 13.
  Evaluate(
      "row(placement: place_row, width: 21, spacing: 0, right_outset: 6) {"
      "  v(name: 'a', width: 10); v(name: 'b', width: 10, horizontal: align_proportional); }");
  EXPECT_EQ(V("b").left, 13);

  // extra 27, denominator 36 - 28 = 8: -20 + 27 * -20 / 8 = -87.5 rounds to -88.
  Evaluate(
      "row(placement: place_row, width: 36, spacing: 0) {"
      "  v(name: 'a', width: -20); v(name: 'b', width: 1, horizontal: align_proportional);"
      "  v(name: 'c', width: 1, horizontal: align_proportional); }");
  EXPECT_EQ(V("b").left, -88);
  // c's slot starts after b's, at -20 + 27 + 1 = 8, so the same rule gives 8 + 27 * 8 / 8 = 35.
  EXPECT_EQ(V("c").left, 35);

  // In a column the same rule applies along the height.
  Evaluate(
      "column(height: 21, spacing: 0, bottom_outset: 6) {"
      "  v(name: 'a', height: 10, vertical: align_top); v(name: 'b', height: 10, vertical: "
      "align_proportional); }");
  EXPECT_EQ(V("b").top, 13);
}

TEST_F(ViewLayout, ProportionalPlacementWithoutRatioStaysAtTheSlotStart) {
  // The slot spans the whole inner width: the denominator is 0.
  Evaluate(
      "row(placement: place_row, width: 30, spacing: 0) { v(name: 'b', width: 10, horizontal: "
      "align_proportional); }");
  EXPECT_EQ(V("b").left, 0);
  // A negative denominator too.
  Evaluate(
      "row(placement: place_row, width: 30, spacing: 0, left_outset: 20, margin_left: 2) {"
      "  v(name: 'a', width: 5); v(name: 'b', width: 10, horizontal: align_proportional); }");
  EXPECT_EQ(V("b").left, 2 + 20 + 5);
  // A quotient beyond 32 bits is clamped, not converted out of range.
  Evaluate(
      "row(placement: place_row, width: 2000000000, spacing: 0, right_outset: 999999) {"
      "  v(name: 'a', width: 1000000); v(name: 'b', width: 1, horizontal: align_proportional); }");
  // The extra is 1998999999 and the denominator 1999000001 - 1999000000 = 1, so the offset is
  // 1998999999 * 1000000, far above INT32_MAX.
  EXPECT_EQ(V("b").left, INT32_MAX);
}

TEST_F(ViewLayout, StackedPanesShareTheInnerRectangleBelowTheWindow) {
  Evaluate(
      "stack(name: 's', placement: place_offscreen, margin: 4) {"
      "  pane(name: 'p1', width: 100, height: 50);"
      "  pane(name: 'p2', width: 60, height: 80) {"
      "    stack(name: 'inner', placement: place_offscreen) { pane(name: 'q', width: 30, height: "
      "20); } } }");
  // A stack is as wide as its widest pane and as high as its highest, plus margins: 100 + 2 * 4
  // and 80 + 2 * 4.
  EXPECT_EQ(R("s"), (Rect{0, 0, 108, 88}));
  // Panes without an alignment are stretched to the whole inner rectangle, so p1 and p2 get the
  // same one; the top is the margin of 4 plus 10000.
  EXPECT_EQ(R("p1"), (Rect{4, 10004, 100, 80}));
  EXPECT_EQ(R("p2"), (Rect{4, 10004, 100, 80}));
  // The inner stack lies in a pane: no second push.
  EXPECT_EQ(R("inner"), (Rect{0, 30, 30, 20}));
  EXPECT_EQ(R("q"), (Rect{0, 0, 30, 20}));
}

TEST_F(ViewLayout, StackedPanesHonourTheirOwnHorizontalAlignment) {
  Evaluate(
      "stack(name: 's', placement: place_offscreen, width: 100, margin: 0) {"
      "  pane(name: 'a', width: 40, height: 10, horizontal: align_center);"
      "  pane(name: 'b', width: 40, height: 10, horizontal: align_left, left_outset: 3); }");
  // The outset of pane b becomes the stack's, so it shifts every pane, a included.
  EXPECT_EQ(V("s").leftOutset, 3);
  // The 30 is (100 - 40) / 2, and the stack's left outset of 3 is added to it. An alignment of its
  // own also keeps the pane at its width of 40.
  EXPECT_EQ(R("a"), (Rect{3 + 30, 10000, 40, 10}));
  EXPECT_EQ(R("b"), (Rect{3, 10000, 40, 10}));
}

TEST_F(ViewLayout, LabelsLineUpAcrossRowsOfAColumn) {
  Evaluate(
      "column(name: 'c', spacing: 0) {"
      "  row(name: 'r1', placement: place_row, spacing: 0) {"
      "    v(name: 'l1', width: 100, height: 20, label_width: 60); v(name: 'f1', width: 30, "
      "height: 20); }"
      "  row(name: 'r2', placement: place_row, spacing: 0) {"
      "    v(name: 'l2', width: 120, height: 20, label_width: 80); } }");
  // The widest label of all rows sets the label area of the column, and the rows hand it down to
  // their first views.
  EXPECT_EQ(V("c").labelWidth, 80);
  // The label area of 80 plus the widest remainder beyond a label: r1 was measured as 100 + 30 =
  // 130 with a label of 60, which leaves 70.
  EXPECT_EQ(V("c").width, 150);
  EXPECT_EQ(V("r1").labelWidth, 80);
  EXPECT_EQ(V("r1").width, 150);  // 20 wider than measured
  EXPECT_EQ(V("l1").labelWidth, 80);
  EXPECT_EQ(V("l1").width, 120);  // 20 wider than measured
  // f1 moves right with the widened l1, so it starts at 120 and not at the measured 100.
  EXPECT_EQ(V("f1").left, 120);
  EXPECT_EQ(V("r2").labelWidth, 80);
  EXPECT_EQ(V("l2").labelWidth, 80);
  EXPECT_EQ(V("l2").width, 120);
}

TEST_F(ViewLayout, LabelsAndMarginsOfAColumn) {
  // The column's label area includes its left margin; a filling child gets the label area
  // less that margin.
  Evaluate(
      "column(name: 'c', margin: 5, spacing: 0) {"
      "  v(name: 'a', width: 50, height: 10, label_width: 20);"
      "  v(name: 'b', width: 70, height: 10, label_width: 40, horizontal: align_fill); }");
  EXPECT_EQ(V("c").labelWidth, 45);
  // Both views have 30 beyond their label, 50 - 20 and 70 - 40. The label area of 40 and two
  // margins of 5 are added to that.
  EXPECT_EQ(V("c").width, 40 + 30 + 10);
  EXPECT_EQ(V("a").labelWidth, 40);
  // The view grows by as much as its label does: 50 + (40 - 20) = 70.
  EXPECT_EQ(V("a").width, 70);
  EXPECT_EQ(V("a").left, 5);
  EXPECT_EQ(R("b"), (Rect{5, 15, 70, 10}));
  EXPECT_EQ(V("b").labelWidth, 40);
}

TEST_F(ViewLayout, OutsetsGrowTheContainerBeyondItsMargins) {
  Evaluate("column(name: 'c', spacing: 0) { v(name: 'a', width: 10, height: 10, outset: 3); }");
  const RecordedView& c = V("c");
  // With no margin, the column takes the child's full outset as its own on each edge, and its
  // content starts after it.
  EXPECT_EQ(c.topOutset, 3);
  EXPECT_EQ(c.bottomOutset, 3);
  EXPECT_EQ(c.leftOutset, 3);
  EXPECT_EQ(c.rightOutset, 3);
  EXPECT_EQ(R("a"), (Rect{3, 3, 10, 10}));
  EXPECT_EQ(V("a").outset, 3);

  // Margins absorb the outsets.
  Evaluate(
      "column(name: 'c', margin: 5, spacing: 0) { v(name: 'a', width: 10, height: 10, outset: 3); "
      "}");
  // The margin of 5 is larger than the outset of 3, so nothing is left over for the column to
  // take.
  EXPECT_EQ(V("c").topOutset, 0);
  EXPECT_EQ(R("a"), (Rect{5, 5, 10, 10}));

  // Per edge, with the general outset as default.
  Evaluate(
      "row(name: 'r', placement: place_row, spacing: 0) {"
      "  v(name: 'a', width: 10, height: 10, outset: 1, left_outset: 4); v(width: 10, height: 10, "
      "right_outset: 2); }");
  // The left edge takes the first child's left_outset of 4 and the right edge the last child's 2.
  // The top uses the general outset of 1, which a gives for edges it does not name.
  EXPECT_EQ(V("r").leftOutset, 4);
  EXPECT_EQ(V("r").rightOutset, 2);
  EXPECT_EQ(V("r").topOutset, 1);
  EXPECT_EQ(V("a").left, 4);
  EXPECT_EQ(V("a").topOutset, 1);
}

TEST_F(ViewLayout, ARowsEdgeOutsetsSubtractItsOwnOutset) {
  struct Case {
    const char* row;
    const char* first;
    const char* last;
    int32_t left;
    int32_t right;
  };
  // The rule traced here is max(own, max(0, child - margin) - own). In the second case the left
  // edge gives 12 - 8 = 4, less than the row's own 8, so 8 stays.
  const Case cases[] = {
      // max(5, max(0, 20 - 3) - 5) and max(2, max(0, 9 - 0) - 2), where a column keeps 17 and 9.
      {"left_outset: 5, right_outset: 2, margin_left: 3", "left_outset: 20", "right_outset: 9", 12,
       7},
      // The row's own outset wins when the child's, less the margin and the outset, is smaller.
      {"left_outset: 8, right_outset: 6", "left_outset: 12", "right_outset: 10", 8, 6},
      // A child's outset inside the margin counts as none: max(-5, 0 + 5).
      {"left_outset: -5, right_outset: -1, margin_left: 3, margin_right: 4", "left_outset: 1",
       "right_outset: 2", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The first child carries the left outset and the last one the right, since those are the
    // children that touch the row's two ends.
    Evaluate(std::string("row(name: 'r', placement: place_row, spacing: 0, margin: 0, ") + c.row +
             ") { v(width: 10, height: 10, " + c.first + "); v(width: 10, height: 10, " + c.last +
             "); }");
    EXPECT_EQ(V("r").leftOutset, c.left);
    EXPECT_EQ(V("r").rightOutset, c.right);
  }
}

TEST_F(ViewLayout, OffsetsShiftChildrenButNotTheRoot) {
  Evaluate(
      "column(name: 'c', left_offset: 50, top_offset: 50, spacing: 0) {"
      "  v(name: 'a', height: 10, left_offset: 7, top_offset: -3); v(name: 'b', height: 10); }");
  // The root's own offsets of 50 have no effect on its place.
  EXPECT_EQ(R("c"), (Rect{0, 0, 0, 20}));
  EXPECT_EQ(R("a"), (Rect{7, -3, 0, 10}));
  // An offset moves only the view that has it: b still starts at 10, as if a were at 0.
  EXPECT_EQ(R("b"), (Rect{0, 10, 0, 10}));
}

TEST_F(ViewLayout, MarginsDefaultFromTheGeneralOnes) {
  Evaluate(
      "column(name: 'c', margin: 5, margin_width: 2) { v(name: 'a', width: 10, height: 10); }");
  // margin_width replaces the general margin on the left and right, 2 + 10 + 2 = 14, while top and
  // bottom keep it: 5 + 10 + 5 = 20.
  EXPECT_EQ(R("c"), (Rect{0, 0, 14, 20}));
  EXPECT_EQ(R("a"), (Rect{2, 5, 10, 10}));
  Evaluate(
      "column(name: 'c', margin: 5, margin_width: 2, margin_left: 9) { v(name: 'a', width: 10, "
      "height: 10); }");
  // margin_left is more specific still and changes one side only: 9 + 10 + 2 = 21.
  EXPECT_EQ(R("c"), (Rect{0, 0, 21, 20}));
  EXPECT_EQ(R("a"), (Rect{9, 5, 10, 10}));
  Evaluate(
      "column(name: 'c', margin_height: 1, margin_bottom: 6) { v(name: 'a', width: 10, height: "
      "10); }");
  // The height is 1 + 10 + 6 = 17. No margin is given for the width, so it stays at 10.
  EXPECT_EQ(R("c"), (Rect{0, 0, 10, 17}));
  EXPECT_EQ(V("a").top, 1);
}

TEST_F(ViewLayout, ReverseLaysOutAndCreatesLastFirst) {
  Evaluate(
      "column(name: 'c', reverse: true, spacing: 0) {"
      "  v(name: 'a', height: 10); v(name: 'b', height: 20); v(name: 'd', height: 30); }");
  ASSERT_EQ(fGenerator.Created().size(), 4u);
  EXPECT_EQ(fGenerator.Created()[1].name, "d");
  EXPECT_EQ(fGenerator.Created()[2].name, "b");
  EXPECT_EQ(fGenerator.Created()[3].name, "a");
  // The children are stacked in reverse: d is on top, b follows at 30 and a at 30 + 20 = 50.
  EXPECT_EQ(V("d").top, 0);
  EXPECT_EQ(V("b").top, 30);
  EXPECT_EQ(V("a").top, 50);
  // Measurement still followed declaration order.
  EXPECT_EQ(fGenerator.Calculated(), (std::vector<std::string>{"column", "v", "v", "v"}));
}

TEST_F(ViewLayout, SpacingDefaultsToTheRootMetric) {
  // The metric has to be in the root scope before the evaluation, because containers without a
  // spacing parameter look it up there.
  fRoot->SetVariable("gSpace", 10);
  Evaluate(
      "column(name: 'c') { v(name: 'a', height: 10);"
      "  row(name: 'r', placement: place_row) { v(name: 'x', width: 5); v(name: 'y', width: 5); } "
      "}");
  // The row starts after a's height of 10 and a gap of 10. It has no height itself, so the column
  // ends at 20 as well.
  EXPECT_EQ(V("r").top, 20);
  EXPECT_EQ(V("y").left, 15);
  EXPECT_EQ(V("c").height, 20);
}

TEST_F(ViewLayout, UnknownPlacementMeasuresNothingAndLaysOutAsAColumn) {
  // 7 is none of place_column, place_row and place_offscreen, which are 0, 1 and 2. The column
  // keeps just the size written in its parameters.
  Evaluate(
      "column(name: 'c', placement: 7, width: 40, height: 30, spacing: 0) {"
      "  v(name: 'a', width: 100, height: 100); v(name: 'b', height: 10); }");
  EXPECT_EQ(R("c"), (Rect{0, 0, 40, 30}));
  // The children's heights were never summed, so the whole height counts as spare:
  // extra = 30 / 2 = 15 for the two centred children.
  EXPECT_EQ(V("a").top, 7);
  // a's slot is its height of 100 plus the full share of 15, and b then moves down by half its own
  // share, 15 / 2 = 7.
  EXPECT_EQ(V("b").top, 100 + 15 + 7);
}

TEST_F(ViewLayout, CreationIsPreOrderWithParentTokens) {
  Evaluate("a(name: 'a') { b(name: 'b') { c(name: 'c'); } d(name: 'd'); }");
  const auto& created = fGenerator.Created();
  ASSERT_EQ(created.size(), 4u);
  EXPECT_EQ(created[0].name, "a");
  // A parent is given as an index into the list of created views, and -1 marks the root. A parent
  // is made before its children, so its index is always the smaller one.
  EXPECT_EQ(created[0].parent, -1);
  EXPECT_EQ(created[1].name, "b");
  EXPECT_EQ(created[1].parent, 0);
  EXPECT_EQ(created[2].name, "c");
  EXPECT_EQ(created[2].parent, 1);
  EXPECT_EQ(created[3].name, "d");
  EXPECT_EQ(created[3].parent, 0);
}

TEST_F(ViewLayout, HugeLengthsWrapWithoutUndefinedArithmetic) {
  // Sums such as twice the margin do not fit in 32 bits, and signed overflow is undefined in C++,
  // so the layout has to compute them in a way that wraps.
  Evaluate(
      "column(name: 'c', margin: 2147483647, spacing: 2147483647) {"
      "  v(width: 2147483647, height: 2147483647, outset: -2147483647);"
      "  row(placement: place_row, margin: -2147483647, spacing: -5) {"
      "    v(width: 2147483647, horizontal: align_proportional); v(width: -2147483647, horizontal: "
      "align_fill); } }");
  // No rectangle is checked, as wrapped lengths have no useful meaning; what counts is that all
  // five views are still created.
  EXPECT_EQ(fGenerator.Created().size(), 5u);
}

}  // namespace
}  // namespace velto::tolv::test_support
