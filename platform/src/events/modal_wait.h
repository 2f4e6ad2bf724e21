// How the modal loop waits when its queue is empty and no agent acted. Headless there is
// nothing to wait for: the loop ends with kPlatformNoMoreInputErr. With a display open, the
// display blocks until the person (or a timer, a download, a post) does something.
#pragma once

#include "platform/windows.h"

namespace velto::platform {

struct ModalWaiter {
  // Blocks until something may have happened for the loop of the window; false when nothing
  // ever can (the window is not on screen), so the loop ends as it would headless.
  bool (*wait)(WindowRef modal) = nullptr;
  // Ends a wait in progress early: a post or a quit happened.
  void (*wake)() = nullptr;
};

// The default (all null) is the headless behaviour.
void SetModalWaiter(ModalWaiter waiter);

}  // namespace velto::platform
