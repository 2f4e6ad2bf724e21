// Test control and inspection of the system services.
#pragma once

#include "platform/system.h"

#include <optional>
#include <string>
#include <vector>

namespace velto::platform::testing {

// The answer of Gestalt('sysv'); nullopt makes the call fail.
void SetSystemVersion(std::optional<SInt32> version);
void SetScreenSize(SInt16 width, SInt16 height);
// Full keyboard access: Tab and Shift-Tab visit every control that can take the focus (buttons,
// check boxes, pop-ups, links...), not only text fields and lists. Off by default.
void SetFullKeyboardAccess(bool on);
unsigned long BeepCount();
unsigned long InitCursorCount();

struct AlertRecord {
  AlertType type = kAlertStopAlert;
  std::string error;  // UTF-8
  std::string explanation;
  std::vector<std::string> buttons;  // default, cancel, other, as shown ("OK" for the default text)
  DialogItemIndex defaultButton = 0;
  DialogItemIndex cancelButton = 0;
  DialogItemIndex answer = 0;
};

// Answers for the next alerts, in order; without one an alert is answered with its default
// button.
void QueueAlertAnswer(DialogItemIndex item);
const std::vector<AlertRecord>& AlertsShown();

void ResetSystem();

}  // namespace velto::platform::testing
