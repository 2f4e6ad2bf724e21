/*
 * Stores words in a string-keyed map and reads them back through getters that first ask an
 * expression scope held in that same map. Each of get_int, get_str, get_ptr and exists goes
 * through ScopeFor, and falls back to the map when there is no scope or it lacks the variable.
 * Nothing records what kind of word was stored, so a caller must read a key with the getter that
 * matches its setter.
 */
#include "layout/dialog/descriptor.h"

#include <cstring>

#include "layout/expression/expression_scope.h"

namespace velto::tolv {

// The extern declarations in the included header give these constants external linkage; a const
// object at namespace scope would otherwise be private to its translation unit.
const std::string kCExpressionScopeKey = "__tolv_vroScope";
const std::string kPlatformEventRecordKey = "__tolv_event_record";
const std::string kPlatformWindowKey = "__tolv_window";
const std::string kPlatformControlKey = "__tolv_control";
const std::string kPlatformSubControlKey = "__tolv_sub_control";
const std::string kTolvRefKey = "__tolv_tolv_ref";
const std::string kWhatKey = "__tolv_what";
const std::string kSetValueKey = "__tolv_set_value";
const std::string kGetValueBooleanKey = "__tolv_get_value_boolean";
const std::string kGetValueIntKey = "__tolv_get_value_long";
const std::string kGetValueStringKey = "__tolv_get_value_string";
const std::string kWParamKey = "__tolv_wparam";
const std::string kLParamKey = "__tolv_lparam";

namespace {

// The ASCII letters and digits, whatever the process's locale says.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Tests the four bytes from the highest down. 0x6C656674 ("left") passes, while a small number
// such as 10 fails at once because its top byte is 0.
bool IsAlnumCode(std::uint32_t code) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!IsAsciiAlnum(static_cast<unsigned char>(code >> shift))) return false;
  }
  return true;
}

CDescriptor::Word ToWord(std::intptr_t value) {
  return reinterpret_cast<CDescriptor::Word>(value);
}

}  // namespace

CDescriptor::CDescriptor() : fValues(std::make_unique<Map>()) {}

CDescriptor::~CDescriptor() = default;

void CDescriptor::set(std::string key, CDescriptor* value) {
  fValues->set(key, reinterpret_cast<Word>(value));
}

// The number is sign-extended into the word, so get_int gives it back unchanged.
void CDescriptor::set(std::string key, std::int32_t value) {
  fValues->set(key, ToWord(value));
}

void CDescriptor::set(std::string key, char const* value) {
  fValues->set(key, const_cast<Word>(value));
}

void CDescriptor::set(std::string key, void const* value) {
  fValues->set(key, static_cast<Word>(const_cast<void*>(value)));
}

// Gives null both for an absent key and for a key stored with a null word; only exists tells the
// two apart.
CDescriptor::Word CDescriptor::BagWord(const std::string& key) const {
  const Map::entry* found = fValues->get_bucket_head(key);
  return found == nullptr ? nullptr : found->value;
}

// Looked up afresh on each call, so a scope stored or replaced later takes effect on the next
// read.
const CExpressionScope* CDescriptor::Scope() const {
  return reinterpret_cast<const CExpressionScope*>(BagWord(kCExpressionScopeKey));
}

// Scope variables have zero-terminated names: a key with an embedded NUL can only name a bag
// entry, never a shorter variable.
const CExpressionScope* CDescriptor::ScopeFor(const std::string& key) const {
  if (key.find('\0') != std::string::npos) return nullptr;
  return Scope();
}

// The highest byte becomes the first character: 0x6C656674 gives "left". Pointers handed out
// earlier must stay valid, and a forward_list never moves its nodes when one is added. Reusing an
// equal text keeps repeated reads from growing the list.
char* CDescriptor::CodeText(std::uint32_t code) const {
  const std::array<char, 5> text = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                                    static_cast<char>(code >> 8), static_cast<char>(code), '\0'};
  for (std::array<char, 5>& held : fCodeTexts) {
    if (held == text) return held.data();
  }
  fCodeTexts.push_front(text);
  return fCodeTexts.front().data();
}

CDescriptor* CDescriptor::get_desc(std::string key) const {
  try {
    return reinterpret_cast<CDescriptor*>(BagWord(key));
  } catch (...) {
    return nullptr;
  }
}

std::int32_t CDescriptor::get_int(std::string key) const {
  try {
    if (const CExpressionScope* scope = ScopeFor(key)) {
      std::int32_t number = 0;
      // A variable found in the scope hides a bag entry of the same name.
      if (scope->GetVariable(key.c_str(), &number)) return number;
    }
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(BagWord(key)));
  } catch (...) {
    return 0;
  }
}

char* CDescriptor::get_str(std::string key) const {
  try {
    if (const CExpressionScope* scope = ScopeFor(key)) {
      char* text = nullptr;
      if (scope->GetVariable(key.c_str(), &text)) {
        // Starting from 0 means that a lookup which leaves the code untouched fails IsAlnumCode,
        // and the variable's text is returned instead.
        std::uint32_t code = 0;
        scope->GetVariable(key.c_str(), &code);
        if (code != static_cast<std::uint32_t>(kUndefinedLong) && IsAlnumCode(code)) {
          return CodeText(code);
        }
        // A variable that was found never gives null here, so null can only come from the bag or
        // from an exception.
        return text != nullptr ? text : sNullString;
      }
    }
    return BagWord(key);
  } catch (...) {
    return nullptr;
  }
}

void* CDescriptor::get_ptr(std::string key) const {
  try {
    if (const CExpressionScope* scope = ScopeFor(key)) {
      char* text = nullptr;
      // Unlike get_str, this never turns a four-character code into text.
      if (scope->GetVariable(key.c_str(), &text)) return text != nullptr ? text : sNullString;
    }
    return BagWord(key);
  } catch (...) {
    return nullptr;
  }
}

bool CDescriptor::exists(std::string key) const {
  try {
    if (const CExpressionScope* scope = ScopeFor(key)) {
      bool truth = false;
      // A scope variable that reads as false gives false even when the bag holds the key.
      if (scope->GetVariable(key.c_str(), &truth)) return truth;
    }
    return fValues->exists(key);
  } catch (...) {
    return false;
  }
}

}  // namespace velto::tolv
