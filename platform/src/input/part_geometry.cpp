/*
 * Works out where the parts of scroll bars, scroll views, sliders and tabs lie, and turns a
 * pointer position back into a part code or a value. ScrollBarParts is the centre of the scroll
 * bar code: the hit test reads its rectangles, and ScrollBarValueAt runs its layout backwards. A
 * scroll view's scroller takes the same path once ScrollViewBarOf has given it a rectangle and a
 * range. Nothing is cached, so a result holds until the control's value, range or frame changes.
 */
#include "input/part_geometry.h"

#include "controls/cf_text.h"
#include "platform/menus.h"
#include "platform/scroll_view.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velto::platform::input {
namespace {

// The right and bottom edges are outside, so parts that touch never share a point, and an empty
// rectangle holds no point at all.
bool Inside(Point p, const Rect& r) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The subtraction is done in double because the span between two extreme SInt32 values overflows
// 32 bits. An empty or reversed range gives 0, which also avoids dividing by zero.
double Fraction(const ScrollRange& range) {
  const double span = double(range.maximum) - range.minimum;
  return span > 0 ? (double(range.value) - range.minimum) / span : 0;
}

// The inverse of Fraction. The clamp turns a pointer dragged past either end into the minimum or
// the maximum. From 10 to 20, a fraction of 0.26 gives 12.6, rounded to 13.
SInt32 ValueOfFraction(const ScrollRange& range, double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const double span = double(range.maximum) - range.minimum;
  return static_cast<SInt32>(std::lround(range.minimum + fraction * span));
}

}  // namespace

// A square counts as horizontal.
bool IsVertical(const Rect& r) {
  return r.bottom - r.top > r.right - r.left;
}

ScrollRange RangeOf(ControlRef control) {
  return ScrollRange{control->minimum, control->maximum, control->value, control->viewSize};
}

// Lays the bar out as offsets from its leading end, then maps them to rectangles. A vertical bar
// 100 long and 16 thick has arrows of 16 and a track of 68. With a range of 0 to 100, a view of 50
// and a value of 50, the thumb is 68 * 50 / 150 = 22 long and starts at 16 + 0.5 * (68 - 22) = 39.
ScrollBarGeometry ScrollBarParts(const ScrollRange& bar, const Rect& r) {
  ScrollBarGeometry g{};
  g.vertical = IsVertical(r);
  const SInt16 length = g.vertical ? r.bottom - r.top : r.right - r.left;
  const SInt16 thickness = g.vertical ? r.right - r.left : r.bottom - r.top;
  // Arrows shrink so that a short bar keeps a third of itself for its track.
  const SInt16 arrow =
      std::max<SInt16>(0, std::min<SInt16>({kScrollBarArrowLength, thickness, SInt16(length / 3)}));
  const SInt16 trackLength = std::max<SInt16>(0, length - 2 * arrow);
  const SInt32 range = SInt32(std::max<SInt64>(0, SInt64{bar.maximum} - bar.minimum));
  // Without a view size there is no proportion to show, so the thumb takes a quarter of the track.
  SInt16 thumb = bar.viewSize > 0 && range + bar.viewSize > 0
                     ? SInt16(double(trackLength) * bar.viewSize / (double(range) + bar.viewSize))
                     : SInt16(trackLength / 4);
  // The track length is applied last, so on a track shorter than the minimum thumb the thumb fills
  // the track instead of running over an arrow.
  thumb = std::min<SInt16>(trackLength, std::max<SInt16>(kScrollBarMinThumb, thumb));
  if (range == 0) thumb = 0;
  // The thumb travels the track less its own length, so at the maximum its far edge meets the down
  // arrow.
  const SInt16 thumbAt = SInt16(arrow + std::lround(Fraction(bar) * (trackLength - thumb)));
  auto along = [&](SInt16 from, SInt16 to) {
    return g.vertical ? Rect{SInt16(r.top + from), r.left, SInt16(r.top + to), r.right}
                      : Rect{r.top, SInt16(r.left + from), r.bottom, SInt16(r.left + to)};
  };
  g.upArrow = along(0, arrow);
  g.downArrow = along(SInt16(length - arrow), length);
  g.track = along(arrow, SInt16(length - arrow));
  g.thumb = along(thumbAt, SInt16(thumbAt + thumb));
  return g;
}

ScrollBarGeometry ScrollBarParts(ControlRef bar, const Rect& r) {
  return ScrollBarParts(RangeOf(bar), r);
}

// Expects a point already inside the bar, since whatever misses the arrows and the thumb is taken
// as track. The side of the thumb's leading edge then decides the paging direction.
ControlPartCode ScrollBarPartAt(const ScrollBarGeometry& g, Point where) {
  if (Inside(where, g.upArrow)) return kControlUpButtonPart;
  if (Inside(where, g.downArrow)) return kControlDownButtonPart;
  if (Inside(where, g.thumb)) return kControlIndicatorPart;
  const bool before = g.vertical ? where.v < g.thumb.top : where.h < g.thumb.left;
  return before ? kControlPageUpPart : kControlPageDownPart;
}

// Undoes the thumb placement in ScrollBarParts. In the example there, a leading edge at 39 gives
// (39 - 16) / 46 = 0.5, which is the value 50 again.
SInt32 ScrollBarValueAt(const ScrollRange& bar, const Rect& r, SInt32 pos) {
  const ScrollBarGeometry g = ScrollBarParts(bar, r);
  const SInt32 start = g.vertical ? g.track.top : g.track.left;
  const SInt32 room = g.vertical ? (g.track.bottom - g.track.top) - (g.thumb.bottom - g.thumb.top)
                                 : (g.track.right - g.track.left) - (g.thumb.right - g.thumb.left);
  // A thumb that fills the track cannot move, so the value stays, and the division below never
  // sees zero.
  if (room <= 0) return bar.value;
  return ValueOfFraction(bar, double(pos - start) / room);
}

SInt32 ScrollBarValueAt(ControlRef bar, const Rect& r, SInt32 pos) {
  return ScrollBarValueAt(RangeOf(bar), r, pos);
}

ScrollViewBar ScrollViewBarOf(ControlRef scrollView, const Rect& r, bool vertical) {
  ScrollViewBar result{};
  const UInt32 options = ScrollViewOptions(scrollView);
  const bool hasVertical = options & kHIScrollViewOptionsVertScroll;
  const bool hasHorizontal = options & kHIScrollViewOptionsHorizScroll;
  if (vertical ? !hasVertical : !hasHorizontal) return result;
  // Where both bars stand, the corner between them belongs to neither.
  if (vertical) {
    result.bar = Rect{r.top, SInt16(r.right - kScrollBarWidth),
                      SInt16(r.bottom - (hasHorizontal ? kScrollBarWidth : 0)), r.right};
  } else {
    result.bar = Rect{SInt16(r.bottom - kScrollBarWidth), r.left, r.bottom,
                      SInt16(r.right - (hasVertical ? kScrollBarWidth : 0))};
  }
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(scrollView, &info);
  const CGFloat image = vertical ? info.imageSize.height : info.imageSize.width;
  const CGFloat view = vertical ? info.viewSize.height : info.viewSize.width;
  const CGFloat origin = vertical ? info.origin.y : info.origin.x;
  // The upper limit is half of INT32_MAX because ScrollBarParts adds the range to the view size in
  // 32 bits, and two such halves still fit.
  auto whole = [](CGFloat v) {
    return static_cast<SInt32>(std::lround(std::clamp<CGFloat>(v, 0, INT32_MAX / 2)));
  };
  // An image smaller than the view gives a negative difference, which becomes 0: an empty range,
  // and so no thumb.
  const SInt32 maximum = whole(image - view);
  result.range = ScrollRange{0, maximum, std::min(whole(origin), maximum), whole(view)};
  return result;
}

// The bars never overlap, so the order they are tried in does not matter. The vertical argument
// may be null, and it is left untouched when neither bar is hit.
ControlPartCode ScrollViewPartAt(ControlRef scrollView, const Rect& r, Point where,
                                 bool* vertical) {
  for (const bool side : {true, false}) {
    const ScrollViewBar bar = ScrollViewBarOf(scrollView, r, side);
    if (!Inside(where, bar.bar)) continue;
    if (vertical) *vertical = side;
    return ScrollBarPartAt(ScrollBarParts(bar.range, bar.bar), where);
  }
  return kControlNoPart;
}

SliderGeometry SliderParts(ControlRef slider, const Rect& r) {
  SliderGeometry g{};
  g.vertical = IsVertical(r);
  if (g.vertical) {
    // The minimum is at the bottom, as a level rises.
    g.trackStart = r.bottom - kSliderInset;
    g.trackEnd = r.top + kSliderInset;
    g.across = SInt16((r.left + r.right) / 2);
  } else {
    g.trackStart = r.left + kSliderInset;
    g.trackEnd = r.right - kSliderInset;
    g.across = SInt16((r.top + r.bottom) / 2);
  }
  // On a vertical slider trackEnd is less than trackStart, so the signed length moves the thumb up
  // as the value grows. With ends at 106 and 6, a quarter of the range puts the centre at 106 - 25
  // = 81.
  g.thumbCentre =
      g.trackStart + SInt32(std::lround(Fraction(RangeOf(slider)) * (g.trackEnd - g.trackStart)));
  return g;
}

SInt32 SliderValueAt(ControlRef slider, const Rect& r, SInt32 pos) {
  const SliderGeometry g = SliderParts(slider, r);
  // A frame exactly two insets long has no track to divide by, so the value is kept.
  if (g.trackEnd == g.trackStart) return slider->value;
  return ValueOfFraction(RangeOf(slider), double(pos - g.trackStart) / (g.trackEnd - g.trackStart));
}

// Tabs sit edge to edge, each 16 wide plus 7 for each UTF-8 byte of its title. A title of five
// ASCII letters is 51 wide, so as the first tab it runs from 8 to 59. The rectangles are not cut
// off at the right edge of r.
std::vector<Rect> TabRects(ControlRef tabs, const Rect& r) {
  std::vector<Rect> rects;
  SInt16 x = SInt16(r.left + kTabStart);
  for (CFStringRef title : tabs->tabTitles) {
    const SInt16 width = SInt16(16 + 7 * ToUTF8(title).size());
    rects.push_back(Rect{r.top, x, SInt16(r.top + kTabHeight), SInt16(x + width)});
    x = SInt16(x + width);
  }
  return rects;
}

ControlPartCode StandardPartAt(ControlRef control, const Rect& r, Point where) {
  // This gives ScrollBarPartAt the inside point it relies on, and rules out tabs that run past the
  // frame.
  if (!Inside(where, r)) return kControlNoPart;
  switch (control->kind.kind) {
    case kControlKindScrollBar:
      return ScrollBarPartAt(ScrollBarParts(control, r), where);
    case kControlKindHIScrollView:
      return ScrollViewPartAt(control, r, where, nullptr);
    case kControlKindTabs: {
      const std::vector<Rect> tabs = TabRects(control, r);
      for (size_t i = 0; i < tabs.size(); ++i) {
        // Part codes for tabs count from 1, because 0 would read as no part.
        if (Inside(where, tabs[i])) return static_cast<ControlPartCode>(i + 1);
      }
      return kControlNoPart;
    }
    default: {
      // The kinds with a main part of their own answer it; any other answers 1 when it tracks.
      const ControlPartCode part = MainPart(control);
      return part != 1 || control->tracks ? part : ControlPartCode{kControlNoPart};
    }
  }
}

}  // namespace velto::platform::input
