// Inspection of the platform's live objects: windows and their control trees, the queue,
// handlers and retain counts; and the reset between tests.
#pragma once

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/testing/display_list.h"
#include "platform/windows.h"

#include <string>
#include <vector>

namespace velto::platform::testing {

struct ControlInfo {
  ControlRef control = nullptr;
  OSType kind = 0;
  std::string title;  // UTF-8
  std::string text;   // UTF-8: the text of an edit or static text
  SInt32 value = 0;
  SInt32 minimum = 0;
  SInt32 maximum = 0;
  Rect frame{};        // relative to the embedder
  Rect windowFrame{};  // in window content coordinates
  bool ownVisible = false;
  bool visible = false;  // the control and every embedder
  bool ownActive = false;
  bool active = false;  // the control and every embedder
  bool enabled = false;
  bool focused = false;
  ControlFontStyleRec font{};
  UInt32 commandID = 0;
  ControlID id{};
  UInt32 features = 0;
  std::vector<std::string> tabs;
  std::vector<std::string> menuItems;  // of a pop-up or bevel button; separators as "-"
  SInt32 menuValue = 0;                // the bevel button's chosen item
  // The font the control's style record asks for: only the fields its flags name count.
  struct Font {
    SInt16 font = 0;  // 0: the system font
    SInt16 size = 0;  // 0: the font's own size
    SInt16 style = 0;
    SInt16 just = 0;
    bool hasForeColor = false;
    RGBColor foreColor{};
  } resolvedFont;
  std::vector<ControlInfo> children;
};

struct WindowInfo {
  WindowRef window = nullptr;
  WindowClass windowClass = 0;
  WindowAttributes attributes = 0;
  std::string title;
  Rect bounds{};
  bool visible = false;
  bool active = false;
  bool modal = false;
  WindowRef sheetParent = nullptr;
  ControlRef defaultButton = nullptr;
  ControlRef cancelButton = nullptr;
  ControlRef focus = nullptr;
  ThemeBrush background = 0;
  unsigned long invalidations = 0;  // times the content was marked for redrawing
  ControlInfo content;              // the content view and the controls in it
};

// Windows in creation order.
std::vector<WindowRef> Windows();
WindowInfo InspectWindow(WindowRef window);
ControlInfo InspectControl(ControlRef control);
// Pre-order: the first control of the window with that title (or text).
ControlRef FindControlByTitle(WindowRef window, const std::string& utf8);
ControlRef FindControlByID(WindowRef window, OSType signature, SInt32 id);
// Draws a view into a new recording context through its draw event and returns what it drew.
std::vector<DrawOp> DrawView(ControlRef view);
unsigned long NeedsDisplayCount(ControlRef control);
ItemCount HandlerCountOn(EventTargetRef target);

struct QueuedEvent {
  UInt32 eventClass = 0;
  UInt32 eventKind = 0;
  EventTargetRef postTarget = nullptr;
  UInt32 commandID = 0;  // of the HICommand a command event carries; 0 without one
};
std::vector<QueuedEvent> Queue();
// How many modal loops are running; how often a loop ran out of input.
ItemCount ModalLoopDepth();
ItemCount NoMoreInputCount();
// Bounds every modal loop's iterations (a broken agent that always reports an action).
void SetLoopIterationLimit(unsigned long limit);

// Live objects, for checking that everything made was released.
ItemCount LiveEventCount();
ItemCount LiveHandlerCount();
ItemCount LiveWindowCount();
ItemCount LiveControlCount();
ItemCount LiveIconCount();
ItemCount LiveMenuCount();
OSType IconType(IconRef icon);

std::u16string ClipboardText();

// Disposes of every window, empties the queue, forgets handlers, agent, answers, counters and
// configuration, and restores the default clock, system version, screen and fonts.
void Reset();

}  // namespace velto::platform::testing
