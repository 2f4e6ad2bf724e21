// The pointer: one press at a time, tracked from its press to its release. Any handler called
// on the way may dispose of the control or its window, so every step checks they still live.
#include "input/input_internal.h"
#include "input/part_geometry.h"
#include "input/text_hit.h"
#include "platform/menus.h"
#include "platform/scroll_view.h"
#include "text_view/txn_object.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>

namespace velto::platform::input {
namespace {

enum class Drag { kNone, kButton, kThumb, kText, kPaneText, kMenu, kScroller };

struct Press {
  Drag drag = Drag::kNone;
  WindowRef window = nullptr;
  ControlRef control = nullptr;
  ControlPartCode part = kControlNoPart;
  SInt32 grab = 0;        // thumb: the pointer's distance from the thumb's reference point
  SInt32 startValue = 0;  // thumb: the value before the drag
  SInt32 value = 0;       // thumb: the value the drag reached
  bool hasValue = false;
  size_t anchor = 0;  // text: the end of the selection that stays
  TXNObject textObject = nullptr;
  bool movedInMenu = false;
  bool vertical = false;  // scroller: the scroll view's bar along its right edge
};

Press& Current() {
  static Press press;
  return press;
}

bool IsLive(const Press& press) {
  return IsLiveWindow(press.window) && IsLiveControl(press.control);
}

bool ShowsMenu(ControlRef control) {
  return (control->kind.kind == kControlKindPopupButton ||
          control->kind.kind == kControlKindBevelButton) &&
         control->menu != nullptr;
}

bool IsTextControl(ControlRef control) {
  return PlacementOf(control).has_value();
}

Point InEmbedder(ControlRef control, Point where) {
  const Rect r = ContentRect(control);
  return Point{SInt16(where.v - (r.top - control->frame.top)),
               SInt16(where.h - (r.left - control->frame.left))};
}

SInt32 Along(bool vertical, Point where) {
  return vertical ? where.v : where.h;
}

// The value a thumb dragged to the point gives, keeping the pointer where it grabbed the thumb.
SInt32 ThumbValue(const Press& press, Point where) {
  ControlRef control = press.control;
  const Rect r = ContentRect(control);
  if (control->kind.kind == kControlKindSlider) {
    const SliderGeometry g = SliderParts(control, r);
    return SliderValueAt(control, r, Along(g.vertical, where) - press.grab);
  }
  const ScrollBarGeometry g = ScrollBarParts(control, r);
  return ScrollBarValueAt(control, r, Along(g.vertical, where) - press.grab);
}

void StartThumb(Press& press, Point where) {
  ControlRef control = press.control;
  const Rect r = ContentRect(control);
  press.startValue = control->value;
  if (control->kind.kind == kControlKindSlider) {
    const SliderGeometry g = SliderParts(control, r);
    const SInt32 pos = Along(g.vertical, where);
    // A press on the thumb keeps its grip; a press on the track brings the thumb there.
    const bool onThumb = std::abs(pos - g.thumbCentre) <= kSliderThumbRadius;
    press.grab = onThumb ? pos - g.thumbCentre : 0;
  } else {
    const ScrollBarGeometry g = ScrollBarParts(control, r);
    press.grab = Along(g.vertical, where) - (g.vertical ? g.thumb.top : g.thumb.left);
  }
}

// A live-tracking control follows the pointer with its value; the others only show the thumb
// there, and announce the value on release.
void DragThumb(Press& press, Point where) {
  ControlRef control = press.control;
  const SInt32 value = ThumbValue(press, where);
  press.value = value;
  press.hasValue = true;
  if (control->liveTracking) {
    UserSetValue(control, value);
  } else {
    control->value = std::max(control->minimum, std::min(value, control->maximum));
    MarkNeedsDisplay(control);
  }
}

void PlaceCaret(Press& press, Point where, bool extend) {
  std::optional<TextPlacement> placement = PlacementOf(press.control);
  if (!placement) return;
  const size_t offset = OffsetInControl(*placement, where);
  TextModel& model = *placement->model;
  if (extend) {
    // Shift-click moves the end of the selection that is farther from the click's side.
    press.anchor = offset >= model.SelectionStart() ? model.SelectionStart() : model.SelectionEnd();
  } else {
    press.anchor = offset;
  }
  model.Select(press.anchor, offset);
  MarkNeedsDisplay(press.control);
}

// Scrolls the view's subview to the origin along one bar, within its image.
void ScrollAlong(ControlRef view, bool vertical, SInt32 origin) {
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(view, &info);
  (vertical ? info.origin.y : info.origin.x) = std::max<SInt32>(0, origin);
  ScrollViewScrollTo(view, info.origin);
}

// The arrows scroll by a line and the track by a page at the press; the thumb is dragged.
OSStatus PressScroller(ControlRef view, bool vertical, ControlPartCode part, Point where) {
  const ScrollViewBar bar = ScrollViewBarOf(view, ContentRect(view), vertical);
  const ScrollBarGeometry g = ScrollBarParts(bar.range, bar.bar);
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(view, &info);
  const SInt32 line = std::max<SInt32>(
      1, SInt32(std::lround(vertical ? info.lineSize.height : info.lineSize.width)));
  const SInt32 page = std::max<SInt32>(1, bar.range.viewSize);
  const SInt32 value = bar.range.value;
  switch (part) {
    case kControlUpButtonPart:
      ScrollAlong(view, vertical, value - line);
      return noErr;
    case kControlDownButtonPart:
      ScrollAlong(view, vertical, value + line);
      return noErr;
    case kControlPageUpPart:
      ScrollAlong(view, vertical, value - page);
      return noErr;
    case kControlPageDownPart:
      ScrollAlong(view, vertical, value + page);
      return noErr;
    case kControlIndicatorPart: {
      Press press;
      press.drag = Drag::kScroller;
      press.window = view->window;
      press.control = view;
      press.part = part;
      press.vertical = vertical;
      press.grab = Along(g.vertical, where) - (g.vertical ? g.thumb.top : g.thumb.left);
      Current() = press;
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void DragScroller(const Press& press, Point where) {
  const ScrollViewBar bar =
      ScrollViewBarOf(press.control, ContentRect(press.control), press.vertical);
  const bool vertical = IsVertical(bar.bar);
  ScrollAlong(press.control, press.vertical,
              ScrollBarValueAt(bar.range, bar.bar, Along(vertical, where) - press.grab));
}

void DragText(Press& press, Point where) {
  std::optional<TextPlacement> placement = PlacementOf(press.control);
  if (!placement) return;
  placement->model->Select(press.anchor, OffsetInControl(*placement, where));
  MarkNeedsDisplay(press.control);
}

}  // namespace

void ResetInput() {
  Current() = Press{};
  CloseMenu();
}

bool IsTracking() {
  return Current().drag != Drag::kNone && IsLive(Current());
}

// A press whose release never came (the display lost it) lets go of its control first.
void ForgetStalePress() {
  const Press stale = Current();
  Current() = Press{};
  if (stale.drag == Drag::kButton && IsLive(stale)) HiliteControl(stale.control, kControlNoPart);
}

OSStatus PressControl(ControlRef control, ControlPartCode part, const Point* where,
                      EventModifiers modifiers, const SInt32* dragTo) {
  ForgetStalePress();
  OSStatus status = BeginTrackClick(control, &part);
  if (status != noErr || part == kControlNoPart || !IsLiveControl(control)) return status;
  Press press;
  press.window = control->window;
  press.control = control;
  press.part = part;
  press.drag = Drag::kButton;
  if (dragTo) {
    press.value = *dragTo;
    press.hasValue = true;
  }
  if (where && ShowsMenu(control)) {
    press.drag = Drag::kMenu;
    Current() = press;
    return OpenPopupMenu(control);
  }
  if (where && part == kControlIndicatorPart &&
      (control->kind.kind == kControlKindSlider || control->kind.kind == kControlKindScrollBar)) {
    press.drag = Drag::kThumb;
    StartThumb(press, *where);
    Current() = press;
    DragThumb(Current(), *where);
    return noErr;
  }
  if (where && (IsTextControl(control) || UserPaneTracks(control))) {
    // Text is clicked into at once: the focus comes first, then the insertion point.
    const bool hadFocus = control->window->focus == control;
    const Point inEmbedder = InEmbedder(control, *where);
    const bool pane = !IsTextControl(control);
    if (pane) TakeLastClickedTXNObject();
    status = EndTrackClick(control, part, modifiers, nullptr, nullptr, &inEmbedder);
    if (!IsLiveControl(control)) return status;
    press.drag = pane ? Drag::kPaneText : Drag::kText;
    if (pane) {
      press.textObject = TakeLastClickedTXNObject();
    } else {
      PlaceCaret(press, *where, hadFocus && (modifiers & shiftKey));
    }
    Current() = press;
    return status;
  }
  Current() = press;
  return noErr;
}

OSStatus Release(const Point* where, EventModifiers modifiers) {
  Press press = Current();
  Current() = Press{};
  if (press.drag == Drag::kNone || !IsLive(press)) return eventNotHandledErr;
  ControlRef control = press.control;
  switch (press.drag) {
    case Drag::kButton:
      if (where && PartAt(control, *where) != press.part) {
        // Released away from the part: nothing happens.
        HiliteControl(control, kControlNoPart);
        return noErr;
      }
      return EndTrackClick(control, press.part, modifiers, nullptr,
                           press.hasValue ? &press.value : nullptr, nullptr);
    case Drag::kThumb: {
      if (!control->liveTracking) control->value = press.startValue;
      const SInt32 value = press.value;
      return EndTrackClick(control, press.part, modifiers, nullptr, &value, nullptr);
    }
    case Drag::kMenu: {
      std::optional<OpenMenu> menu = OpenMenuOf(press.window);
      if (!menu || !where) return noErr;
      const Rect& b = menu->bounds;
      const bool inMenu =
          where->h >= b.left && where->h < b.right && where->v >= b.top && where->v < b.bottom;
      if (inMenu && press.movedInMenu && menu->highlighted != 0) {
        return ChooseOpenMenuItem(menu->highlighted);
      }
      // A quick click leaves the menu open to be chosen from; a release elsewhere closes it.
      if (!inMenu && PartAt(control, *where) == kControlNoPart) CloseMenu();
      return noErr;
    }
    default:
      return noErr;
  }
}

OSStatus PointerDown(WindowRef window, Point where, EventModifiers modifiers, UInt32) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (std::optional<OpenMenu> menu = OpenMenuOf(window)) {
    const Rect& b = menu->bounds;
    if (where.h >= b.left && where.h < b.right && where.v >= b.top && where.v < b.bottom) {
      Press press;
      press.drag = Drag::kMenu;
      press.window = window;
      press.control = menu->popup;
      press.movedInMenu = true;
      Current() = press;
      PointerMoved(window, where, modifiers);
      return noErr;
    }
    // A press outside an open menu only closes it.
    CloseMenu();
    return noErr;
  }
  ControlRef control = FindControlAt(window, where);
  if (!control || control == window->root || control == window->content) {
    return eventNotHandledErr;
  }
  if (!EffectivelyActive(control) || !IsControlEnabled(control)) return eventNotHandledErr;
  if (control->kind.kind == kControlKindHIScrollView) {
    bool vertical = false;
    const ControlPartCode part = ScrollViewPartAt(control, ContentRect(control), where, &vertical);
    if (part == kControlNoPart) return eventNotHandledErr;
    ForgetStalePress();
    return PressScroller(control, vertical, part, where);
  }
  if (!control->tracks) return eventNotHandledErr;
  const ControlPartCode part = PartAt(control, where);
  if (part == kControlNoPart) return eventNotHandledErr;
  return PressControl(control, part, &where, modifiers);
}

OSStatus PointerMoved(WindowRef window, Point where, EventModifiers) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  Press& press = Current();
  std::optional<OpenMenu> menu = OpenMenuOf(window);
  if (menu && (press.drag == Drag::kMenu || press.drag == Drag::kNone)) {
    const Rect& b = menu->bounds;
    if (where.h >= b.left && where.h < b.right && where.v >= b.top && where.v < b.bottom) {
      press.movedInMenu = press.drag == Drag::kMenu;
      MenuHighlightAt(where);
    } else if (press.movedInMenu) {
      MenuHighlight(0);  // left the menu it was choosing from
    }
    return noErr;
  }
  if (press.drag == Drag::kNone || press.window != window || !IsLive(press)) {
    return eventNotHandledErr;
  }
  switch (press.drag) {
    case Drag::kButton:
      HiliteControl(press.control, PartAt(press.control, where) == press.part
                                       ? press.part
                                       : ControlPartCode{kControlNoPart});
      break;
    case Drag::kThumb:
      DragThumb(press, where);
      break;
    case Drag::kText:
      DragText(press, where);
      break;
    case Drag::kScroller:
      DragScroller(press, where);
      break;
    case Drag::kPaneText:
      if (IsLiveTXNObject(press.textObject)) {
        TXNDragTo(press.textObject, InEmbedder(press.control, where));
        MarkNeedsDisplay(press.control);
      }
      break;
    default:
      break;
  }
  return noErr;
}

OSStatus PointerUp(WindowRef window, Point where, EventModifiers modifiers) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (Current().window != window) return eventNotHandledErr;
  PointerMoved(window, where, modifiers);
  return Release(&where, modifiers);
}

}  // namespace velto::platform::input
