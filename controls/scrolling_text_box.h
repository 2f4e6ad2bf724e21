// A read-only, word-wrapped text of any length in a framed white box with a vertical scroll
// bar: a view class of its own, always made inside a vertical scroll view.
#pragma once

#include "platform/controls.h"
#include "platform/events.h"

// The text is set with SetControlData(textBox, 0, kScrollingTextBoxTextTag, sizeof(CFStringRef),
// &string); the box keeps a retain of its own.
inline constexpr ResType kScrollingTextBoxTextTag = FourCC("CFst");

// Creates the scroll view and the text box inside it; the caller places the scroll view in its
// window. frame may be null.
OSStatus MyCreateScrollingTextBox(const CGRect* frame, ControlRef* outScrollView,
                                  ControlRef* outTextBox);
// The class identifier, registering the class on first use.
CFStringRef GetScrollingTextBoxClass();
// The scroll view's draw handler: strokes the control's bounds with the context's current
// stroke settings, so the scroll view's own drawing is not called.
OSStatus DrawViewFrame(EventHandlerCallRef handler, EventRef event, void* userData);
OSStatus UScrollingTextBoxHandler(EventHandlerCallRef handler, EventRef event, void* userData);

// True when the newer theme text calls measure and draw the text; set by every creation.
extern Boolean gUsingHIThemeAPI;
