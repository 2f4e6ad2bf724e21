#include "layout/expression/expression_scope.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <new>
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
  delete[] fWideBuckets;
  delete[] fFirstBlock;
  const uint32_t blocks = (fRecordCount + kRecordsPerBlock - 1) / kRecordsPerBlock;
  for (uint32_t b = 1; b < blocks; ++b) delete[] fMoreBlocks[b - 1];
  delete[] fMoreBlocks;
}

Variable* CExpressionScope::RecordAt(uint32_t number) const {
  if (number == 0) return nullptr;
  const uint32_t index = number - 1;
  const uint32_t block = index / kRecordsPerBlock;
  Variable* base = block == 0 ? fFirstBlock : fMoreBlocks[block - 1];
  return base + index % kRecordsPerBlock;
}

void CExpressionScope::SetHead(int bucket, uint32_t number) {
  if (fWideBuckets != nullptr) {
    fWideBuckets[bucket] = number;
  } else {
    fBuckets[bucket] = static_cast<uint16_t>(number);
  }
}

Variable* CExpressionScope::NewRecord(uint32_t* number) {
  if (fRecordCount == UINT32_MAX) throw std::bad_alloc();
  if (fRecordCount == UINT16_MAX && fWideBuckets == nullptr) {
    uint32_t* wide = new uint32_t[kBucketCount];
    for (int b = 0; b < kBucketCount; ++b) wide[b] = fBuckets[b];
    fWideBuckets = wide;
  }
  const uint32_t index = fRecordCount;
  const uint32_t block = index / kRecordsPerBlock;
  const uint32_t slot = index % kRecordsPerBlock;
  if (slot == 0) {
    linear_array<Variable> fresh(new Variable[kRecordsPerBlock]);
    if (block == 0) {
      fFirstBlock = fresh.release();
    } else {
      if (block - 1 == fMoreCapacity) {
        const uint32_t capacity = fMoreCapacity == 0 ? 4 : fMoreCapacity * 2;
        Variable** table = new Variable*[capacity];
        for (uint32_t i = 0; i < fMoreCapacity; ++i) table[i] = fMoreBlocks[i];
        delete[] fMoreBlocks;
        fMoreBlocks = table;
        fMoreCapacity = capacity;
      }
      fMoreBlocks[block - 1] = fresh.release();
    }
  }
  ++fRecordCount;
  *number = index + 1;
  return RecordAt(index + 1);
}

// The digit of each byte in the bucket hash: "0"-"9" 0-9, "A"-"Z" 10-35, "a"-"z" 36-61, "_" 62,
// anything else 0.
constexpr std::array<uint8_t, 256> kHashDigits = [] {
  std::array<uint8_t, 256> digits{};
  for (int c = '0'; c <= '9'; ++c) digits[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'Z'; ++c) digits[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'z'; ++c) digits[c] = static_cast<uint8_t>(c - 'a' + 36);
  digits['_'] = 62;
  return digits;
}();

int CExpressionScope::HashIdentifier(char const* name, uint32_t length) {
  uint32_t h = 0;
  for (uint32_t i = 0; i < length; ++i) {
    h = h * 63u + kHashDigits[static_cast<unsigned char>(name[i])];
  }
  return static_cast<int>(h % static_cast<uint32_t>(kBucketCount));
}

Variable* CExpressionScope::FindVariable(char const* name, uint32_t length, int bucket) const {
  if (fHasVariables == 0) return nullptr;
  for (Variable* v = RecordAt(Head(bucket)); v != nullptr; v = v->next) {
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
  for (uint32_t i = 0; i < length; ++i) {
    if (literal[i] != text[i] || literal[i] == '\0') return false;
  }
  return literal[length] == '\0';
}

Variable* CExpressionScope::FindOrAdd(char const* name, uint32_t length) {
  const int bucket = HashIdentifier(name, length);
  if (Variable* v = FindVariable(name, length, bucket)) return v;
  char const* copy = fStrings->AddString(name, length);
  uint32_t number;
  Variable* record = NewRecord(&number);
  record->name = copy;
  record->next = RecordAt(Head(bucket));
  SetHead(bucket, number);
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
