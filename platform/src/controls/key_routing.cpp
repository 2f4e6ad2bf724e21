// The default handling of a key that every handler on its way passed on: Return and Enter
// click the default button, Escape (and command-period) the cancel button, Tab moves the
// focus; any other key goes as a Unicode text event to the focus and, when nobody takes that
// either, through the edit field's key filter into its text.
#include "input/input_internal.h"
#include "platform/menus.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

namespace velto::platform {

// User panes with a key procedure and text views take the keys nobody else did.
bool OwnsItsKeys(ControlRef control);
OSStatus PaneOrTextViewKey(ControlRef control, SInt16 keyCode, SInt16 charCode,
                           EventModifiers modifiers);

namespace {

constexpr SInt16 kCharEnter = 3;
// These are character codes, compared with Key::charCode; the virtual key code is only passed
// along.
constexpr SInt16 kCharHome = 1;
constexpr SInt16 kCharEnd = 4;
constexpr SInt16 kCharBackspace = 8;
constexpr SInt16 kCharTab = 9;
constexpr SInt16 kCharReturn = 13;
constexpr SInt16 kCharEscape = 27;
constexpr SInt16 kCharLeft = 28;
constexpr SInt16 kCharRight = 29;
constexpr SInt16 kCharUp = 30;
constexpr SInt16 kCharDown = 31;
constexpr SInt16 kCharSpace = 32;

// One key press unpacked from its event, so that the steps below can pass it on and a key filter
// can change a copy.
struct Key {
  SInt16 keyCode = 0;
  SInt16 charCode = 0;
  EventModifiers modifiers = 0;
  // Empty when the event carries no Unicode text; the character code then stands in for it.
  std::u16string unicode;
};

Key ReadKey(EventRef event) {
  Key key;
  UInt32 keyCode = 0;
  GetParam(event, kEventParamKeyCode, typeUInt32, &keyCode);
  key.keyCode = static_cast<SInt16>(keyCode);
  char charCode = 0;
  GetParam(event, kEventParamKeyMacCharCodes, typeChar, &charCode);
  // Going through unsigned char keeps codes above 127 positive: byte 0x8E becomes 142, where a
  // signed char would give -114 and fall below the control-code range tests.
  key.charCode = static_cast<unsigned char>(charCode);
  UInt32 modifiers = 0;
  GetParam(event, kEventParamKeyModifiers, typeUInt32, &modifiers);
  key.modifiers = static_cast<EventModifiers>(modifiers);
  UInt32 size = 0;
  // The first call passes no buffer and only learns the size in bytes; the second fills a string
  // of that size. Six bytes make three UTF-16 units, and less than one unit leaves the string
  // empty.
  if (GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size,
                        nullptr) == noErr &&
      size >= sizeof(char16_t)) {
    key.unicode.resize(size / sizeof(char16_t));
    GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, size, nullptr,
                      key.unicode.data());
  }
  return key;
}

WindowRef WindowOfKey(EventRef event) {
  WindowRef window = nullptr;
  GetParam(event, kEventParamWindowRef, typeWindowRef, &window);
  // A key event without a live window goes to the window that has the user focus, and that one is
  // checked as well.
  if (!IsLiveWindow(window)) window = GetUserFocusWindow();
  return IsLiveWindow(window) ? window : nullptr;
}

// True only when a live button was tracked without error, so a window with no default or cancel
// button simply reports false here.
bool ClickButton(ControlRef button) {
  if (!IsLiveControl(button)) return false;
  return TrackClick(button, kControlNoPart, 0, nullptr, nullptr) == noErr;
}

// A button, check box, radio or pop-up that has the focus (by full keyboard access) is pressed
// with the space bar; a pop-up opens its menu.
bool PressedBySpace(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindPushButton:
    case kControlKindCheckBox:
    case kControlKindRadioButton:
    case kControlKindPopupButton:
    case kControlKindBevelButton:
      return true;
    default:
      return false;
  }
}

OSStatus PressFocused(ControlRef control) {
  if (control->menu) {
    ControlPartCode part = kControlNoPart;
    const OSStatus status = BeginTrackClick(control, &part);
    // The control is checked again because starting the click may have disposed of it; the menu is
    // opened only for one that is still there.
    if (status != noErr || !IsLiveControl(control)) return status;
    return input::OpenPopupMenu(control);
  }
  return TrackClick(control, kControlNoPart, 0, nullptr, nullptr);
}

// The callback is handed a live field only; it runs after cut and paste have changed the text.
void Validate(ControlRef field) {
  if (IsLiveControl(field) && field->validation) field->validation(field);
}

// Edit commands with the command key; copying out of a password field is refused.
bool EditCommand(ControlRef field, const Key& key) {
  TextModel& text = *field->text;
  switch (key.charCode) {
    case 'a':
    case 'A':
      text.SelectAll();
      return true;
    case 'c':
    case 'C':
      if (!field->password) WriteClipboard(text.SelectedText());
      return true;
    case 'x':
    case 'X':
      // Cut in a password field counts as handled but changes nothing, so neither the clipboard
      // nor the text is touched.
      if (field->password) return true;
      WriteClipboard(text.SelectedText());
      // Inserting an empty string replaces the selection with nothing, which is the deletion half
      // of a cut.
      text.Insert(u"");
      velto::platform::MarkNeedsDisplay(field);
      Validate(field);
      return true;
    case 'v':
    case 'V':
      text.Insert(ReadClipboard());
      velto::platform::MarkNeedsDisplay(field);
      Validate(field);
      return true;
    default:
      return false;
  }
}

void EditKey(ControlRef field, const Key& key) {
  // Control codes other than the editing keys listed here, such as Return (13) or Tab (9), are
  // dropped before the field is marked for redrawing.
  if (key.charCode > 0 && key.charCode < 0x20 && key.charCode != kCharBackspace &&
      key.charCode != kCharLeft && key.charCode != kCharRight && key.charCode != kCharUp &&
      key.charCode != kCharDown && key.charCode != kCharHome && key.charCode != kCharEnd) {
    return;
  }
  ApplyEditingKey(*field->text, key.charCode, key.unicode);
  velto::platform::MarkNeedsDisplay(field);
}

// After the key filter passed it (possibly changed), the key goes into the field.
OSStatus TypeIntoField(ControlRef field, Key key) {
  if (field->keyFilter) {
    const SInt16 charCode = key.charCode;
    if (field->keyFilter(field, &key.keyCode, &key.charCode, &key.modifiers) ==
        kControlKeyFilterBlockKey) {
      // A blocked key reports noErr, meaning it was consumed, so it is not offered elsewhere.
      return noErr;
    }
    // The filter is client code and may dispose of the field it was called for.
    if (!IsLiveControl(field)) return noErr;
    // When the filter changes the character, say from 'a' (97) to 'A' (65), the old Unicode text
    // no longer matches and is replaced by that one character. An unchanged code keeps the
    // original text, which may be longer than one unit.
    if (key.charCode != charCode) key.unicode.assign(1, static_cast<char16_t>(key.charCode));
  }
  if (key.modifiers & cmdKey)
    return EditCommand(field, key) ? OSStatus{noErr} : OSStatus{eventNotHandledErr};
  EditKey(field, key);
  return noErr;
}

// Wraps the raw key in a text input event, so a handler that gets the text can still reach the key
// event behind it. The event made here is released once the send returns, and the caller acts on
// the send's status.
OSStatus SendTextInput(EventRef rawKey, const Key& key, EventTargetRef target) {
  EventRef text = MakeEvent(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
  std::u16string unicode =
      key.unicode.empty() ? std::u16string(1, static_cast<char16_t>(key.charCode)) : key.unicode;
  SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText,
                    static_cast<UInt32>(unicode.size() * sizeof(char16_t)), unicode.data());
  SetParam(text, kEventParamTextInputSendKeyboardEvent, typeEventRef, rawKey);
  OSStatus status = SendEventToEventTarget(text, target);
  ReleaseEvent(text);
  return status;
}

// The order of the tests is the routing: window buttons first, then Tab, then the text event, then
// the focused control itself. eventNotHandledErr from the text event is what lets a key travel
// further; another status ends the routing there.
OSStatus DefaultKeyHandling(EventRef event) {
  WindowRef window = WindowOfKey(event);
  if (!window) return eventNotHandledErr;
  const Key key = ReadKey(event);
  const bool command = (key.modifiers & cmdKey) != 0;
  if (!command && (key.charCode == kCharReturn || key.charCode == kCharEnter)) {
    // Without a usable default button, Return and Enter fall through and are treated as ordinary
    // keys, so they can still reach a text view.
    if (ClickButton(window->defaultButton)) return noErr;
  }
  if ((!command && key.charCode == kCharEscape) || (command && key.charCode == '.')) {
    // Unlike Return, a cancel key stops here even when there is no cancel button, and is reported
    // as not handled.
    return ClickButton(window->cancelButton) ? OSStatus{noErr} : OSStatus{eventNotHandledErr};
  }
  ControlRef focus = window->focus;
  // Panes and text views see the Tab first; they may move the focus themselves.
  if (!command && key.charCode == kCharTab && IsLiveControl(focus) && OwnsItsKeys(focus)) {
    OSStatus status = SendTextInput(event, key, focus->target.get());
    if (status != eventNotHandledErr) return status;
  }
  if (!command && key.charCode == kCharTab) {
    return (key.modifiers & shiftKey) ? ReverseKeyboardFocus(window) : AdvanceKeyboardFocus(window);
  }
  if (!command) {
    // With no focus the text event goes to the window's own target. Command keys skip this event
    // and go straight to the focused control below.
    EventTargetRef target = focus ? focus->target.get() : window->target.get();
    OSStatus status = SendTextInput(event, key, target);
    if (status != eventNotHandledErr) return status;
  }
  // The focus is tested for life again because handlers of the text event may have disposed of it
  // or moved it to another window. Space reaches this point only if none of them took it.
  if (!command && key.charCode == kCharSpace && IsLiveControl(focus) && focus->window == window &&
      PressedBySpace(focus)) {
    return PressFocused(focus);
  }
  if (IsLiveControl(focus) && focus->window == window && OwnsItsKeys(focus)) {
    // The key procedure's arguments carry just a character code, so the full Unicode text is left
    // in this shared string for the length of the call and cleared straight after.
    CurrentKeyText() = key.unicode;
    const OSStatus status = PaneOrTextViewKey(focus, key.keyCode, key.charCode, key.modifiers);
    CurrentKeyText().clear();
    return status;
  }
  // What remains must be an editable Unicode field of this window with a focused part and a text
  // model; the text pointer is dereferenced without further tests from here on.
  if (!IsLiveControl(focus) || focus->window != window || focus->focusPart == kControlNoPart ||
      !focus->text || focus->kind.kind != kControlKindEditUnicodeText) {
    return eventNotHandledErr;
  }
  return TypeIntoField(focus, key);
}

}  // namespace

OSStatus ApplicationStandardHandler(EventHandlerCallRef, EventRef event) {
  // Both the first press and the auto-repeats are routed, so a held key keeps typing or deleting.
  if (GetEventClass(event) == kEventClassKeyboard &&
      (GetEventKind(event) == kEventRawKeyDown || GetEventKind(event) == kEventRawKeyRepeat)) {
    return DefaultKeyHandling(event);
  }
  return eventNotHandledErr;
}

}  // namespace velto::platform
