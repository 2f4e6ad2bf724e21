/*
 * Wraps the untyped virtual calls in typed ones, so that a tag and its pointer type are paired in
 * one place. Each wrapper passes the address of a long or pointer, or the text itself, to SetValue
 * or GetValue of the concrete store. The populate functions build on the wrappers and so work
 * between different kinds of store.
 */
#include "generic/storage_interface.h"

namespace velto {

bool T_StorageInterface::SetLongValue(const std::string& key, long value) {
  return SetValue(key, kValueTypeLong, &value);
}

bool T_StorageInterface::GetLongValue(const std::string& key, long& out) {
  return GetValue(key, kValueTypeLong, &out);
}

bool T_StorageInterface::SetStringValue(const std::string& key, const std::string& value) {
  // Only the text before an embedded zero byte gets through: a five-byte "ab\0cd" arrives as "ab".
  return SetValue(key, kValueTypeString, value.c_str());
}

bool T_StorageInterface::GetStringValue(const std::string& key, std::string& out) {
  const char* text = nullptr;
  if (!GetValue(key, kValueTypeString, &text)) return false;
  // A store that claims success but hands back no text has nothing to give.
  if (text == nullptr) return false;
  // Assigning copies the characters, so the caller's string does not depend on how long the store
  // keeps its own.
  out = text;
  return true;
}

bool T_StorageInterface::SetPtrValue(const std::string& key, const void* value) {
  return SetValue(key, kValueTypePtr, value);
}

bool T_StorageInterface::GetPtrValue(const std::string& key, void*& out) {
  return GetValue(key, kValueTypePtr, &out);
}

bool T_StorageInterface::PopulateLongValue(T_StorageInterface* source, T_StorageInterface* target,
                                           const std::string& key) {
  if (source == nullptr || target == nullptr) return false;
  long value = 0;
  // Reading into a local first means the target is written only after the source has answered. The
  // final result is the target's own.
  if (!source->GetLongValue(key, value)) return false;
  return target->SetLongValue(key, value);
}

bool T_StorageInterface::PopulateStringValue(T_StorageInterface* source, T_StorageInterface* target,
                                             const std::string& key) {
  if (source == nullptr || target == nullptr) return false;
  std::string value;
  if (!source->GetStringValue(key, value)) return false;
  return target->SetStringValue(key, value);
}

bool T_StorageInterface::PopulatePtrValue(T_StorageInterface* source, T_StorageInterface* target,
                                          const std::string& key) {
  if (source == nullptr || target == nullptr) return false;
  void* value = nullptr;
  if (!source->GetPtrValue(key, value)) return false;
  return target->SetPtrValue(key, value);
}

}  // namespace velto
