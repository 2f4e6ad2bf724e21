/*
 * Counts repaint requests on the control or window and passes the area to one observer, if set; a
 * window being disposed of is still counted but not reported.
 */
#include "windows/needs_display.h"

#include "windows/window_internal.h"

namespace velto::platform {
namespace {

RedrawObserver& Observer() {
  static RedrawObserver observer = nullptr;
  return observer;
}

}  // namespace

Rect ContentFrame(ControlRef control) {
  Rect frame = control->frame;
  // A control at left 10, top 20 inside a parent at left 5, top 30 ends at left 15, top 50.
  for (ControlRef up = control->parent; up; up = up->parent) {
    OffsetRect(&frame, up->frame.left, up->frame.top);
  }
  return frame;
}

void MarkNeedsDisplay(ControlRef control) {
  if (!IsLiveControl(control)) return;
  ++control->needsDisplay;
  WindowRef window = control->window;
  if (!Observer() || !IsLiveWindow(window) || window->disposing) return;
  const Rect area = ContentFrame(control);
  Observer()(window, &area);
}

void MarkWindowNeedsDisplay(WindowRef window, const Rect* area) {
  if (!IsLiveWindow(window)) return;
  ++window->invalidations;
  if (Observer() && !window->disposing) Observer()(window, area);
}

void SetRedrawObserver(RedrawObserver observer) {
  Observer() = observer;
}

}  // namespace velto::platform
