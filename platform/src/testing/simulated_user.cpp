// The simulated user's clicks, keys, pastes and closes, and the agent of the modal loop.
#include "controls/application_text.h"
#include "controls/cf_text.h"
#include "platform/menus.h"
#include "platform/testing/user.h"
#include "windows/window_internal.h"

#include <memory>

namespace velto::platform::testing {
namespace {

constexpr UniChar kCharReturn = 13;
constexpr UniChar kCharTab = 9;

// US keyboard positions of the letters and digits; other characters carry key code 0.
UInt16 KeyCodeOf(char32_t c) {
  static constexpr char kLetters[] = "asdfhgzxcv?bqweryt123465=97-80]ou[ip?lj'k;\\,/nm.";
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (UInt16 code = 0; kLetters[code]; ++code) {
    if (kLetters[code] != '?' && static_cast<char32_t>(kLetters[code]) == c) return code;
  }
  if (c == kCharReturn || c == '\n') return kKeyReturn;
  if (c == kCharTab) return kKeyTab;
  if (c == ' ') return 49;
  return 0;
}

OSStatus CheckClickable(ControlRef control) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!IsWindowVisible(control->window)) return errControlHiddenOrDisabled;
  return noErr;
}

OSStatus Track(ControlRef control, ControlPartCode part, const SInt32* dragTo) {
  OSStatus status = CheckClickable(control);
  if (status != noErr) return status;
  if (!control->tracks) return kPlatformNotClickableErr;
  return TrackClick(control, part, 0, nullptr, dragTo);
}

OSStatus SendKey(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers,
                 const std::u16string& unicode) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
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
  SetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText,
                    static_cast<UInt32>(unicode.size() * sizeof(char16_t)), unicode.data());
  SetParam(event, kEventParamWindowRef, typeWindowRef, window);
  EventTargetRef target =
      IsLiveControl(window->focus) ? window->focus->target.get() : window->target.get();
  OSStatus status = SendEventToEventTarget(event, target);
  ReleaseEvent(event);
  return status;
}

}  // namespace

OSStatus Click(ControlRef control) {
  return Track(control, kControlNoPart, nullptr);
}

OSStatus ClickPart(ControlRef control, ControlPartCode part) {
  if (part == kControlNoPart) return errInvalidPartCode;
  return Track(control, part, nullptr);
}

OSStatus DragThumb(ControlRef control, SInt32 value) {
  if (IsLiveControl(control) && control->kind.kind != kControlKindSlider &&
      control->kind.kind != kControlKindScrollBar) {
    return errInvalidPartCode;
  }
  return Track(control, kControlIndicatorPart, &value);
}

OSStatus PressKey(WindowRef window, UInt16 keyCode, UniChar charCode, EventModifiers modifiers) {
  return SendKey(window, keyCode, charCode, modifiers, std::u16string(1, charCode));
}

OSStatus Type(WindowRef window, std::string_view utf8) {
  const std::u16string text = FromUTF8(utf8);
  if (text.empty() && !utf8.empty()) return paramErr;
  for (size_t i = 0; i < text.size(); ++i) {
    std::u16string unit(1, text[i]);
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      unit.push_back(text[++i]);
      c = 0x10000 + ((c - 0xD800) << 10) + (unit[1] - 0xDC00);
    }
    const UniChar charCode = c == '\n' ? kCharReturn : (c < 0x10000 ? unit[0] : UniChar{'?'});
    OSStatus status = SendKey(window, KeyCodeOf(c), charCode, 0, unit);
    if (status != noErr) return status;
  }
  return noErr;
}

OSStatus Paste(WindowRef window, std::string_view utf8) {
  const std::u16string text = FromUTF8(utf8);
  if (text.empty() && !utf8.empty()) return paramErr;
  WriteClipboard(text);
  return PressKey(window, KeyCodeOf('v'), 'v', cmdKey);
}

OSStatus ChooseMenuItem(ControlRef popup, UInt16 index) {
  OSStatus status = CheckClickable(popup);
  if (status != noErr) return status;
  MenuRef menu = GetControlPopupMenuHandle(popup);
  if (!menu) return errInvalidPartCode;
  MenuItemAttributes attributes = 0;
  if (GetMenuItemAttributes(menu, index, &attributes) != noErr ||
      (attributes & kMenuItemAttrSeparator)) {
    return paramErr;
  }
  if (popup->kind.kind == kControlKindBevelButton) {
    popup->menuValue = static_cast<SInt16>(index);
    return TrackClick(popup, kControlNoPart, 0, nullptr, nullptr);
  }
  const SInt32 chosen = index;
  return TrackClick(popup, kControlNoPart, 0, nullptr, &chosen);
}

OSStatus ScrollTo(ControlRef view, CGPoint origin) {
  return ScrollViewScrollTo(view, origin);
}

OSStatus Close(WindowRef window) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  return SendSimpleEvent(window->target.get(), kEventClassWindow, kEventWindowClose,
                         kEventParamDirectObject, typeWindowRef, window);
}

void SetAgent(std::function<bool()> agent) {
  velto::platform::SetAgent(std::move(agent));
}

void SetScript(std::vector<std::function<void()>> actions) {
  auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(actions));
  auto next = std::make_shared<size_t>(0);
  velto::platform::SetAgent([remaining, next] {
    if (*next >= remaining->size()) return false;
    auto action = (*remaining)[(*next)++];
    action();
    return true;
  });
}

}  // namespace velto::platform::testing
