// What the display needs to hear of a window's life to keep its screen window in step.
#pragma once

#include "platform/windows.h"

namespace velto::platform {

enum class WindowChange {
  kShown,
  kHidden,
  kTitle,
  kActivated,
  kModal,      // the window entered or left a modal loop
  kDisposing,  // still live, about to go
};

using WindowChangeObserver = void (*)(WindowRef window, WindowChange change);
// Null (the headless default) = nobody listens.
void SetWindowChangeObserver(WindowChangeObserver observer);
void NotifyWindowChange(WindowRef window, WindowChange change);

}  // namespace velto::platform
