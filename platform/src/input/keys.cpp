// Keys and committed text enter the key route here, whoever typed them.
#include "controls/application_text.h"
#include "input/input_internal.h"
#include "windows/window_internal.h"

namespace velto::platform::input {
namespace {

constexpr UniChar kCharReturn = 13;
constexpr UniChar kCharTab = 9;
// Key codes are positions on the keyboard, not characters. Return fills a gap in the table of
// KeyCodeOf, while Tab and Space lie just past its last entry, 47.
constexpr UInt16 kKeyCodeReturn = 36;
constexpr UInt16 kKeyCodeTab = 48;
constexpr UInt16 kKeyCodeSpace = 49;

// US keyboard positions of the letters and digits; other characters carry key code 0.
UInt16 KeyCodeOf(char32_t c) {
  static constexpr char kLetters[] = "asdfhgzxcv?bqweryt123465=97-80]ou[ip?lj'k;\\,/nm.";
  // Capitals share the key of their small letter: 'S' becomes 's', found at index 1, so key code
  // 1. The case survives in the character code.
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (UInt16 code = 0; kLetters[code]; ++code) {
    // A '?' in the table marks a position without a character here, so a typed '?' must not match
    // it and ends as 0.
    if (kLetters[code] != '?' && static_cast<char32_t>(kLetters[code]) == c) return code;
  }
  if (c == kCharReturn || c == '\n') return kKeyCodeReturn;
  if (c == kCharTab) return kKeyCodeTab;
  if (c == ' ') return kKeyCodeSpace;
  return 0;
}

OSStatus SendKey(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers,
                 const std::u16string& unicode) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  OSStatus status = noErr;
  // A key the open menu takes ends here with the menu's status, and no event is made.
  if (MenuKey(window, charCode, &status)) return status;
  EventRef event = MakeEvent(kEventClassKeyboard, kEventRawKeyDown);
  SetParam(event, kEventParamKeyCode, typeUInt32, UInt32{keyCode});
  // The character code is the key's byte in the application encoding ('?' when it has none).
  char macChar = static_cast<char>(charCode);
  if (charCode >= 0x80) {
    const std::string bytes = ToApplicationText(std::u16string(1, charCode));
    macChar = bytes.size() == 1 ? bytes[0] : '?';
  }
  SetParam(event, kEventParamKeyMacCharCodes, typeChar, macChar);
  SetParam(event, kEventParamKeyModifiers, typeUInt32, UInt32{modifiers});
  // The size is in bytes: a surrogate pair takes 4. The full character is kept here even when the
  // character code is '?'.
  SetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText,
                    static_cast<UInt32>(unicode.size() * sizeof(char16_t)), unicode.data());
  SetParam(event, kEventParamWindowRef, typeWindowRef, window);
  // The focus may be null or already gone, and then the window itself gets the key.
  EventTargetRef target =
      IsLiveControl(window->focus) ? window->focus->target.get() : window->target.get();
  status = SendEventToEventTarget(event, target);
  ReleaseEvent(event);
  return status;
}

}  // namespace

OSStatus KeyDown(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers) {
  return SendKey(window, keyCode, charCode, modifiers, std::u16string(1, charCode));
}

OSStatus CommitText(WindowRef window, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    std::u16string unit(1, text[i]);
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      unit.push_back(text[++i]);
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner skips
      // this and is sent as a single unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit[1] - 0xDC00);
    }
    // A character beyond the 16-bit range has no character code of its own.
    const UniChar charCode = c == '\n' ? kCharReturn : (c < 0x10000 ? unit[0] : UniChar{'?'});
    OSStatus status = SendKey(window, KeyCodeOf(c), charCode, 0, unit);
    // The first key that is not handled stops the rest, while the characters before it stay
    // delivered.
    if (status != noErr) return status;
  }
  return noErr;
}

}  // namespace velto::platform::input
