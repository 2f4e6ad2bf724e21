#include "layout/expression/expression_scope.h"

#include <cstring>
#include <stdexcept>

namespace velto::tolv {

namespace {

uint32_t NameLength(char const* name) {
  return static_cast<uint32_t>(std::strlen(name));
}

void RequireOut(void const* value) {
  if (value == nullptr) throw std::logic_error("Warning! (value != NULL)");
}

}  // namespace

void CClientFunctions::LookupZString(std::string& result, char const* text) {
  if (text == nullptr) {
    result.clear();
  } else {
    result = text;
  }
}

CClientFunctions::~CClientFunctions() = default;
CParseObserver::~CParseObserver() = default;

CExpressionScope::CExpressionScope(CExpressionScope const* parent, CClientFunctions* client,
                                   CStringScope* strings, CParseObserver* observer)
    : fStrings(strings != nullptr ? strings : &fOwnStrings),
      fClient(client != nullptr ? client : (parent != nullptr ? parent->fClient : nullptr)),
      fObserver(observer),
      fParent(parent) {}

CExpressionScope* CExpressionScope::Make(CExpressionScope const* parent, CClientFunctions* client,
                                         CStringScope* strings, CParseObserver* observer) {
  return new CExpressionScope(parent, client, strings, observer);
}

CExpressionScope::~CExpressionScope() {
  for (Variable*& head : fBuckets) {
    while (head != nullptr) {
      Variable* next = head->next;
      delete head;
      head = next;
    }
  }
}

int CExpressionScope::HashIdentifier(char const* name, uint32_t length) {
  uint32_t h = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 36;
    } else if (c == '_') {
      digit = 62;
    }
    h = h * 63u + digit;
  }
  return static_cast<int>(h % static_cast<uint32_t>(kBucketCount));
}

Variable* CExpressionScope::FindVariable(char const* name, uint32_t length, int bucket) const {
  if (fHasVariables == 0) return nullptr;
  for (Variable* v = fBuckets[bucket]; v != nullptr; v = v->next) {
    if (EqualIdent(v->name, name, length)) return v;
  }
  return nullptr;
}

Variable* CExpressionScope::FindAnyVariable(char const* name, uint32_t length) const {
  CExpressionScope const* scope = this;
  while (scope != nullptr && scope->fHasVariables == 0) scope = scope->fParent;
  if (scope == nullptr) return nullptr;
  const int bucket = HashIdentifier(name, length);
  for (; scope != nullptr; scope = scope->fParent) {
    if (Variable* v = scope->FindVariable(name, length, bucket)) return v;
  }
  return nullptr;
}

bool CExpressionScope::EqualIdent(char const* literal, char const* text, uint32_t length) {
  return strnlen(literal, static_cast<size_t>(length) + 1) == length &&
         std::memcmp(literal, text, length) == 0;
}

Variable* CExpressionScope::FindOrAdd(char const* name, uint32_t length) {
  const int bucket = HashIdentifier(name, length);
  if (Variable* v = FindVariable(name, length, bucket)) return v;
  char const* copy = fStrings->AddString(name, length);
  Variable* record = new Variable;
  record->name = copy;
  record->next = fBuckets[bucket];
  fBuckets[bucket] = record;
  fHasVariables = 1;
  return record;
}

void CExpressionScope::SetVariable(char const* name, uint32_t length, Variable* value) {
  Variable* v = FindOrAdd(name, length);
  v->number = value->number;
  v->text = value->text;
}

void CExpressionScope::SetVariable(char const* name, uint32_t length, int32_t number) {
  Variable* v = FindOrAdd(name, length);
  v->number = number;
  v->text = sNullString;
}

void CExpressionScope::SetVariable(char const* name, int32_t number) {
  SetVariable(name, NameLength(name), number);
}

void CExpressionScope::SetVariable(char const* name, char const* text) {
  if (text == nullptr) text = sNullString;  // read as the empty text, never dereferenced
  SetText(name, NameLength(name), text, NameLength(text));
}

void CExpressionScope::SetText(char const* name, uint32_t length, char const* text,
                               uint32_t textLength) {
  char* copy = fStrings->AddString(text, textLength);
  Variable* v = FindOrAdd(name, length);
  v->number = kUndefinedLong;
  v->text = copy;
}

bool CExpressionScope::GetVariable(char const* name, bool* value) const {
  RequireOut(value);
  Variable const* v = FindAnyVariable(name, NameLength(name));
  if (v == nullptr) return false;
  *value = v->number != 0;
  return true;
}

bool CExpressionScope::GetVariable(char const* name, int32_t* value) const {
  RequireOut(value);
  Variable const* v = FindAnyVariable(name, NameLength(name));
  if (v == nullptr) return false;
  *value = v->number;
  return true;
}

bool CExpressionScope::GetVariable(char const* name, uint32_t* value) const {
  RequireOut(value);
  Variable const* v = FindAnyVariable(name, NameLength(name));
  if (v == nullptr) return false;
  char const* text = v->Text();
  if (v->number == kUndefinedLong && std::strlen(text) == 4) {
    *value = static_cast<uint32_t>(FourCharCode(text));
  } else {
    *value = static_cast<uint32_t>(v->number);
  }
  return true;
}

bool CExpressionScope::GetVariable(char const* name, char** value) const {
  RequireOut(value);
  Variable const* v = FindAnyVariable(name, NameLength(name));
  if (v == nullptr) return false;
  *value = v->Text();
  return true;
}

bool CExpressionScope::DefinedVariable(char const* name) const {
  return FindAnyVariable(name, NameLength(name)) != nullptr;
}

}  // namespace velto::tolv
