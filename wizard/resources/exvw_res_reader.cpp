/*
 * Reads a layout file into a single buffer that each new request replaces.
 */
#include "wizard/resources/exvw_res_reader.h"

#include "wizard/resources/resource_file.h"

namespace velto {

ExvwResReader::~ExvwResReader() {
  std::free(fText);
}

void* ExvwResReader::GetResource(const std::string& name, const std::string& locale,
                                 U_ResourceUsageHint) {
  std::free(fText);
  // Cleared before the lookup, so that a failed one leaves no freed pointer for the destructor.
  fText = nullptr;
  resource_file::URLHolder url =
      resource_file::Locate(name, "exv", locale, kResourceSearchLocaleThenFolder);
  if (!url) return nullptr;
  std::size_t size = 0;
  fText = resource_file::ReadWhole(url.get(), __LINE__, &size).release();
  return fText;
}

}  // namespace velto
