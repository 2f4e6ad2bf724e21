// Test control of Launch Services: URLs are recorded instead of opened.
#pragma once

#include "platform/launch.h"

#include <string>
#include <vector>

namespace velto::platform::testing {

// Recording is on after Reset(): tests never start a program.
void RecordOpenedURLs(bool recording);
// The URLs that LSOpenCFURLRef accepted while recording, oldest first.
const std::vector<std::string>& OpenedURLs();
// Recording on, nothing recorded.
void ResetLaunch();

}  // namespace velto::platform::testing
