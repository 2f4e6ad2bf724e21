// Standard alerts on screen: a window of the platform that the person answers, painted and
// driven like every other (so the simulated user can answer it too).
#pragma once

#include "platform/testing/system_testing.h"

#include <vector>

namespace velto::platform::display {

// items: the item number of each of the record's buttons, in the record's order. Answers the
// item of the button the person chose; the default button's when the loop ended without one.
DialogItemIndex RunAlertWindow(const testing::AlertRecord& record,
                               const std::vector<DialogItemIndex>& items);

}  // namespace velto::platform::display
