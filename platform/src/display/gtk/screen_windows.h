// The screen's side of the platform's windows: one GTK top-level window for each platform
// window that is shown, painted by the platform's painter and fed to its input paths.
#pragma once

#include "platform/windows.h"

namespace velto::platform::display {

// Starts following the platform's windows and repaint requests.
void StartScreenWindows();
// Shows the arrow in every window on screen, until the pointer moves over something else.
void ShowArrowCursors();
// The X window of a window on screen (0 when it has none): what a screenshot is taken of.
unsigned long ScreenWindowXid(WindowRef window);
// Whether the window on screen is modal (it blocks the person's input to the others).
bool ScreenWindowModal(WindowRef window);
// The pointer shape the window shows now: 0 arrow, 1 I-beam, 2 pointing hand.
int ScreenCursorShape(WindowRef window);
// How many times the window's content has been painted on screen.
unsigned long ScreenDrawCount(WindowRef window);
// True while a window has a repaint queued that has not reached the screen.
bool ScreenRepaintPending();

}  // namespace velto::platform::display
