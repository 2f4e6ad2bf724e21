// The one painter of window content, shared by the window pictures and the screen.
#pragma once

#include "platform/windows.h"

#include <cairo.h>

namespace velto::platform::paint {

// Paints the window's content area (background, visible controls, custom views through their
// own draw handlers), in content coordinates (0,0 = top-left of the content), into cr. The
// caller sets the device scale and any clip beforehand; the painter honours the clip it is given.
void PaintWindowContent(cairo_t* cr, WindowRef window);

}  // namespace velto::platform::paint
