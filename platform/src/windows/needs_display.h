// The one way the platform says that something on a window must be painted again. The
// headless layer only counts the requests; a display repaints what it is told of.
#pragma once

#include "platform/controls.h"
#include "platform/windows.h"

namespace velto::platform {

// That control's frame.
void MarkNeedsDisplay(ControlRef control);
// The area in content coordinates; null means all of the content.
void MarkWindowNeedsDisplay(WindowRef window, const Rect* area);

// Told of every request after the counters moved; area in content coordinates, null = all.
using RedrawObserver = void (*)(WindowRef window, const Rect* area);
// Null stops the telling (the headless default).
void SetRedrawObserver(RedrawObserver observer);

// The control's frame in its window's content coordinates, as the painter places it.
Rect ContentFrame(ControlRef control);

}  // namespace velto::platform
