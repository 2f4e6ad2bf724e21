// The bag of named, untyped words that carries data between the layout engine and its callers:
// the event, window, control and view of a dialog callback, the value handed to a widget, and the
// value a widget leaves behind.
//
// Every value is one pointer-sized word stored unchanged: a number, a pointer to a
// zero-terminated string, a pointer to another descriptor or any other pointer. The bag never
// copies or frees what a pointer points to; whoever stores one keeps it alive while the
// descriptor is read.
//
// When the bag holds an expression scope under kCExpressionScopeKey, get_int, get_str, get_ptr
// and exists answer from that scope's variables (and its parents') before the bag, so a callback
// told about a new control reads the view's layout parameters through the same getters.
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>

#include "layout/dialog/string_map.h"

namespace velto::tolv {

class CExpressionScope;

extern const std::string kCExpressionScopeKey;     // "__tolv_vroScope": CExpressionScope*
extern const std::string kPlatformEventRecordKey;  // "__tolv_event_record": EventRef*
extern const std::string kPlatformWindowKey;       // "__tolv_window": WindowRef
extern const std::string kPlatformControlKey;      // "__tolv_control": ControlRef
extern const std::string kPlatformSubControlKey;   // "__tolv_sub_control": ControlRef or null
extern const std::string kTolvRefKey;              // "__tolv_tolv_ref": the dialog handle
extern const std::string kWhatKey;                 // "__tolv_what": the view's class name
extern const std::string kSetValueKey;             // "__tolv_set_value"
extern const std::string kGetValueBooleanKey;      // "__tolv_get_value_boolean"
extern const std::string kGetValueIntKey;          // "__tolv_get_value_long"
extern const std::string kGetValueStringKey;       // "__tolv_get_value_string": new char[]
extern const std::string kWParamKey;               // "__tolv_wparam": reserved
extern const std::string kLParamKey;               // "__tolv_lparam": reserved

class CDescriptor {
 public:
  using Word = char*;
  using Map = hash_map<std::string, Word>;

  CDescriptor();
  ~CDescriptor();
  // A descriptor lives for one call and is passed by reference; a copy would share its entries.
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;

  // Each stores the word under the key, replacing an earlier one; nothing is copied.
  void set(std::string key, CDescriptor* value);
  void set(std::string key, std::int32_t value);
  void set(std::string key, char const* value);
  void set(std::string key, void const* value);

  // No getter throws: an absent key gives null, 0 or false.
  CDescriptor* get_desc(std::string key) const;  // the bag only, never the scope
  std::int32_t get_int(std::string key) const;
  // A scope variable whose four-character code is four letters or digits comes back as a text
  // of those four characters, in a buffer this descriptor owns until it is destroyed.
  char* get_str(std::string key) const;
  void* get_ptr(std::string key) const;
  // For a scope variable, whether its number is not 0; otherwise whether the bag has the key.
  bool exists(std::string key) const;

 private:
  const CExpressionScope* Scope() const;
  const CExpressionScope* ScopeFor(const std::string& key) const;
  Word BagWord(const std::string& key) const;
  char* CodeText(std::uint32_t code) const;

  std::unique_ptr<Map> fValues;
  mutable std::forward_list<std::array<char, 5>> fCodeTexts;
};

}  // namespace velto::tolv
