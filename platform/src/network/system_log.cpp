/*
 * Formats a log message, cuts it to 2047 bytes, keeps it in a process-wide list and sends it to
 * syslog. The testing functions copy or clear that list.
 */
#include "platform/system_log.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

}  // namespace

void NSLog(const char* format, ...) {
  if (format == nullptr) return;
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  Messages().emplace_back(text);
  // The fixed format keeps percent signs in the text from being interpreted again.
  syslog(LOG_USER | LOG_NOTICE, "%s", text);
}

namespace velto::platform::testing {

std::vector<std::string> SystemLogMessages() {
  return Messages();
}

void ClearSystemLog() {
  Messages().clear();
}

}  // namespace velto::platform::testing
