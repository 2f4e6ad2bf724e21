/*
 * Gives a reader that overrides neither call its defaults: null, and nothing freed.
 */
#include "wizard/resources/resource_reader.h"

namespace velto {

void* U_ResourceReader::GetResource(const std::string&, const std::string&, U_ResourceUsageHint) {
  return nullptr;
}

void U_ResourceReader::ReleaseResource(const std::string&) {}

}  // namespace velto
