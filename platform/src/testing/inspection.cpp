// Inspection of live windows and controls, and the reset between tests.
#include "controls/cf_text.h"
#include "fonts/font_catalogue.h"
#include "input/input_internal.h"
#include "menus/menu_internal.h"
#include "paint/painter.h"
#include "platform/testing/clock_testing.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/launch_testing.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/text_encoding.h"
#include "windows/window_internal.h"

namespace velto::platform::testing {
namespace {

// Takes a snapshot of the control and, by recursion, of everything below it. The pointer is
// followed at once, so callers must have checked that the control is live; strings are copied out
// as UTF-8.
ControlInfo Describe(ControlRef control) {
  ControlInfo info;
  info.control = control;
  info.kind = control->kind.kind;
  info.title = ToUTF8(control->title);
  if (control->text) info.text = ToUTF8(control->text->Text());
  info.value = control->value;
  info.minimum = control->minimum;
  info.maximum = control->maximum;
  info.frame = control->frame;
  info.windowFrame = WindowFrame(control);
  info.ownVisible = control->visible;
  info.visible = EffectivelyVisible(control);
  info.ownActive = control->active;
  info.active = EffectivelyActive(control);
  info.enabled = IsControlEnabled(control);
  // The window is checked before its focus is read, because a control need not be in a live
  // window.
  info.focused = IsLiveWindow(control->window) && control->window->focus == control;
  info.font = control->fontStyle;
  // info.font keeps the raw record, while resolvedFont reports a field only if its flag is set.
  // With only the size flag set and a size of 11, the result has size 11 and 0 for font, style and
  // justification, whatever the record holds there.
  const ControlFontStyleRec& style = control->fontStyle;
  auto uses = [&](SInt16 mask) { return (style.flags & mask) != 0; };
  info.resolvedFont.font = uses(kControlUseFontMask) ? style.font : SInt16{0};
  info.resolvedFont.size = uses(kControlUseSizeMask) ? style.size : SInt16{0};
  info.resolvedFont.style = uses(kControlUseFaceMask) ? style.style : SInt16{0};
  info.resolvedFont.just = uses(kControlUseJustMask) ? style.just : SInt16{0};
  info.resolvedFont.hasForeColor = uses(kControlUseForeColorMask);
  if (info.resolvedFont.hasForeColor) info.resolvedFont.foreColor = style.foreColor;
  info.commandID = control->commandID;
  info.id = control->id;
  info.features = control->features;
  for (CFStringRef tab : control->tabTitles) info.tabs.push_back(ToUTF8(tab));
  if (control->menu) info.menuItems = MenuItemTexts(control->menu);
  info.menuValue = control->menuValue;
  for (ControlRef child : control->children) info.children.push_back(Describe(child));
  return info;
}

}  // namespace

std::vector<WindowRef> Windows() {
  return LiveWindows();
}

WindowInfo InspectWindow(WindowRef window) {
  WindowInfo info;
  // A window that is not live gives an info with default values, so nothing is read through a
  // stale pointer.
  if (!IsLiveWindow(window)) return info;
  info.window = window;
  info.windowClass = window->windowClass;
  info.attributes = window->attributes;
  info.title = ToUTF8(window->title);
  info.bounds = window->contentBounds;
  info.visible = window->visible;
  info.active = window->active;
  // The depth is a count, so the window is modal as long as at least one level remains.
  info.modal = window->modalDepth > 0;
  info.sheetParent = window->sheetParent;
  info.defaultButton = window->defaultButton;
  info.cancelButton = window->cancelButton;
  info.focus = window->focus;
  info.background = window->background;
  info.invalidations = window->invalidations;
  // A window without a content view leaves info.content at its defaults.
  if (window->content) info.content = Describe(window->content);
  return info;
}

ControlInfo InspectControl(ControlRef control) {
  return IsLiveControl(control) ? Describe(control) : ControlInfo{};
}

ControlRef FindControlByTitle(WindowRef window, const std::string& utf8) {
  if (!IsLiveWindow(window)) return nullptr;
  ControlRef found = nullptr;
  WalkControls(window->root, [&](ControlRef control) {
    // The match is exact, on the title or on the text the control holds; a control without text is
    // compared by title alone. The result stays null when nothing matches.
    const bool match =
        ToUTF8(control->title) == utf8 || (control->text && ToUTF8(control->text->Text()) == utf8);
    if (match) found = control;
    return match;
  });
  return found;
}

ControlRef FindControlByID(WindowRef window, OSType signature, SInt32 id) {
  const ControlID controlID{signature, id};
  ControlRef found = nullptr;
  // A failed lookup of whatever kind comes back as null, so the reason is not passed on.
  return GetControlByID(window, &controlID, &found) == noErr ? found : nullptr;
}

std::vector<DrawOp> DrawView(ControlRef view) {
  if (!IsLiveControl(view)) return {};
  // The null status means that an error from the view's drawing is not reported; the caller sees
  // only the recorded operations.
  return paint::RecordDrawing(view, nullptr);
}

unsigned long NeedsDisplayCount(ControlRef control) {
  return IsLiveControl(control) ? control->needsDisplay : 0;
}

ItemCount HandlerCountOn(EventTargetRef target) {
  // The target is checked first, so asking about one that is already gone gives 0 instead of
  // reading freed memory.
  return IsLiveEventTarget(target) ? target->handlers.size() : 0;
}

// Copies class, kind, target and command out of the queued events, so the result can be kept after
// they have been handled. The loop itself takes nothing off the queue.
std::vector<QueuedEvent> Queue() {
  std::vector<QueuedEvent> queue;
  for (EventRef event : QueuedEvents()) {
    QueuedEvent entry{event->eventClass, event->eventKind, nullptr, 0};
    GetParam(event, kEventParamPostTarget, typeEventTargetRef, &entry.postTarget);
    HICommand command{};
    // Not every event carries a command. For one that does not, commandID stays 0.
    if (GetParam(event, kEventParamDirectObject, typeHICommand, &command) == noErr) {
      entry.commandID = command.commandID;
    }
    queue.push_back(entry);
  }
  return queue;
}

ItemCount ModalLoopDepth() {
  // The full qualification matters here and in the wrappers below that share a name with the
  // function they call: unqualified, the name would find the wrapper itself and recurse without
  // end.
  return velto::platform::ModalLoopDepth();
}
ItemCount NoMoreInputCount() {
  return velto::platform::NoMoreInputCount();
}
void SetLoopIterationLimit(unsigned long limit) {
  velto::platform::SetLoopIterationLimit(limit);
}
ItemCount LiveEventCount() {
  return velto::platform::LiveEventCount();
}
ItemCount LiveHandlerCount() {
  return velto::platform::LiveHandlerCount();
}
ItemCount LiveWindowCount() {
  return LiveWindows().size();
}
ItemCount LiveControlCount() {
  return velto::platform::LiveControlCount();
}
ItemCount LiveMenuCount() {
  return velto::platform::LiveMenuCount();
}
std::u16string ClipboardText() {
  return ReadClipboard();
}

// Puts the state shared by all tests back to its start, so one test cannot influence the next.
// Pointers to windows, controls or menus obtained earlier should not be used afterwards. The
// clipboard has no reset of its own and is overwritten with empty text.
void Reset() {
  input::ResetInput();
  ResetWindows();
  ResetMenus();
  ResetEvents();
  ResetSystem();
  ResetFonts();
  ResetClock();
  ResetTextEncoding();
  ResetLaunch();
  WriteClipboard(u"");
}

}  // namespace velto::platform::testing
