/*
 * Shows an alert as an app-modal window and returns the item number of the chosen button. Text is
 * measured first, because the window's height and the button row depend on it; then the window is
 * made and filled with icon, texts and buttons. Each button sends its item number as a command,
 * which the handler stores in a shared Answer before ending the modal loop. RunAlertWindow then
 * tears the window down and reads the answer.
 */
#include "display/alert_window.h"

#include "controls/cf_text.h"
#include "events/event_internal.h"
#include "platform/platform.h"
#include "windows/window_internal.h"

#include <algorithm>

namespace velto::platform::display {
namespace {

constexpr SInt16 kWidth = 420;
constexpr SInt16 kMargin = 20;
constexpr SInt16 kGap = 12;
constexpr SInt16 kButtonHeight = 20;
constexpr SInt16 kButtonMinWidth = 80;
constexpr SInt16 kButtonPadding = 24;
constexpr SInt16 kIconSize = 32;

// The alert's icon by its type; a plain alert has none.
OSType IconOf(AlertType type) {
  switch (type) {
    case kAlertStopAlert:
      return FourCC("stop");
    case kAlertNoteAlert:
      return FourCC("note");
    case kAlertCautionAlert:
      return FourCC("caut");
    default:
      return 0;
  }
}

// Without a type or a matching icon nothing is added; the alert still works, and the text keeps
// the place computed for it.
void AddIcon(WindowRef window, OSType type) {
  IconRef icon = nullptr;
  if (!type || GetIconRef(kOnSystemDisk, kSystemIconsCreator, type, &icon) != noErr) return;
  ControlButtonContentInfo content{};
  content.contentType = kControlContentIconRef;
  content.u.iconRef = icon;
  const Rect frame{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  ControlRef control = nullptr;
  CreateIconControl(window, &frame, &content, true, &control);
  // The control holds its own reference.
  ReleaseIconRef(icon);
}

// The alert's buttons carry their item number as their command.
struct Answer {
  WindowRef window = nullptr;
  // Stays 0 until a button answers, so 0 cannot serve as a button's item number.
  DialogItemIndex item = 0;
  std::vector<DialogItemIndex> items;
};

OSStatus OnCommand(EventHandlerCallRef, EventRef event, void* data) {
  auto* answer = static_cast<Answer*>(data);
  HICommand command{};
  if (GetParam(event, kEventParamDirectObject, typeHICommand, &command) != noErr) {
    return eventNotHandledErr;
  }
  const auto item = static_cast<DialogItemIndex>(command.commandID);
  // Commands that are not one of this alert's buttons are passed on unhandled and must not end the
  // loop.
  if (std::find(answer->items.begin(), answer->items.end(), item) == answer->items.end()) {
    return eventNotHandledErr;
  }
  answer->item = item;
  QuitAppModalLoopForWindow(answer->window);
  return noErr;
}

// Point holds v before h, so the wrapping width goes in as size.h and the measured height comes
// back in size.v. Empty text gives 0, which lets the caller leave out the gap as well.
SInt16 TextHeight(const std::string& text, ThemeFontID font, SInt16 width) {
  if (text.empty()) return 0;
  CFStringRef string = NewCFString(FromUTF8(text));
  Point size{0, width};
  SInt16 baseline = 0;
  GetThemeTextDimensions(string, font, kThemeStateActive, true, &size, &baseline);
  CFRelease(string);
  return size.v;
}

// Measured without wrapping, so the result is the width of the title on one line.
SInt16 TextWidth(CFStringRef text) {
  Point size{0, 0};
  SInt16 baseline = 0;
  GetThemeTextDimensions(text, kThemeSystemFont, kThemeStateActive, false, &size, &baseline);
  return size.h;
}

ControlRef AddText(WindowRef window, const std::string& text, SInt16 left, SInt16 top,
                   SInt16 height, bool emphasized) {
  if (text.empty()) return nullptr;
  CFStringRef string = NewCFString(FromUTF8(text));
  const Rect frame{top, left, static_cast<SInt16>(top + height),
                   static_cast<SInt16>(kWidth - kMargin)};
  ControlFontStyleRec style{};
  style.flags = kControlUseFontMask | (emphasized ? kControlUseFaceMask : 0);
  style.font = emphasized ? kControlFontBigSystemFont : kControlFontSmallSystemFont;
  style.style = emphasized ? 1 : 0;
  ControlRef control = nullptr;
  CreateStaticTextControl(window, &frame, string, &style, &control);
  CFRelease(string);
  return control;
}

}  // namespace

DialogItemIndex RunAlertWindow(const testing::AlertRecord& record,
                               const std::vector<DialogItemIndex>& items) {
  const OSType icon = IconOf(record.type);
  // With an icon the text starts at 20 + 32 + 20 = 72 and is 328 wide; without one it starts at 20
  // and is 380 wide.
  const SInt16 textLeft = icon ? kMargin + kIconSize + kMargin : kMargin;
  const SInt16 textWidth = kWidth - textLeft - kMargin;
  const SInt16 errorHeight = TextHeight(record.error, kThemeSystemFont, textWidth);
  const SInt16 explanationHeight = TextHeight(record.explanation, kThemeSmallSystemFont, textWidth);
  SInt16 height = kMargin + errorHeight;
  if (explanationHeight) height += kGap + explanationHeight;
  // Short text must not pull the buttons up over the icon, whose lower edge is at 52.
  if (icon) height = std::max<SInt16>(height, kMargin + kIconSize);
  // For text heights of 16 and 26, height is 20 + 16 + 12 + 26 = 74, the buttons start at 94 and
  // the window is 134 high.
  const SInt16 buttonsTop = height + kMargin;
  height = buttonsTop + kButtonHeight + kMargin;
  BitMap screen{};
  GetQDGlobalsScreenBits(&screen);
  const SInt16 left = std::max<SInt16>(0, (screen.bounds.right - kWidth) / 2);
  // A third of the spare height goes above the window, so it sits higher than the middle. The
  // lower limit of 0 keeps the top edge on a screen shorter than the alert.
  const SInt16 top = std::max<SInt16>(0, (screen.bounds.bottom - height) / 3);
  const Rect bounds{top, left, static_cast<SInt16>(top + height),
                    static_cast<SInt16>(left + kWidth)};
  WindowRef window = nullptr;
  if (CreateNewWindow(kMovableAlertWindowClass, kWindowCompositingAttribute, &bounds, &window) !=
      noErr) {
    // With no window to answer, the alert counts as answered by its default button.
    return record.defaultButton;
  }
  AddIcon(window, icon);
  AddText(window, record.error, textLeft, kMargin, errorHeight, true);
  AddText(window, record.explanation, textLeft, static_cast<SInt16>(kMargin + errorHeight + kGap),
          explanationHeight, false);
  // The default button on the right, the cancel button left of it, any other at the far left.
  SInt16 right = kWidth - kMargin;
  for (std::size_t i = 0; i < record.buttons.size() && i < items.size(); ++i) {
    CFStringRef title = NewCFString(FromUTF8(record.buttons[i]));
    // A title 70 wide gives a button of 94; one 40 wide would give 64 and is raised to 80.
    const SInt16 width = std::max<SInt16>(kButtonMinWidth, TextWidth(title) + kButtonPadding);
    const bool other = items[i] == kAlertStdAlertOtherButton;
    const SInt16 buttonLeft = other ? kMargin : static_cast<SInt16>(right - width);
    const Rect frame{buttonsTop, buttonLeft, static_cast<SInt16>(buttonsTop + kButtonHeight),
                     static_cast<SInt16>(buttonLeft + width)};
    ControlRef button = nullptr;
    CreatePushButtonControl(window, &frame, title, &button);
    CFRelease(title);
    SetControlCommandID(button, items[i]);
    if (items[i] == record.defaultButton) SetWindowDefaultButton(window, button);
    if (items[i] == record.cancelButton) SetWindowCancelButton(window, button);
    // Buttons are placed from right to left in the record's order: two of width 80 start at 320
    // and 228. The other button stands apart at the left margin and takes no room from this row.
    if (!other) right = static_cast<SInt16>(buttonLeft - kGap);
  }
  // The handler gets a pointer to this local, which stays valid because the modal loop runs inside
  // this function and the window is gone before it returns.
  Answer answer{window, 0, items};
  const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
  EventHandlerUPP handler = NewEventHandlerUPP(OnCommand);
  InstallEventHandler(GetWindowEventTarget(window), handler, 1, &command, &answer, nullptr);
  // Read before the alert takes the focus, so that it can be given back afterwards.
  WindowRef before = GetUserFocusWindow();
  ShowWindow(window);
  SetUserFocusWindow(window);
  RunAppModalLoopForWindow(window);
  // The window goes first, since the handler installed on it still uses the UPP.
  DisposeWindow(window);
  DisposeEventHandlerUPP(handler);
  // The earlier window may have been closed while the alert was up.
  if (IsLiveWindow(before)) SetUserFocusWindow(before);
  return answer.item ? answer.item : record.defaultButton;
}

}  // namespace velto::platform::display
