// Test control of the log's process-wide state.
#pragma once

namespace velto::jep::testing {

// Logs to path in place of "/tmp/jep.log" from the next start on; null restores the default.
void SetLogPath(const char* path);
// Closes the log, restores the default path and sets the wall clock's origin back to 0.
void ResetLogger();

}  // namespace velto::jep::testing
