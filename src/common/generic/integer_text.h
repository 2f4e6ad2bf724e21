// Decimal text of integers.
#pragma once

#include <string>

namespace velto::jep::jep_pri {

std::string GetStringFromInteger(int value);

}  // namespace velto::jep::jep_pri
