/*
 * Compares with strcmp, so a null character inside a ends the comparison there.
 */
#include "layout/text/streq.h"

#include <cstring>

bool streq(const std::string& a, const char* b) {
  return b != nullptr && std::strcmp(a.c_str(), b) == 0;
}
