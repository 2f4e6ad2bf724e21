// The desktop's key events in the platform's terms: a GDK key value and modifier state become
// a virtual key code, a character code and modifiers, as a key on the platform's keyboard would
// give them. Pure functions, so they are tested without a display; the header itself needs no
// GTK (values and bits are GDK's, passed as plain integers).
#pragma once

#include "platform/events.h"

#include <cstdint>

namespace velto::platform::display {

struct TranslatedKey {
  UInt16 keyCode = 0;
  UniChar charCode = 0;  // 0 when the key gives no character (a lone modifier, F-keys)
  EventModifiers modifiers = 0;
  // The key names an action (Return, Tab, the arrows, Delete, ...) or carries the command
  // modifier: it goes down the key route as it is. Other keys type text, which the input
  // method delivers.
  bool command = false;
};

// Modifier bits of a GDK state: Shift, Control (the desktop's command key), Alt (option),
// Super (control) and Caps Lock.
EventModifiers TranslateModifiers(std::uint32_t gdkState);

// False for keys that mean nothing to the platform (lone modifiers, function keys).
bool TranslateKey(std::uint32_t gdkKeyval, std::uint32_t gdkState, TranslatedKey* out);

}  // namespace velto::platform::display
