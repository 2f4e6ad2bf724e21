// The scroll view keeps its scrollable subview's frame filling it (less the scroll bars) and
// remembers the scroll information the subview last gave.
#include "platform/scroll_view.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace velto::platform {
namespace {

// The options are set once at creation, while info holds the content's last successful answer and
// is all zero until there is one.
struct ScrollState {
  OptionBits options = 0;
  HIScrollViewInfo info{};
};

// Indexing the map creates an entry for an unknown view, so callers check IsScrollView before they
// use it. References into a std::map stay valid while other entries are added.
std::map<ControlRef, ScrollState>& States() {
  static std::map<ControlRef, ScrollState> states;
  return states;
}

// Liveness is tested first because the kind is read through the pointer. The map entry is needed
// too: a view of the right kind that was never registered here does not count.
bool IsScrollView(ControlRef view) {
  return IsLiveControl(view) && view->kind.kind == kControlKindHIScrollView &&
         States().count(view) != 0;
}

// Only the first child is scrolled; further children are neither laid out nor asked for
// information.
ControlRef Scrollable(ControlRef scrollView) {
  return scrollView->children.empty() ? nullptr : scrollView->children.front();
}

void LayOut(ControlRef scrollView) {
  ControlRef content = Scrollable(scrollView);
  if (!content) return;
  const ScrollState& state = States()[scrollView];
  const Rect& f = scrollView->frame;
  // The content's frame is relative to the scroll view, so it starts at 0,0. A view 200 wide with
  // a vertical bar leaves the content 200 - kScrollBarWidth.
  Rect inner{0, 0, static_cast<SInt16>(f.bottom - f.top), static_cast<SInt16>(f.right - f.left)};
  if (state.options & kHIScrollViewOptionsVertScroll) inner.right -= kScrollBarWidth;
  if (state.options & kHIScrollViewOptionsHorizScroll) inner.bottom -= kScrollBarWidth;
  // A view smaller than its scroll bars would give a negative size; the content then shrinks to
  // nothing instead.
  inner.right = std::max(inner.left, inner.right);
  inner.bottom = std::max(inner.top, inner.bottom);
  // An unchanged frame is not set again, so a layout that alters nothing leaves the content alone.
  if (std::memcmp(&inner, &content->frame, sizeof(Rect)) != 0) SetControlBounds(content, &inner);
}

// The content is asked by event and answers through the event's parameters. If it does not answer
// with noErr, the information remembered before stays in place.
void ReadInfo(ControlRef scrollView) {
  ControlRef content = Scrollable(scrollView);
  if (!content) return;
  EventRef event = MakeEvent(kEventClassScrollable, kEventScrollableGetInfo);
  if (SendEventToEventTarget(event, content->target.get()) == noErr) {
    HIScrollViewInfo& info = States()[scrollView].info;
    const HIScrollViewInfo before = info;
    GetParam(event, kEventParamImageSize, typeHISize, &info.imageSize);
    GetParam(event, kEventParamViewSize, typeHISize, &info.viewSize);
    GetParam(event, kEventParamLineSize, typeHISize, &info.lineSize);
    GetParam(event, kEventParamOrigin, typeHIPoint, &info.origin);
    // The scroll bars' thumbs show the origin and the sizes.
    if (std::memcmp(&before, &info, sizeof(info)) != 0) MarkNeedsDisplay(scrollView);
  }
  ReleaseEvent(event);
}

// The largest origin is image - view, and never below 0. With image 500 and view 200, a value of
// 400 becomes 300 and -20 becomes 0; an image smaller than the view stays at 0.
CGFloat Limit(CGFloat value, CGFloat image, CGFloat view) {
  return std::max<CGFloat>(0, std::min(value, std::max<CGFloat>(0, image - view)));
}

OSStatus ScrollContentTo(ControlRef scrollView, CGPoint origin) {
  ControlRef content = Scrollable(scrollView);
  if (!content) return errControlIsNotEmbedder;
  // The limits below need the content's present sizes, which may have changed since they were last
  // remembered.
  ReadInfo(scrollView);
  const HIScrollViewInfo& info = States()[scrollView].info;
  origin.x = Limit(origin.x, info.imageSize.width, info.viewSize.width);
  origin.y = Limit(origin.y, info.imageSize.height, info.viewSize.height);
  EventRef event = MakeEvent(kEventClassScrollable, kEventScrollableScrollTo);
  SetParam(event, kEventParamOrigin, typeHIPoint, origin);
  SendEventToEventTarget(event, content->target.get());
  ReleaseEvent(event);
  // The content's handler ran in between and may have disposed of the scroll view, so it is
  // checked again before it is used.
  if (IsScrollView(scrollView)) ReadInfo(scrollView);
  return noErr;
}

OSStatus ScrollViewHandler(ControlRef view, EventRef event) {
  const UInt32 cls = GetEventClass(event);
  const UInt32 kind = GetEventKind(event);
  if (cls == kEventClassScrollable && kind == kEventScrollableInfoChanged) {
    ReadInfo(view);
    return noErr;
  }
  if (cls == kEventClassControl && kind == kEventControlBoundsChanged) {
    ControlRef changed = nullptr;
    GetParam(event, kEventParamDirectObject, typeControlRef, &changed);
    // Only a change of the scroll view's own bounds calls for a new layout; one reported for
    // another control is passed over.
    if (changed == view) {
      LayOut(view);
      ReadInfo(view);
    }
    // Reported as not handled even after the layout, so that other handlers still get to see the
    // change.
    return eventNotHandledErr;
  }
  return eventNotHandledErr;
}

}  // namespace

// Adding the scrollable subview sizes it to the scroll view.
void ScrollViewSubviewAdded(ControlRef parent) {
  if (IsScrollView(parent)) {
    LayOut(parent);
    ReadInfo(parent);
  }
}

// Without this, a new control allocated at the same address could inherit the old options and
// information. A view with no entry is no error.
void ForgetScrollView(ControlRef view) {
  States().erase(view);
}

UInt32 ScrollViewOptions(ControlRef view) {
  return IsScrollView(view) ? States()[view].options : 0;
}

OSStatus ScrollViewScrollTo(ControlRef view, CGPoint origin) {
  if (IsScrollView(view)) return ScrollContentTo(view, origin);
  if (!IsLiveControl(view)) return errUnknownControl;
  // A scrollable view by itself takes the origin as given.
  EventRef event = MakeEvent(kEventClassScrollable, kEventScrollableScrollTo);
  SetParam(event, kEventParamOrigin, typeHIPoint, origin);
  OSStatus status = SendEventToEventTarget(event, view->target.get());
  ReleaseEvent(event);
  // A view that does not handle the event counts as success; other errors reach the caller.
  return status == eventNotHandledErr ? OSStatus{noErr} : status;
}

}  // namespace velto::platform

OSStatus HIScrollViewCreate(OptionBits inOptions, HIViewRef* outView) {
  if (!outView) return paramErr;
  ControlRef view =
      velto::platform::NewDetachedView(kControlKindSignatureStandard, kControlKindHIScrollView);
  view->kindHandler = velto::platform::ScrollViewHandler;
  // This entry is what makes IsScrollView accept the view, so it is stored even when the options
  // are 0.
  velto::platform::States()[view].options = inOptions;
  *outView = view;
  return noErr;
}

// The origin may overshoot here, because ScrollContentTo limits it. With an image height of 500
// and a view height of 200, scrolling to the bottom asks for 500 and lands on 300, as does a page
// down from 250 (450).
OSStatus HIScrollViewNavigate(HIViewRef inView, HIScrollViewAction inAction) {
  if (!velto::platform::IsScrollView(inView)) return paramErr;
  velto::platform::ReadInfo(inView);
  const HIScrollViewInfo& info = velto::platform::States()[inView].info;
  CGPoint origin = info.origin;
  if (inAction & kHIScrollViewScrollToTop) origin.y = 0;
  if (inAction & kHIScrollViewScrollToBottom) origin.y = info.imageSize.height;
  if (inAction & kHIScrollViewScrollToLeft) origin.x = 0;
  if (inAction & kHIScrollViewScrollToRight) origin.x = info.imageSize.width;
  if (inAction & kHIScrollViewPageUp) origin.y -= info.viewSize.height;
  if (inAction & kHIScrollViewPageDown) origin.y += info.viewSize.height;
  if (inAction & kHIScrollViewPageLeft) origin.x -= info.viewSize.width;
  if (inAction & kHIScrollViewPageRight) origin.x += info.viewSize.width;
  return velto::platform::ScrollContentTo(inView, origin);
}

// The groups are tested in the order up, down, left, right, and the first one with a bit in
// inAction decides. A combined action is therefore answered for one direction only.
Boolean HIScrollViewCanNavigate(HIViewRef inView, HIScrollViewAction inAction) {
  if (!velto::platform::IsScrollView(inView)) return false;
  velto::platform::ReadInfo(inView);
  const HIScrollViewInfo& info = velto::platform::States()[inView].info;
  // Content that fits in the view has a maximum of 0, so at origin 0 it can move neither way.
  const CGFloat maxY = std::max<CGFloat>(0, info.imageSize.height - info.viewSize.height);
  const CGFloat maxX = std::max<CGFloat>(0, info.imageSize.width - info.viewSize.width);
  if (inAction & (kHIScrollViewScrollToTop | kHIScrollViewPageUp)) return info.origin.y > 0;
  if (inAction & (kHIScrollViewScrollToBottom | kHIScrollViewPageDown)) {
    return info.origin.y < maxY;
  }
  if (inAction & (kHIScrollViewScrollToLeft | kHIScrollViewPageLeft)) return info.origin.x > 0;
  if (inAction & (kHIScrollViewScrollToRight | kHIScrollViewPageRight)) {
    return info.origin.x < maxX;
  }
  return false;
}

// This hands out the remembered information without asking the content again, unlike the two
// navigation calls above.
OSStatus HIScrollViewGetInfo(HIViewRef inView, HIScrollViewInfo* outInfo) {
  if (!velto::platform::IsScrollView(inView)) return paramErr;
  if (!outInfo) return paramErr;
  *outInfo = velto::platform::States()[inView].info;
  return noErr;
}
