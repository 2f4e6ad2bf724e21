/*
 * Formats an int as decimal text through a stack buffer: -42 gives "-42".
 */
#include "generic/integer_text.h"

#include "generic/safe_string.h"

namespace velto::jep::jep_pri {

std::string GetStringFromInteger(int value) {
  char text[32] = {};
  safe_sprintf(text, sizeof(text), "%d", value);
  return text;
}

}  // namespace velto::jep::jep_pri
