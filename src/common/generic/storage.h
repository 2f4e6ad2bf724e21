// The in-memory typed store: three independent maps, so one key may hold a long, a string and a
// pointer at once. Stored pointers stay the caller's: never freed, copied or dereferenced.
#pragma once

#include <map>
#include <string>

#include "generic/storage_interface.h"

namespace velto {

class T_Storage : public T_StorageInterface {
 public:
  T_Storage() = default;
  T_Storage(const T_Storage&) = default;
  T_Storage& operator=(const T_Storage&) = default;
  ~T_Storage() override = default;

  // An unknown tag stores nothing and still answers true. A long or string value that is a
  // null pointer has nothing to store: the answer is false and the store is unchanged.
  bool SetValue(const std::string& key, const std::string& typeTag, const void* value) override;
  // False, with nothing written, for an absent key, an unknown tag or a null `out`. A string
  // read this way stays valid until that key's string is set again or removed.
  bool GetValue(const std::string& key, const std::string& typeTag, void* out) override;
  void RemoveValue(const std::string& key, const std::string& typeTag) override;

 private:
  std::map<std::string, long> fLongs;
  std::map<std::string, std::string> fStrings;
  std::map<std::string, const void*> fPointers;
};

}  // namespace velto
