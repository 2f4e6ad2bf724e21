// Where the parts of the standard controls lie, in the same coordinates as the rectangle given:
// the hit test and the painter both ask here, so a person clicks what is drawn.
#pragma once

#include "platform/controls.h"

#include <vector>

namespace velto::platform::input {

inline constexpr SInt16 kSliderThumbRadius = 6;
// The track's ends stand a thumb's radius inside the frame, so the thumb stays within it.
inline constexpr SInt16 kSliderInset = kSliderThumbRadius;
// The arrows at a scroll bar's ends. The painter draws none yet, so they take no room and the
// thumb runs the whole length; give them a length when they are drawn, and both follow.
inline constexpr SInt16 kScrollBarArrowLength = 0;
inline constexpr SInt16 kScrollBarMinThumb = 16;
inline constexpr SInt16 kTabHeight = 22;
inline constexpr SInt16 kTabStart = 8;  // the first tab starts this far from the left edge
inline constexpr SInt16 kMenuItemHeight = 18;
inline constexpr SInt16 kMenuTextInset = 12;

bool IsVertical(const Rect& r);

// A scroll bar: arrows at both ends, the track between them, the thumb on the track (the thumb
// is to the track what the view is to the whole).
struct ScrollBarGeometry {
  Rect upArrow;
  Rect downArrow;
  Rect track;
  Rect thumb;
  bool vertical;
};
ScrollBarGeometry ScrollBarParts(ControlRef bar, const Rect& r);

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
SInt32 ScrollBarValueAt(ControlRef bar, const Rect& r, SInt32 pos);

// The tabs' own rectangles along the top, one per tab.
std::vector<Rect> TabRects(ControlRef tabs, const Rect& r);

// The part of the control at the point, from the geometry alone (no handler asked).
ControlPartCode StandardPartAt(ControlRef control, const Rect& r, Point where);

}  // namespace velto::platform::input
