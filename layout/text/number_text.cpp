/*
 * Wraps strtol with a range check chosen by the caller.
 */
#include "layout/text/number_text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace velto::tolv {

std::optional<long> ParseLeadingNumber(std::string_view text, long minimum, long maximum) {
  // strtol needs a terminating null, which a string_view does not guarantee.
  const std::string terminated(text);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success.
  errno = 0;
  const long value = std::strtol(terminated.c_str(), &end, 10);
  if (end == terminated.c_str()) return 0L;
  if (errno == ERANGE || value < minimum || value > maximum) return std::nullopt;
  return value;
}

}  // namespace velto::tolv
