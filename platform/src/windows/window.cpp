// Windows: creation with their root and content views, title, showing, sheets, activation,
// default and cancel buttons, disposal.
#include "controls/cf_text.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"
#include "windows/window_observer.h"

#include <algorithm>

namespace velto::platform {
namespace {

// The order also decides who is front-most: SelectWindow moves a window to the end, and
// ActivateNextVisible searches from the end. With A, B, C in the list, selecting A gives B, C, A;
// hiding A then activates C if C is visible.
std::vector<WindowRef>& Windows() {
  static std::vector<WindowRef> windows;  // in creation order
  return windows;
}

// Kept apart from the windows' active flags: Activate moves the focus along, but
// SetUserFocusWindow can move it without activating anything.
WindowRef& FocusWindow() {
  static WindowRef focus = nullptr;
  return focus;
}

WindowChangeObserver& Observer() {
  static WindowChangeObserver observer = nullptr;
  return observer;
}

// Closing a window with the standard handler hides it: the window belongs to whoever made it,
// and only they dispose of it.
OSStatus WindowStandardHandler(WindowRef window, EventRef event) {
  if (GetEventClass(event) == kEventClassWindow && GetEventKind(event) == kEventWindowClose &&
      (window->attributes & kWindowStandardHandlerAttribute)) {
    HideWindow(window);
    return noErr;
  }
  return eventNotHandledErr;
}

// The flag drops before the event goes out, so a handler that asks sees the window as inactive and
// a nested call returns at once.
void Deactivate(WindowRef window) {
  if (!window->active) return;
  window->active = false;
  MarkWindowNeedsDisplay(window, nullptr);
  SendSimpleEvent(window->target.get(), kEventClassWindow, kEventWindowDeactivated,
                  kEventParamDirectObject, typeWindowRef, window);
}

// The other windows are deactivated first, so their events arrive before this window's activated
// event. A window that is already active gets no second event.
void Activate(WindowRef window) {
  for (WindowRef other : Windows()) {
    if (other != window) Deactivate(other);
  }
  if (window->active) return;
  window->active = true;
  MarkWindowNeedsDisplay(window, nullptr);
  FocusWindow() = window;
  NotifyWindowChange(window, WindowChange::kActivated);
  SendSimpleEvent(window->target.get(), kEventClassWindow, kEventWindowActivated,
                  kEventParamDirectObject, typeWindowRef, window);
}

// The front-most visible window other than this one becomes active.
void ActivateNextVisible(WindowRef hidden) {
  auto& windows = Windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (*it != hidden && (*it)->visible) return Activate(*it);
  }
  // Reached only when no other window is visible. A focus that was set on some other window is
  // kept.
  if (FocusWindow() == hidden) FocusWindow() = nullptr;
}

}  // namespace

void SetWindowChangeObserver(WindowChangeObserver observer) {
  Observer() = observer;
}

// Changes of a window that has left the list are dropped, so DisposeWindow has to report
// kDisposing before it erases the window.
void NotifyWindowChange(WindowRef window, WindowChange change) {
  if (Observer() && IsLiveWindow(window)) Observer()(window, change);
}

// Compares the pointer with the list entries and never reads through it, so it can answer for a
// window that was already deleted. Null gives false.
bool IsLiveWindow(WindowRef window) {
  auto& windows = Windows();
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Hands out a copy, so a caller can go on looping while windows are added, reordered or disposed
// of; the pointers in it may go stale meanwhile.
std::vector<WindowRef> LiveWindows() {
  return Windows();
}

EventTargetRef UserFocusTarget() {
  WindowRef window = FocusWindow();
  if (!IsLiveWindow(window)) return GetApplicationEventTarget();
  if (IsLiveControl(window->focus)) return window->focus->target.get();
  return window->target.get();
}

// Modal loops nest, so entries are counted: two calls with true and one with false leave a depth
// of 1. A false too many would give -1 and is set back to 0.
void SetWindowModal(WindowRef window, bool modal) {
  if (!IsLiveWindow(window)) return;
  window->modalDepth += modal ? 1 : -1;
  if (window->modalDepth < 0) window->modalDepth = 0;
  NotifyWindowChange(window, WindowChange::kModal);
}

// Takes the last entry afresh on each turn, because DisposeWindow erases from the same list.
void ResetWindows() {
  while (!Windows().empty()) DisposeWindow(Windows().back());
  FocusWindow() = nullptr;
}

}  // namespace velto::platform

using velto::platform::IsLiveWindow;

OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes,
                         const Rect* inContentBounds, WindowRef* outWindow) {
  // Checked before anything is allocated, so a refused call leaves no window behind.
  if (!inContentBounds || !outWindow) return paramErr;
  auto* window = new OpaqueWindowPtr;
  window->windowClass = inClass;
  window->attributes = inAttributes;
  window->contentBounds = *inContentBounds;
  window->target = velto::platform::NewEventTarget();
  window->target->parent = [] { return GetApplicationEventTarget(); };
  // The handler holds the bare window pointer, so the target must be killed before the window is
  // deleted, as DisposeWindow does.
  window->target->standardHandler = [window](EventHandlerCallRef, EventRef event) {
    return velto::platform::WindowStandardHandler(window, event);
  };
  // The window must be in the list before its views are made: NewControl returns null for a window
  // that is not live.
  velto::platform::Windows().push_back(window);
  // The views start at 0,0 rather than at the window's global position: bounds with left 100, top
  // 40, right 500, bottom 340 give a frame 400 wide and 300 high.
  const auto width = static_cast<SInt16>(inContentBounds->right - inContentBounds->left);
  const auto height = static_cast<SInt16>(inContentBounds->bottom - inContentBounds->top);
  const Rect frame{0, 0, height, width};
  window->root = velto::platform::NewControl(window, &frame, kControlKindRoot, nullptr);
  window->content = velto::platform::NewControl(window, &frame, kControlKindContentView, nullptr);
  window->content->id = kHIViewWindowContentID;
  // Both views were made without a parent, so the link is set by hand in both directions: walks go
  // down through children, ContentFrame goes up through parent.
  window->content->parent = window->root;
  window->root->children.push_back(window->content);
  *outWindow = window;
  return noErr;
}

// The order matters: the observer and the controls' handlers still find a live window, then it
// leaves the list, focus and activation pass on, and the target, title and memory go last.
void DisposeWindow(WindowRef inWindow) {
  // A dispose handler of one of its controls may ask again: the first call finishes the job.
  if (!IsLiveWindow(inWindow) || inWindow->disposing) return;
  inWindow->disposing = true;
  velto::platform::NotifyWindowChange(inWindow, velto::platform::WindowChange::kDisposing);
  // Sheets shown on this window go first.
  for (WindowRef other : velto::platform::LiveWindows()) {
    if (other->sheetParent == inWindow) other->sheetParent = nullptr;
  }
  DisposeControl(inWindow->root);
  // Views taken out of the tree still belong to the window and go with it.
  for (ControlRef orphan : velto::platform::ControlsOf(inWindow)) DisposeControl(orphan);
  auto& windows = velto::platform::Windows();
  // From here on IsLiveWindow answers false, so handlers run by the activation below are turned
  // away if they call in with this window. Activate no longer finds it in the list either, so it
  // gets no deactivated event.
  windows.erase(std::find(windows.begin(), windows.end(), inWindow));
  if (velto::platform::FocusWindow() == inWindow) velto::platform::FocusWindow() = nullptr;
  if (inWindow->active) velto::platform::ActivateNextVisible(inWindow);
  velto::platform::KillEventTarget(inWindow->target);
  if (inWindow->title) CFRelease(inWindow->title);
  delete inWindow;
}

OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outClass) return paramErr;
  *outClass = inWindow->windowClass;
  return noErr;
}

OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outAttributes) return paramErr;
  *outAttributes = inWindow->attributes;
  return noErr;
}

// The region code is not read: the content bounds, in global coordinates, are the answer for each
// region.
OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode, Rect* outBounds) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outBounds) return paramErr;
  *outBounds = inWindow->contentBounds;
  return noErr;
}

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inTitle) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  velto::platform::AssignRetained(inWindow->title, inTitle);
  velto::platform::NotifyWindowChange(inWindow, velto::platform::WindowChange::kTitle);
  velto::platform::MarkWindowNeedsDisplay(inWindow, nullptr);
  return noErr;
}

// Makes a new string instead of lending the window's own; by the Core Foundation copy rule the
// caller releases it.
OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outTitle) return paramErr;
  *outTitle = velto::platform::NewCFString(velto::platform::ToUTF16(inWindow->title));
  return noErr;
}

// Showing a visible window does nothing, not even activate it; SelectWindow does that.
void ShowWindow(WindowRef inWindow) {
  if (!IsLiveWindow(inWindow) || inWindow->visible) return;
  inWindow->visible = true;
  velto::platform::NotifyWindowChange(inWindow, velto::platform::WindowChange::kShown);
  velto::platform::SendSimpleEvent(inWindow->target.get(), kEventClassWindow, kEventWindowShown,
                                   kEventParamDirectObject, typeWindowRef, inWindow);
  // A handler of the shown event may have disposed of the window, so it is looked up again before
  // use.
  if (IsLiveWindow(inWindow)) velto::platform::Activate(inWindow);
}

void HideWindow(WindowRef inWindow) {
  if (!IsLiveWindow(inWindow) || !inWindow->visible) return;
  inWindow->visible = false;
  velto::platform::NotifyWindowChange(inWindow, velto::platform::WindowChange::kHidden);
  velto::platform::SendSimpleEvent(inWindow->target.get(), kEventClassWindow, kEventWindowHidden,
                                   kEventParamDirectObject, typeWindowRef, inWindow);
  // The hidden event's handler may have disposed of the window; DisposeWindow has then already
  // passed on the activation.
  if (!IsLiveWindow(inWindow)) return;
  velto::platform::Deactivate(inWindow);
  velto::platform::ActivateNextVisible(inWindow);
}

Boolean IsWindowVisible(WindowRef inWindow) {
  return IsLiveWindow(inWindow) && inWindow->visible;
}

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow) {
  if (!IsLiveWindow(inSheet) || !IsLiveWindow(inParentWindow)) return errInvalidWindowRef;
  if (inSheet == inParentWindow) return paramErr;
  // The link is set before the sheet is shown, so handlers of the shown event can already ask for
  // the parent. For a sheet that is visible already, only the link changes.
  inSheet->sheetParent = inParentWindow;
  ShowWindow(inSheet);
  return noErr;
}

OSStatus HideSheetWindow(WindowRef inSheet) {
  if (!IsLiveWindow(inSheet)) return errInvalidWindowRef;
  if (!inSheet->sheetParent) return paramErr;
  // Kept in a local because the link is cleared before HideWindow runs handlers, which already see
  // the sheet as detached.
  WindowRef parent = inSheet->sheetParent;
  inSheet->sheetParent = nullptr;
  HideWindow(inSheet);
  // HideWindow activates the front-most visible window, which need not be the parent, so the
  // parent is activated explicitly. It is checked again because a handler may have disposed of it.
  if (IsLiveWindow(parent) && parent->visible) velto::platform::Activate(parent);
  return noErr;
}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow) {
  if (!IsLiveWindow(inSheet)) return errInvalidWindowRef;
  if (!outParentWindow) return paramErr;
  *outParentWindow = inSheet->sheetParent;
  return noErr;
}

// A hidden window is moved to the front of the order too, but it is activated only if visible.
void SelectWindow(WindowRef inWindow) {
  if (!IsLiveWindow(inWindow)) return;
  auto& windows = velto::platform::Windows();
  windows.erase(std::find(windows.begin(), windows.end(), inWindow));
  windows.push_back(inWindow);
  if (inWindow->visible) velto::platform::Activate(inWindow);
}

// Deactivating picks no successor and leaves the focus window as it was.
OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (inActivate) {
    velto::platform::Activate(inWindow);
  } else {
    velto::platform::Deactivate(inWindow);
  }
  return noErr;
}

Boolean IsWindowActive(WindowRef inWindow) {
  return IsLiveWindow(inWindow) && inWindow->active;
}

// Null is accepted and clears the focus; UserFocusTarget then answers with the application's
// target.
OSStatus SetUserFocusWindow(WindowRef inWindow) {
  if (inWindow && !IsLiveWindow(inWindow)) return errInvalidWindowRef;
  velto::platform::FocusWindow() = inWindow;
  return noErr;
}

WindowRef GetUserFocusWindow() {
  return velto::platform::FocusWindow();
}

OSStatus InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  // Null is refused here, although MarkWindowNeedsDisplay would take it as the whole content.
  if (!bounds) return paramErr;
  velto::platform::MarkWindowNeedsDisplay(window, bounds);
  return noErr;
}

OSStatus SetThemeWindowBackground(WindowRef inWindow, ThemeBrush inBrush, Boolean) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  inWindow->background = inBrush;
  return noErr;
}

HIViewRef HIViewGetRoot(WindowRef inWindow) {
  return IsLiveWindow(inWindow) ? inWindow->root : nullptr;
}

OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outView) {
  if (!velto::platform::IsLiveControl(inStartView)) return errUnknownControl;
  if (!outView) return paramErr;
  ControlRef found = nullptr;
  // The walk starts with the start view itself and goes parent before children; returning true
  // ends it, so the first match wins when an ID occurs twice. Without a match outView is left
  // untouched.
  velto::platform::WalkControls(inStartView, [&](ControlRef control) {
    if (control->id.signature != inID.signature || control->id.id != inID.id) return false;
    found = control;
    return true;
  });
  if (!found) return errUnknownControl;
  *outView = found;
  return noErr;
}

// Makes no control: it hands out the content view that CreateNewWindow built, and the flag only
// makes a second call fail. HIViewGetRoot returns the view above it.
OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (inWindow->rootCreated) return errRootAlreadyExists;
  inWindow->rootCreated = true;
  if (outControl) *outControl = inWindow->content;
  return noErr;
}

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outControl) return paramErr;
  *outControl = inWindow->content;
  return noErr;
}

namespace {

// A null control passes the check, which is how a caller clears a default or cancel button. A
// control of another window is refused.
OSStatus CheckButtonOf(WindowRef window, ControlRef control) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (control && (!velto::platform::IsLiveControl(control) || control->window != window)) {
    return errUnknownControl;
  }
  return noErr;
}

}  // namespace

OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl) {
  OSStatus status = CheckButtonOf(inWindow, inControl);
  // After a failed check the earlier button stays in place.
  if (status == noErr) inWindow->defaultButton = inControl;
  return status;
}

OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl) {
  OSStatus status = CheckButtonOf(inWindow, inControl);
  if (status == noErr) inWindow->cancelButton = inControl;
  return status;
}

OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outControl) return paramErr;
  *outControl = inWindow->defaultButton;
  return noErr;
}

OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl) {
  if (!IsLiveWindow(inWindow)) return errInvalidWindowRef;
  if (!outControl) return paramErr;
  *outControl = inWindow->cancelButton;
  return noErr;
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  return IsLiveWindow(inWindow) ? inWindow->target.get() : nullptr;
}
