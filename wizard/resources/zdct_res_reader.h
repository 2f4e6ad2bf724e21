// Reads string dictionaries (text or binary form) and merges them into the layout library's
// global dictionary. Dictionary names map to file base names through the client's table.
#pragma once

#include <map>
#include <string>

#include "wizard/resources/resource_reader.h"

namespace velto {

inline constexpr const char kZdctResourceDescription[] = "Zstring Dictionary Resource";

// Dictionary name to the base name of its file.
using ZdctNameTable = std::map<std::string, std::string>;

class ZdctResReader : public U_ResourceReader {
 public:
  explicit ZdctResReader(ZdctNameTable names) : fNames(std::move(names)) {}

  // Non-null when the dictionary was found and merged; null for a name missing from the table
  // (the file system is not touched), a file found nowhere, or one that cannot be read. A
  // malformed dictionary still counts as merged: what could be read stays. Only a failure of
  // the merge that is no standard exception passes, as a std::logic_error.
  void* GetResource(const std::string& name, const std::string& locale,
                    U_ResourceUsageHint hint) override;
  std::string GetResourceDescription() override { return kZdctResourceDescription; }

  const ZdctNameTable& GetNameTable() const { return fNames; }

 private:
  const ZdctNameTable fNames;
};

}  // namespace velto
