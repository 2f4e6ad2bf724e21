/*
 * Strokes the outline of the control that a draw event names, in the context the event carries; if
 * the control, the context or the bounds cannot be had, the handler draws nothing and still
 * reports success.
 */
#include "layout/text/view_frame.h"

#include "platform/controls.h"
#include "platform/drawing.h"

namespace velto::tolv {

OSStatus DrawViewFrame(EventHandlerCallRef, EventRef event, void*) {
  ControlRef control = nullptr;
  CGContextRef context = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control),
                        nullptr, &control) != noErr ||
      GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof(context),
                        nullptr, &context) != noErr ||
      control == nullptr || context == nullptr)
    return noErr;
  CGRect bounds{};
  if (HIViewGetBounds(control, &bounds) == noErr) CGContextStrokeRect(context, bounds);
  return noErr;
}

}  // namespace velto::tolv
