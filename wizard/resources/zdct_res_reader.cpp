#include "wizard/resources/zdct_res_reader.h"

#include <cstdint>

#include "generic/jep_logger.h"
#include "layout/text/uutilities.h"
#include "wizard/resources/resource_file.h"
#include "wizard/tolv_helper.h"

namespace velto {

void* ZdctResReader::GetResource(const std::string& name, const std::string& locale,
                                 U_ResourceUsageHint) {
  TolvHelper::InitTolvLib();
  auto found = fNames.find(name);
  if (found == fNames.end()) return nullptr;
  resource_file::URLHolder url =
      resource_file::Locate(found->second, "zdct", locale, kResourceSearchLocaleThenEnglishUS);
  if (!url) return nullptr;
  std::size_t size = 0;
  // Both holders free their object when the merge throws.
  resource_file::FileBuffer data = resource_file::ReadWhole(url.get(), __LINE__, &size);
  if (!data) return nullptr;
  tolv::CTolvDialog::PopulateDictionary(data.get(), static_cast<unsigned long>(size));
  // A dictionary cut short keeps what was merged before the bad field, but is no success.
  const long damagedAt = tolv::UUtilities::DictionaryDamageOffset();
  if (damagedAt >= 0) {
    JEP_Logger_Log("%s: %s: GetResource: damaged dictionary %s at offset %ld\n", "JEP", "__req_",
                   resource_file::PathOf(url.get()).c_str(), damagedAt);
    return nullptr;
  }
  return reinterpret_cast<void*>(std::uintptr_t{1});
}

}  // namespace velto
