// Point-based hit testing: the deepest visible control under a point, topmost first among
// overlapping siblings (the later sibling is drawn over the earlier one).
#include "input/input_internal.h"
#include "input/part_geometry.h"
#include "platform/hiobject.h"
#include "platform/text_view.h"
#include "windows/window_internal.h"

#include <cmath>

namespace velto::platform::input {
namespace {

bool Inside(Point p, const Rect& r) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The deepest visible descendant of view whose frame holds the point (view's own coordinates
// are those of its frame's origin); null when none does. A child that stands out of an
// embedder which does not clip it is shown there, so it is found there too.
ControlRef DeepestAt(ControlRef view, Point inView, bool deep) {
  for (auto it = view->children.rbegin(); it != view->children.rend(); ++it) {
    ControlRef child = *it;
    if (!child->visible) continue;
    const bool inside = Inside(inView, child->frame);
    if (!deep) {
      if (inside) return child;
      continue;
    }
    if (inside || !ClipsChildren(child)) {
      const Point inChild{SInt16(inView.v - child->frame.top),
                          SInt16(inView.h - child->frame.left)};
      if (ControlRef deeper = DeepestAt(child, inChild, true)) return deeper;
    }
    if (inside) return child;
  }
  return nullptr;
}

ControlPartCode AskView(ControlRef view, Point where) {
  const Rect r = ContentRect(view);
  const HIPoint local{CGFloat(where.h - r.left) + view->boundsOrigin.x,
                      CGFloat(where.v - r.top) + view->boundsOrigin.y};
  EventRef event = MakeEvent(kEventClassControl, kEventControlHitTest);
  SetParam(event, kEventParamDirectObject, typeControlRef, view);
  SetParam(event, kEventParamMouseLocation, typeHIPoint, local);
  ControlPartCode part = kControlNoPart;
  if (SendEventToEventTarget(event, view->target.get()) == noErr) {
    GetParam(event, kEventParamControlPart, typeControlPartCode, &part);
  }
  ReleaseEvent(event);
  return part;
}

}  // namespace

Rect ContentRect(ControlRef control) {
  return WindowFrame(control);
}

ControlPartCode PartAt(ControlRef control, Point where) {
  const Rect r = ContentRect(control);
  if (!Inside(where, r)) return kControlNoPart;
  if (control->kind.signature == kControlKindSignatureHIObject) return AskView(control, where);
  if (control->kind.kind == kControlKindUserPane) {
    auto found = control->paneProcs.find(kControlUserPaneHitTestProcTag);
    if (found == control->paneProcs.end()) {
      // A pane that only holds other controls has no part of its own.
      return control->paneProcs.count(kControlUserPaneTrackingProcTag) ? ControlPartCode{1}
                                                                       : ControlPartCode{0};
    }
    // The pane's procedures work in its embedder's coordinates, as its frame does.
    const Point inEmbedder{SInt16(where.v - (r.top - control->frame.top)),
                           SInt16(where.h - (r.left - control->frame.left))};
    return reinterpret_cast<ControlUserPaneHitTestProcPtr>(found->second)(control, inEmbedder);
  }
  return StandardPartAt(control, r, where);
}

ControlRef FindControlAt(WindowRef window, Point where) {
  if (!IsLiveWindow(window) || !window->root) return nullptr;
  ControlRef root = window->root;
  if (!root->visible || !Inside(where, root->frame)) return nullptr;
  const Point inRoot{SInt16(where.v - root->frame.top), SInt16(where.h - root->frame.left)};
  ControlRef found = DeepestAt(root, inRoot, true);
  return found ? found : root;
}

}  // namespace velto::platform::input

ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart) {
  if (outPart) *outPart = kControlNoPart;
  ControlRef found = velto::platform::input::FindControlAt(inWindow, inWhere);
  // The window's own views are no controls of the client's.
  if (!found || found == inWindow->root || found == inWindow->content) return nullptr;
  if (outPart && velto::platform::EffectivelyActive(found) && IsControlEnabled(found)) {
    *outPart = velto::platform::input::PartAt(found, inWhere);
  }
  return found;
}

OSStatus HIViewGetSubviewHit(HIViewRef inView, const HIPoint* inPoint, Boolean inDeep,
                             HIViewRef* outView) {
  if (!velto::platform::IsLiveControl(inView)) return errUnknownControl;
  if (!inPoint || !outView) return paramErr;
  const Point where{SInt16(std::floor(inPoint->y)), SInt16(std::floor(inPoint->x))};
  *outView = velto::platform::input::DeepestAt(inView, where, inDeep != 0);
  return noErr;
}
