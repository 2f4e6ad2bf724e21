// Where the parts of the standard controls lie, in the same coordinates as the rectangle given:
// the hit test and the painter both ask here, so a person clicks what is drawn.
#pragma once

#include "platform/controls.h"

#include <vector>

namespace velto::platform::input {

inline constexpr SInt16 kSliderThumbRadius = 6;
// The track's ends stand a thumb's radius inside the frame, so the thumb stays within it.
inline constexpr SInt16 kSliderInset = kSliderThumbRadius;
// The arrows at a scroll bar's ends are square on a bar of this thickness or less.
inline constexpr SInt16 kScrollBarArrowLength = 16;
inline constexpr SInt16 kScrollBarMinThumb = 16;
inline constexpr SInt16 kTabHeight = 22;
inline constexpr SInt16 kTabStart = 8;  // the first tab starts this far from the left edge
inline constexpr SInt16 kMenuItemHeight = 18;
inline constexpr SInt16 kMenuTextInset = 12;

bool IsVertical(const Rect& r);

// What a scroll bar stands for: its value's range and how much of the whole is in view. A
// scroll bar control gives its own; a scroll view's scroller gives its subview's.
struct ScrollRange {
  SInt32 minimum;
  SInt32 maximum;
  SInt32 value;
  SInt32 viewSize;
};
ScrollRange RangeOf(ControlRef bar);

// A scroll bar: arrows at both ends, the track between them, the thumb on the track (the thumb
// is to the track what the view is to the whole). With nothing to scroll there is no thumb.
struct ScrollBarGeometry {
  Rect upArrow;
  Rect downArrow;
  Rect track;
  Rect thumb;  // empty when there is nothing to scroll
  bool vertical;
};
ScrollBarGeometry ScrollBarParts(const ScrollRange& range, const Rect& r);
ScrollBarGeometry ScrollBarParts(ControlRef bar, const Rect& r);
// The part of a scroll bar at a point inside r.
ControlPartCode ScrollBarPartAt(const ScrollBarGeometry& g, Point where);

// A scroll view's own scroll bar: along its right edge (vertical) or its bottom edge, in the
// same coordinates as the view's rectangle r, showing the subview's origin over its image. The
// bar is empty when the view has no scroll bar on that side.
struct ScrollViewBar {
  Rect bar;
  ScrollRange range;
};
ScrollViewBar ScrollViewBarOf(ControlRef scrollView, const Rect& r, bool vertical);
// The part of the scroll view's own scroll bar at the point, and which bar it is; kControlNoPart
// off both bars.
ControlPartCode ScrollViewPartAt(ControlRef scrollView, const Rect& r, Point where, bool* vertical);

// A slider: the thumb's centre along the track, and the track's ends (along its length).
struct SliderGeometry {
  SInt32 trackStart;
  SInt32 trackEnd;
  SInt32 thumbCentre;
  SInt16 across;  // the centre line across the track
  bool vertical;
};
SliderGeometry SliderParts(ControlRef slider, const Rect& r);
// The value the slider takes with its thumb centred at pos (along its length).
SInt32 SliderValueAt(ControlRef slider, const Rect& r, SInt32 pos);
// The value a scroll bar takes with its thumb's leading edge at pos.
SInt32 ScrollBarValueAt(const ScrollRange& range, const Rect& r, SInt32 pos);
SInt32 ScrollBarValueAt(ControlRef bar, const Rect& r, SInt32 pos);

// The tabs' own rectangles along the top, one per tab.
std::vector<Rect> TabRects(ControlRef tabs, const Rect& r);

// The part of the control at the point, from the geometry alone (no handler asked).
ControlPartCode StandardPartAt(ControlRef control, const Rect& r, Point where);

}  // namespace velto::platform::input
