// Windows: classes and attributes, title, showing and hiding, sheets, the root and content
// views, activation, keyboard focus and its advance, default and cancel buttons, disposal.
#pragma once

#include "platform/cf_string.h"
#include "platform/events.h"

using WindowClass = UInt32;
using WindowAttributes = UInt32;
using WindowRegionCode = UInt16;
using ThemeBrush = SInt16;

enum : WindowClass {
  kAlertWindowClass = 1,
  kMovableAlertWindowClass = 2,
  kModalWindowClass = 3,
  kMovableModalWindowClass = 4,
  kFloatingWindowClass = 5,
  kDocumentWindowClass = 6,
  kUtilityWindowClass = 8,
  kSheetWindowClass = 11,
  kPlainWindowClass = 13,
};

enum : WindowAttributes {
  kWindowNoAttributes = 0,
  kWindowCloseBoxAttribute = 1u << 0,
  kWindowHorizontalZoomAttribute = 1u << 1,
  kWindowVerticalZoomAttribute = 1u << 2,
  kWindowCollapseBoxAttribute = 1u << 3,
  kWindowResizableAttribute = 1u << 4,
  kWindowCompositingAttribute = 1u << 19,
  kWindowStandardHandlerAttribute = 1u << 25,
};

enum : WindowRegionCode {
  kWindowStructureRgn = 32,
  kWindowContentRgn = 33,
};

inline constexpr OSStatus errInvalidWindowRef = -5600;
inline constexpr OSStatus errWindowNotModal = -5606;

struct HIViewID {
  OSType signature;
  SInt32 id;
};
using ControlID = HIViewID;

inline constexpr HIViewID kHIViewWindowContentID = {FourCC("wind"), 1};

// contentBounds are global (screen) coordinates. Every class is accepted; sheets also need
// ShowSheetWindow to appear over their parent.
OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes,
                         const Rect* inContentBounds, WindowRef* outWindow);
// Disposes of every control in the window too.
void DisposeWindow(WindowRef inWindow);
OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass);
OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes);
OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode inRegion, Rect* outBounds);

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inTitle);
// A new reference the caller releases.
OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle);

void ShowWindow(WindowRef inWindow);
void HideWindow(WindowRef inWindow);
Boolean IsWindowVisible(WindowRef inWindow);
OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow);
OSStatus HideSheetWindow(WindowRef inSheet);
OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow);
void SelectWindow(WindowRef inWindow);
OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate);
Boolean IsWindowActive(WindowRef inWindow);
OSStatus SetUserFocusWindow(WindowRef inWindow);
WindowRef GetUserFocusWindow();
// Marks part of the window's content (window coordinates) for redrawing; counted.
OSStatus InvalWindowRect(WindowRef window, const Rect* bounds);
OSStatus SetThemeWindowBackground(WindowRef inWindow, ThemeBrush inBrush, Boolean inUpdate);

// Views: the root view of a window holds the content view, in which controls are made.
HIViewRef HIViewGetRoot(WindowRef inWindow);
OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outView);
OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl);
OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl);

// Default and cancel buttons: Return and Enter click the default, Escape the cancel button.
OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl);
OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl);
OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl);

// Keyboard focus moves among the visible, active controls that take it, in the order of the
// control tree (pre-order), wrapping at the end.
OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlPartCode inPart);
OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);
OSStatus ClearKeyboardFocus(WindowRef inWindow);
OSStatus AdvanceKeyboardFocus(WindowRef inWindow);
OSStatus ReverseKeyboardFocus(WindowRef inWindow);
