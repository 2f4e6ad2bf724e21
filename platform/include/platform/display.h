// The display: the platform's windows shown on the Linux desktop for a person to use. It is
// opt-in: until Open succeeds the platform stays headless, and nothing above the platform
// needs to know which way it runs.
#pragma once

#include "platform/types.h"

#include <string>

namespace velto::platform::display {

// Open found no desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set, or the toolkit
// could not connect to the one they name.
inline constexpr OSStatus kDisplayNoSessionErr = -29010;

struct OpenResult {
  OSStatus status = noErr;
  std::string message;  // empty on success; otherwise says why, for a person to read
  explicit operator bool() const { return status == noErr; }
};

// Connects to the desktop session once per process; later calls answer as the first did.
// Windows shown from then on appear on screen, the modal loop waits for the person when it
// has nothing to do, and standard alerts are answered on screen.
OpenResult Open();
bool IsOpen();

// Lets the screen live for a while (drawing, the person's input) without any modal loop:
// for demonstrations that pace their own actions. Returns at once when no display is open.
void Pause(double seconds);

// Draws every pending change on screen now and waits until the X server has it, so that a
// screenshot taken next shows the current state. Does nothing without a display.
void Flush();

}  // namespace velto::platform::display
