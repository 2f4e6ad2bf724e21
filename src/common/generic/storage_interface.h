// The abstract typed key/value store through which clients, wizard panes and the proxy adapter
// exchange values: longs, strings and untyped pointers, each addressed by a key and a type tag.
#pragma once

#include <string>

namespace velto {

// The type tags, compared byte for byte.
inline constexpr const char* kValueTypeLong = "ValueType_Long";
inline constexpr const char* kValueTypeString = "ValueType_String";
inline constexpr const char* kValueTypePtr = "ValueType_Ptr";

class T_StorageInterface {
 public:
  virtual ~T_StorageInterface() = default;

  // `value` points at the long to store (long tag), at a zero-terminated byte string (string
  // tag), or is itself the pointer to store (pointer tag).
  virtual bool SetValue(const std::string& key, const std::string& typeTag, const void* value) = 0;
  // `out` points at a long, a `const char*` or a `void*`, according to the tag.
  virtual bool GetValue(const std::string& key, const std::string& typeTag, void* out) = 0;
  virtual void RemoveValue(const std::string& key, const std::string& typeTag) = 0;

  bool SetLongValue(const std::string& key, long value);
  bool GetLongValue(const std::string& key, long& out);
  bool SetStringValue(const std::string& key, const std::string& value);
  // On failure `out` keeps its value.
  bool GetStringValue(const std::string& key, std::string& out);
  bool SetPtrValue(const std::string& key, const void* value);
  bool GetPtrValue(const std::string& key, void*& out);

  // Copy one key's value of one kind from `source` to `target`. False, with `target` untouched,
  // when `source` lacks it (or either store is missing).
  static bool PopulateLongValue(T_StorageInterface* source, T_StorageInterface* target,
                                const std::string& key);
  static bool PopulateStringValue(T_StorageInterface* source, T_StorageInterface* target,
                                  const std::string& key);
  static bool PopulatePtrValue(T_StorageInterface* source, T_StorageInterface* target,
                               const std::string& key);
};

}  // namespace velto
