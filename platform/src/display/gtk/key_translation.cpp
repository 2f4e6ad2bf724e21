#include "display/gtk/key_translation.h"

#include <gdk/gdk.h>

#include <array>
#include <string_view>

namespace velto::platform::display {
namespace {

struct NamedKey {
  guint keyval;
  UInt16 keyCode;
  UniChar charCode;
};

// Keys that name an action; their character codes are the ones the key route acts on.
constexpr std::array kNamedKeys{
    NamedKey{GDK_KEY_Return, 36, 13},      NamedKey{GDK_KEY_KP_Enter, 76, 3},
    NamedKey{GDK_KEY_ISO_Enter, 76, 3},    NamedKey{GDK_KEY_Tab, 48, 9},
    NamedKey{GDK_KEY_ISO_Left_Tab, 48, 9}, NamedKey{GDK_KEY_KP_Tab, 48, 9},
    NamedKey{GDK_KEY_BackSpace, 51, 8},    NamedKey{GDK_KEY_Escape, 53, 27},
    NamedKey{GDK_KEY_Delete, 117, 127},    NamedKey{GDK_KEY_KP_Delete, 117, 127},
    NamedKey{GDK_KEY_Left, 123, 28},       NamedKey{GDK_KEY_KP_Left, 123, 28},
    NamedKey{GDK_KEY_Right, 124, 29},      NamedKey{GDK_KEY_KP_Right, 124, 29},
    NamedKey{GDK_KEY_Down, 125, 31},       NamedKey{GDK_KEY_KP_Down, 125, 31},
    NamedKey{GDK_KEY_Up, 126, 30},         NamedKey{GDK_KEY_KP_Up, 126, 30},
    NamedKey{GDK_KEY_Home, 115, 1},        NamedKey{GDK_KEY_KP_Home, 115, 1},
    NamedKey{GDK_KEY_End, 119, 4},         NamedKey{GDK_KEY_KP_End, 119, 4},
    NamedKey{GDK_KEY_Page_Up, 116, 11},    NamedKey{GDK_KEY_KP_Page_Up, 116, 11},
    NamedKey{GDK_KEY_Page_Down, 121, 12},  NamedKey{GDK_KEY_KP_Page_Down, 121, 12},
};

// The platform keyboard's key codes of the keys that type ASCII, by the unshifted character
// they carry; the same position gives the same code whatever the layout makes of it.
constexpr std::string_view kKeysByCode{"asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.\0 `",
                                       51};

UInt16 CodeOfCharacter(UniChar ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<UniChar>(ch - 'A' + 'a');
  static constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
  static constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";
  if (ch < 0x80) {
    const auto shifted = kShifted.find(static_cast<char>(ch));
    if (shifted != std::string_view::npos) ch = static_cast<UniChar>(kUnshifted[shifted]);
    const auto code = kKeysByCode.find(static_cast<char>(ch));
    if (ch != 0 && code != std::string_view::npos) return static_cast<UInt16>(code);
  }
  // Characters of other scripts have no key of their own on that keyboard.
  return 0;
}

}  // namespace

EventModifiers TranslateModifiers(std::uint32_t gdkState) {
  EventModifiers modifiers = 0;
  if (gdkState & GDK_SHIFT_MASK) modifiers |= shiftKey;
  if (gdkState & GDK_LOCK_MASK) modifiers |= alphaLock;
  if (gdkState & GDK_CONTROL_MASK) modifiers |= cmdKey;
  if (gdkState & GDK_MOD1_MASK) modifiers |= optionKey;
  if (gdkState & GDK_SUPER_MASK) modifiers |= controlKey;
  return modifiers;
}

bool TranslateKey(std::uint32_t gdkKeyval, std::uint32_t gdkState, TranslatedKey* out) {
  if (!out) return false;
  TranslatedKey key;
  key.modifiers = TranslateModifiers(gdkState);
  // Shift-Tab arrives as its own key value: it is Tab with Shift held.
  if (gdkKeyval == GDK_KEY_ISO_Left_Tab) key.modifiers |= shiftKey;
  for (const NamedKey& named : kNamedKeys) {
    if (named.keyval != gdkKeyval) continue;
    key.keyCode = named.keyCode;
    key.charCode = named.charCode;
    key.command = true;
    *out = key;
    return true;
  }
  const guint32 unicode = gdk_keyval_to_unicode(gdkKeyval);
  // Lone modifiers, function keys and dead keys carry no character.
  if (unicode == 0 || unicode < 0x20 || unicode == 0x7F) return false;
  // A character beyond the first plane is typed through the input method, as a pair.
  key.charCode = unicode <= 0xFFFF ? static_cast<UniChar>(unicode) : 0;
  key.keyCode = CodeOfCharacter(key.charCode);
  // With the command key the key is a shortcut; the character is the key's own, lower case
  // unless Shift is held, as the edit commands expect.
  key.command = (key.modifiers & cmdKey) != 0;
  if (key.command && !(key.modifiers & shiftKey) && key.charCode >= 'A' && key.charCode <= 'Z')
    key.charCode = static_cast<UniChar>(key.charCode - 'A' + 'a');
  *out = key;
  return true;
}

}  // namespace velto::platform::display
