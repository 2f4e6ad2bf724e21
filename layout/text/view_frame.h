// A control-draw handler that strokes the frame of the view being drawn.
#pragma once

#include "platform/events.h"

namespace velto::tolv {

// Strokes the bounds of the event's control in the event's context with the context's current
// stroke settings. Handled (0) always; without a control or a context nothing is drawn.
OSStatus DrawViewFrame(EventHandlerCallRef handler, EventRef event, void* userData);

}  // namespace velto::tolv
