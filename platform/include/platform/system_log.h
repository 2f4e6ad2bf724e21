// The system log: messages for the administrator, sent to syslog. Every message is also kept
// in memory so that tests can see what was logged.
#pragma once

#include <string>
#include <vector>

// printf-style; the format must be the caller's own text, never outside input.
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace velto::platform::testing {
std::vector<std::string> SystemLogMessages();
void ClearSystemLog();
}  // namespace velto::platform::testing
