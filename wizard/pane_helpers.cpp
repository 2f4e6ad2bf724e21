/*
 * Finds a pane's controls by signature and view id and adapts them: assigns default and cancel
 * buttons, swaps a placeholder for a link, and takes over the drawing of a text box. When the
 * control cannot be found, these steps end quietly. The text box works through shared state:
 * MakeTextBox stores the control in gTextBoxCtl and installs TextBoxCtlDraw, which reads that
 * global at draw time.
 */
#include "wizard/pane_helpers.h"

#include <algorithm>

namespace velto {

ControlRef gTextBoxCtl = nullptr;

namespace {

constexpr OSType kTolvSignature = FourCC("Tolv");
// The link is narrower and lower than its placeholder, so that its focus ring fits inside.
constexpr SInt32 kHyperlinkWidthInset = 20;
constexpr SInt32 kHyperlinkHeightInset = 4;
constexpr CGFloat kTextBoxAlpha = 0.9;

// Null stands for both a missing window and a failed lookup, so callers need only one test.
ControlRef FindTolvControl(WindowRef window, unsigned short viewId) {
  if (!window) return nullptr;
  const ControlID id{kTolvSignature, static_cast<SInt32>(viewId)};
  ControlRef control = nullptr;
  if (GetControlByID(window, &id, &control) != noErr) return nullptr;
  return control;
}

}  // namespace

void SetPaneDefaultButton(unsigned short viewId, WindowRef window) {
  if (ControlRef button = FindTolvControl(window, viewId)) SetWindowDefaultButton(window, button);
}

void SetPaneCancelButton(unsigned short viewId, WindowRef window) {
  if (ControlRef button = FindTolvControl(window, viewId)) SetWindowCancelButton(window, button);
}

CFStringRef GetLocalizedCFString(const char* literal) {
  const std::string text = tolv::CTolvDialog::ZStringLookup(literal);
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

HIViewRef MakeHyperlink(unsigned short placeholderId, unsigned long commandId, const char* literal,
                        WindowRef window) {
  ControlRef placeholder = FindTolvControl(window, placeholderId);
  if (!placeholder) return nullptr;
  // Fetched before the placeholder is hidden, so a missing text leaves the pane as it was.
  CFStringRef text = GetLocalizedCFString(literal);
  if (!text) return nullptr;

  Rect bounds{};
  GetControlBounds(placeholder, &bounds);
  HideControl(placeholder);
  // A placeholder 120 by 20 gives a link of 100 by 16; one only 15 wide gives width 0, since the
  // difference of -5 is clamped.
  const HIRect frame =
      CGRectMake(bounds.left, bounds.top,
                 std::max<SInt32>(0, SInt32{bounds.right} - bounds.left - kHyperlinkWidthInset),
                 std::max<SInt32>(0, SInt32{bounds.bottom} - bounds.top - kHyperlinkHeightInset));

  HIViewRef link = nullptr;
  OSStatus status =
      HIURLTextViewCreate(&frame, nullptr, text, window, static_cast<UInt32>(commandId), &link);
  if (status == noErr) {
    // The placeholder's bounds are relative to its embedder, so the link goes in beside it.
    HIViewRef parent = HIViewGetSuperview(placeholder);
    // Without a superview, the window's root control becomes the parent.
    if (!parent) GetRootControl(window, &parent);
    status = HIViewAddSubview(parent, link);
    if (status == noErr) {
      HIViewSetVisible(link, true);
    } else {
      // The link got no parent that would dispose of it, so that is done here.
      DisposeControl(link);
      link = nullptr;
    }
  }
  CFRelease(text);
  return status == noErr ? link : nullptr;
}

void MakeTextBox(unsigned short viewId, WindowRef window, EventHandlerRef* handler) {
  if (!window) return;
  // Set before the handler is installed, because TextBoxCtlDraw draws nothing while it is null.
  gTextBoxCtl = FindTolvControl(window, viewId);
  if (!gTextBoxCtl) return;
  const EventTypeSpec drawEvent{kEventClassControl, kEventControlDraw};
  InstallEventHandler(GetControlEventTarget(gTextBoxCtl), TextBoxCtlDraw, 1, &drawEvent, nullptr,
                      handler);
}

OSStatus TextBoxCtlDraw(EventHandlerCallRef, EventRef event, void*) {
  if (!gTextBoxCtl) return noErr;
  ControlRef control = nullptr;
  OSStatus status = GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr,
                                      sizeof(control), nullptr, &control);
  if (status != noErr) return status;
  CGContextRef context = nullptr;
  status = GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr,
                             sizeof(context), nullptr, &context);
  if (status != noErr) return status;
  if (!context) return noErr;

  Rect controlBounds{};
  GetControlBounds(control, &controlBounds);
  Rect boxBounds{};
  GetControlBounds(gTextBoxCtl, &boxBounds);
  const CGRect box = CGRectMake(boxBounds.left, boxBounds.top, boxBounds.right - boxBounds.left,
                                boxBounds.bottom - boxBounds.top);

  CGContextSaveGState(context);
  // Turns the y axis over: in a control 30 high, y = 10 lands at 30 - 10 = 20. The state saved
  // above is restored afterwards, so later drawing in this context keeps its own axes.
  CGContextTranslateCTM(context, 0, controlBounds.bottom - controlBounds.top);
  CGContextScaleCTM(context, 1, -1);
  CGContextSetRGBFillColor(context, 1, 1, 1, kTextBoxAlpha);
  CGContextFillRect(context, box);
  CGContextSetRGBStrokeColor(context, 0, 0, 0, kTextBoxAlpha);
  CGContextStrokeRectWithWidth(context, box, 1.0);
  CGContextRestoreGState(context);
  // Returning noErr marks the draw event as handled, so the control's standard drawing does not
  // follow.
  return noErr;
}

}  // namespace velto
