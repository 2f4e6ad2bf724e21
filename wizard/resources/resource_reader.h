// The reader interface through which the resource manager loads one type of resource, and the
// hints that travel with every request.
#pragma once

#include <string>

namespace velto {

// Where a resource file is looked for, in order. Other values find nothing.
enum U_ResourceSearchHint : int {
  kResourceSearchFolder = 0,               // folder/file
  kResourceSearchLocale = 1,               // folder/locale/file
  kResourceSearchLocaleThenFolder = 2,     // folder/locale/file, folder/file
  kResourceSearchLocaleThenEnglishUS = 3,  // folder/locale/file, folder/en_US/file
};

// Handed unchanged to the reader; the framework's own readers ignore it.
enum U_ResourceUsageHint : int {
  kResourceUsageLayout = 0,
  kResourceUsageDictionary = 1,
};

class U_ResourceReader {
 public:
  virtual ~U_ResourceReader() = default;
  // The resource, or null. What it points to and who owns it is the reader's affair.
  virtual void* GetResource(const std::string& name, const std::string& locale,
                            U_ResourceUsageHint hint);
  // Frees whatever the reader keeps for `name`.
  virtual void ReleaseResource(const std::string& name);
  // One line naming the resource type.
  virtual std::string GetResourceDescription() = 0;
};

}  // namespace velto
