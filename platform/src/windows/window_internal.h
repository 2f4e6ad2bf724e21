// Windows and controls as objects in memory, shared by the window, control, key-routing and
// testing areas.
#pragma once

#include "controls/text_model.h"
#include "events/event_internal.h"
#include "platform/controls.h"
#include "platform/windows.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TXNObjectHandle = struct OpaqueTXNObject*;

struct OpaqueControlRef {
  ControlKind kind{};
  WindowRef window = nullptr;
  ControlRef parent = nullptr;
  std::vector<ControlRef> children;
  std::shared_ptr<OpaqueEventTargetRef> target;
  UInt32 features = 0;
  SRefCon reference = nullptr;
  bool disposing = false;

  Rect frame{};  // relative to the embedder
  CGPoint boundsOrigin{};
  SInt32 value = 0;
  SInt32 minimum = 0;
  SInt32 maximum = 0;
  SInt32 viewSize = 0;
  CFStringRef title = nullptr;  // retained
  UInt32 commandID = 0;
  ControlID id{0, 0};
  ControlFontStyleRec fontStyle{};
  bool visible = true;  // own flag
  bool active = true;   // own flag
  bool enabled = true;  // own flag
  bool autoToggle = false;
  bool tracks = true;
  bool liveTracking = false;
  bool indeterminate = false;
  bool password = false;
  ControlSliderOrientation sliderPointing = kControlSliderDoesNotPoint;
  UInt16 tickMarks = 0;  // a slider's
  ControlPartCode hilite = kControlNoPart;
  ControlPartCode focusPart = kControlNoPart;
  unsigned long needsDisplay = 0;  // times it was marked for redrawing
  ControlButtonContentInfo content{};
  std::vector<CFStringRef> tabTitles;              // retained
  std::optional<velto::platform::TextModel> text;  // edit and static text
  ControlKeyFilterUPP keyFilter = nullptr;
  ControlEditTextValidationUPP validation = nullptr;
  std::map<std::pair<PropertyCreator, PropertyTag>, std::vector<unsigned char>> properties;
  // Views of a registered class and scroll views answer events before the standard drawing.
  std::function<OSStatus(ControlRef, EventRef)> kindHandler;
  std::map<ResType, void*> paneProcs;    // a user pane's procedures by tag
  TXNObjectHandle textObject = nullptr;  // the text view's own text object
  MenuRef menu = nullptr;                // pop-up and bevel buttons; disposed of with the control
  SInt16 menuValue = 0;                  // the bevel button's chosen item
};

struct OpaqueWindowPtr {
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = 0;
  Rect contentBounds{};         // global
  CFStringRef title = nullptr;  // retained
  bool visible = false;
  bool active = false;
  bool rootCreated = false;
  bool disposing = false;
  ThemeBrush background = 0;
  int modalDepth = 0;
  unsigned long invalidations = 0;  // times the content was marked for redrawing
  WindowRef sheetParent = nullptr;
  ControlRef root = nullptr;
  ControlRef content = nullptr;
  ControlRef defaultButton = nullptr;
  ControlRef cancelButton = nullptr;
  ControlRef focus = nullptr;
  std::shared_ptr<OpaqueEventTargetRef> target;
};

namespace velto::platform {

bool IsLiveWindow(WindowRef window);
// The focused control of the user focus window, else that window, else the application.
EventTargetRef UserFocusTarget();
bool IsLiveControl(ControlRef control);
void SetWindowModal(WindowRef window, bool modal);
std::vector<WindowRef> LiveWindows();
ItemCount LiveControlCount();
std::vector<ControlRef> ControlsOf(WindowRef window);
void ResetWindows();

// Makes a control of a kind in the window's content view (or, for the window's own views,
// without a parent); null when the window is not live.
ControlRef NewControl(WindowRef window, const Rect* frame, OSType kind, ControlRef parent);
// Sends the destruct event to a view of a registered class while its handlers are still there.
void DestructHIObject(ControlRef control);
// The scroll view's part in adding subviews, disposing and the user's ScrollTo.
void ScrollViewSubviewAdded(ControlRef parent);
void ForgetScrollView(ControlRef view);
OSStatus ScrollViewScrollTo(ControlRef view, CGPoint origin);
// The scroll view's options (which scroll bars it has); 0 for any other view.
UInt32 ScrollViewOptions(ControlRef view);
// The user pane's procedures and the text view's answers to the standard events.
OSStatus UserPaneStandardHandler(ControlRef control, EventRef event);
bool UserPaneTracks(ControlRef control);
void UserPaneTrack(ControlRef control, const Point* where);
bool SetUserPaneProc(ControlRef control, ResType tag, Size size, const void* data,
                     OSStatus* status);
void DisposeTextViewObject(ControlRef control);
// A view made outside any window; it joins the window of the view it is added to.
ControlRef NewDetachedView(OSType signature, OSType kind);
// Pre-order walk of a control tree.
template <typename Visit>
bool WalkControls(ControlRef control, Visit&& visit) {
  if (!control) return false;
  if (visit(control)) return true;
  for (ControlRef child : control->children) {
    if (WalkControls(child, visit)) return true;
  }
  return false;
}

// The icon or image a control's content holds is retained while the control holds it.
void RetainContent(const ControlButtonContentInfo& content);
void ReleaseContent(const ControlButtonContentInfo& content);

bool EffectivelyVisible(ControlRef control);
bool EffectivelyActive(ControlRef control);
bool TakesFocus(ControlRef control);
// The controls a person presses (buttons, boxes, pop-ups, sliders, tabs), which take the focus
// only with full keyboard access.
bool PressedControl(ControlRef control);
// The part a click on the control's body hits, for kinds with one main part (1 for the rest).
ControlPartCode MainPart(ControlRef control);
// Fields, editable text views and panes that take typed keys.
bool TakesText(ControlRef control);
// A part of a shown window that was just shown (a pane of a wizard) gives the focus, when
// nothing has it, to its first control that takes text, so the person can type at once.
void FocusFirstTextIn(ControlRef shown);
// The person's setting: the focus advance visits every control that can take the focus.
bool FullKeyboardAccess();
Rect WindowFrame(ControlRef control);  // the frame in window content coordinates
// Whether the control shows its children only inside its own frame. Only a scroll view does:
// the layout lets a few children stand a little out of their embedder (a radio group's
// buttons), and what is shown there must also take the pointer.
bool ClipsChildren(ControlRef control);

// A control's reaction to a click on a part (0: its main part): tracking with hilite, the
// value change, then the hit, value-changed and command events.
// dragTo: where a slider or scroll bar thumb is dragged (null: not dragged).
OSStatus TrackClick(ControlRef control, ControlPartCode part, UInt32 modifiers,
                    ControlPartCode* outPart, const SInt32* dragTo);
// The two halves of that click, for a press and its release: the first checks the control
// and hilites the part (0 becomes the main part; it stays 0 for a control that does not track),
// the second does the rest. paneWhere: the press in the pane's embedder's coordinates, for a
// user pane's own tracking (null: its centre).
OSStatus BeginTrackClick(ControlRef control, ControlPartCode* part);
OSStatus EndTrackClick(ControlRef control, ControlPartCode part, UInt32 modifiers,
                       ControlPartCode* outPart, const SInt32* dragTo, const Point* paneWhere);
// Sets a value the way a user would: kept in range, and a value-changed event when it changed.
void UserSetValue(ControlRef control, SInt32 value);

// What a key nobody handled does: default and cancel buttons, focus advance, text input.
OSStatus ApplicationStandardHandler(EventHandlerCallRef call, EventRef event);

}  // namespace velto::platform
