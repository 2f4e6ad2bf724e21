// Helpers that panes use on the controls the layout engine made for them: default and cancel
// buttons, a hyperlink in place of a placeholder control, a framed text box, localized
// strings. Controls are found by the ControlID {'Tolv', view id}.
#pragma once

#include "controls/url_text_view.h"
#include "layout/dialog/tolv_dialog.h"
#include "platform/controls.h"
#include "platform/windows.h"

namespace velto {

// Both do nothing when the window is null or has no such control.
void SetPaneDefaultButton(unsigned short viewId, WindowRef window);
void SetPaneCancelButton(unsigned short viewId, WindowRef window);

// A link with the localized text that posts commandId to the window, in place of the
// placeholder (which is hidden); null when the placeholder or the text is missing or the link
// cannot be made.
HIViewRef MakeHyperlink(unsigned short placeholderId, unsigned long commandId, const char* literal,
                        WindowRef window);

// The one control drawn as a text box: each call replaces it.
extern ControlRef gTextBoxCtl;
void MakeTextBox(unsigned short viewId, WindowRef window, EventHandlerRef* handler);
OSStatus TextBoxCtlDraw(EventHandlerCallRef call, EventRef event, void* userData);

// A new string the caller releases; null when the looked-up text is not valid UTF-8.
CFStringRef GetLocalizedCFString(const char* literal);

}  // namespace velto
