/*
 * Keeps values in one map per type tag, and the tag passed to each call selects the map. Setting
 * reads the untyped argument as the tag demands, and getting writes through the untyped result
 * pointer in the same way, so tag and pointer type must agree. Nothing here locks the maps.
 */
#include "generic/storage.h"

namespace velto {

namespace {

// Erase before inserting, so the new value replaces the old one outright.
template <typename Map, typename Value>
void Replace(Map& map, const std::string& key, Value&& value) {
  map.erase(key);
  map.emplace(key, std::forward<Value>(value));
}

}  // namespace

bool T_Storage::SetValue(const std::string& key, const std::string& typeTag, const void* value) {
  if (typeTag == kValueTypeLong) {
    if (value == nullptr) return false;
    Replace(fLongs, key, *static_cast<const long*>(value));
  } else if (typeTag == kValueTypeString) {
    if (value == nullptr) return false;
    // The text is copied up to its first zero byte, so the caller may free its buffer afterwards.
    Replace(fStrings, key, std::string(static_cast<const char*>(value)));
  } else if (typeTag == kValueTypePtr) {
    // Null is a legitimate value here, unlike for the other two tags: it is stored, and a later
    // read succeeds with null.
    Replace(fPointers, key, value);
  }
  return true;
}

bool T_Storage::GetValue(const std::string& key, const std::string& typeTag, void* out) {
  if (out == nullptr) return false;
  if (typeTag == kValueTypeLong) {
    auto found = fLongs.find(key);
    if (found == fLongs.end()) return false;
    *static_cast<long*>(out) = found->second;
    return true;
  }
  if (typeTag == kValueTypeString) {
    auto found = fStrings.find(key);
    if (found == fStrings.end()) return false;
    *static_cast<const char**>(out) = found->second.c_str();
    return true;
  }
  if (typeTag == kValueTypePtr) {
    auto found = fPointers.find(key);
    if (found == fPointers.end()) return false;
    // The pointer is handed back as it was given; the store never writes through it.
    *static_cast<void**>(out) = const_cast<void*>(found->second);
    return true;
  }
  return false;
}

void T_Storage::RemoveValue(const std::string& key, const std::string& typeTag) {
  if (typeTag == kValueTypeLong) {
    fLongs.erase(key);
  } else if (typeTag == kValueTypeString) {
    fStrings.erase(key);
  } else if (typeTag == kValueTypePtr) {
    fPointers.erase(key);
  }
}

}  // namespace velto
