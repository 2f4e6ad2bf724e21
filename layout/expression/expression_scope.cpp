/*
 * Stores named variables for nested scopes, each variable holding a number and a text. Writes go
 * only to the scope they are called on, while lookups walk from that scope up through its parents,
 * so an inner name hides an outer one. Inside a scope, a name hashes to a bucket whose records are
 * chained newest first. Records are numbered from 1, so 0 can mean none, and they live in blocks
 * that never move. Names and texts that need copying go to a string store, which is either passed
 * in or the scope's own.
 */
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

// Getters call this before the lookup, so a null output pointer throws even when the variable does
// not exist.
void RequireOut(void const* value) {
  if (value == nullptr) throw std::logic_error("Warning! (value != NULL)");
}

}  // namespace

// The text itself is the result here. Null becomes an empty string because assigning a null
// pointer to std::string is undefined.
void CClientFunctions::LookupZString(std::string& result, char const* text) {
  if (text == nullptr) {
    result.clear();
  } else {
    result = text;
  }
}

CClientFunctions::~CClientFunctions() = default;
CParseObserver::~CParseObserver() = default;

// A missing client is taken from the parent, but a missing string store is not: the scope then
// uses its own. The parent is neither copied nor deleted here, so it must outlive this scope.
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
  delete[] fHeads;
  // Rounds up to the number of blocks in use: kRecordsPerBlock + 1 records give 2, and no records
  // give 0. The loop starts at 1 because block 0 is not a separate heap allocation.
  const uint32_t blocks = (fRecordCount + kRecordsPerBlock - 1) / kRecordsPerBlock;
  for (uint32_t b = 1; b < blocks; ++b) delete[] fMoreBlocks[b - 1];
  delete[] fMoreBlocks;
}

void CExpressionScope::SetHead(int bucket, uint32_t number) {
  // Before fHeads exists there is nothing to store, because NewRecord has already noted the
  // record's bucket in fRecordBucket.
  if (fHeads != nullptr) fHeads[bucket] = number;
}

Variable* CExpressionScope::NewRecord(int bucket, uint32_t* number) {
  // Record numbers are index + 1, so one more record would wrap to 0, the value that means none.
  if (fRecordCount == UINT32_MAX) throw std::bad_alloc();
  // The first block is full, so chain heads move into a table. If a later allocation in this call
  // throws, the table stays and a retry does not rebuild it.
  if (fRecordCount == kRecordsPerBlock && fHeads == nullptr) {
    uint32_t* heads = new uint32_t[kBucketCount]();
    // Ascending order lets newer records overwrite older ones, as insertion at the front requires.
    // If records 1 and 3 share a bucket, its head ends as 3, whose next leads to 1.
    for (uint32_t i = 0; i < kRecordsPerBlock; ++i) heads[fRecordBucket[i]] = i + 1;
    fHeads = heads;
  }
  const uint32_t index = fRecordCount;
  const uint32_t block = index / kRecordsPerBlock;
  const uint32_t slot = index % kRecordsPerBlock;
  if (block == 0) {
    new (FirstBlock() + slot) Variable;
    fRecordBucket[slot] = static_cast<uint8_t>(bucket);
  } else if (slot == 0) {
    // Held by an owner until the table has room, so the block is not leaked if growing the table
    // throws.
    linear_array<Variable> fresh(new Variable[kRecordsPerBlock]);
    // Heap block b sits at index b - 1. Capacity goes 0, 4, 8: block 1 triggers the first table,
    // and block 5 needs index 4, which doubles it.
    if (block - 1 == fMoreCapacity) {
      const uint32_t capacity = fMoreCapacity == 0 ? 4 : fMoreCapacity * 2;
      Variable** table = new Variable*[capacity];
      // Only block pointers are copied. The records stay where they are, so next links and
      // pointers already returned remain valid.
      for (uint32_t i = 0; i < fMoreCapacity; ++i) table[i] = fMoreBlocks[i];
      delete[] fMoreBlocks;
      fMoreBlocks = table;
      fMoreCapacity = capacity;
    }
    fMoreBlocks[block - 1] = fresh.release();
  }
  // Counted only after every allocation has succeeded, so a throw leaves the count, and what the
  // destructor frees, correct.
  ++fRecordCount;
  *number = index + 1;
  return RecordAt(index + 1);
}

// The digit of each byte in the bucket hash, as IdentifierHashDigit gives it.
constexpr std::array<uint8_t, 256> kHashDigits = [] {
  std::array<uint8_t, 256> digits{};
  for (int c = 0; c < 256; ++c) {
    digits[c] = static_cast<uint8_t>(IdentifierHashDigit(static_cast<char>(c)));
  }
  return digits;
}();

namespace {

// Names every view's private scope and most parameter lists hold. A scope that adds one of
// them keeps a pointer to the text here instead of copying it into its string store.
constexpr CIdentifier kKnownNames[] = {"width",
                                       "height",
                                       "inset",
                                       "top_inset",
                                       "outset",
                                       "top_outset",
                                       "left_outset",
                                       "bottom_outset",
                                       "right_outset",
                                       "horizontal",
                                       "vertical",
                                       "spacing",
                                       "placement",
                                       "child_horizontal",
                                       "child_vertical",
                                       "margin",
                                       "margin_width",
                                       "margin_height",
                                       "margin_left",
                                       "margin_right",
                                       "margin_top",
                                       "margin_bottom",
                                       "left_offset",
                                       "top_offset",
                                       "reverse",
                                       "label_width",
                                       "top",
                                       "left",
                                       "name",
                                       "gSpace"};

// For each bucket, 1 + the index of the first known name in it (0: none).
constexpr std::array<uint8_t, kIdentifierBucketCount> kKnownByBucket = [] {
  std::array<uint8_t, kIdentifierBucketCount> table{};
  for (std::size_t i = 0; i < std::size(kKnownNames); ++i) {
    uint8_t& slot = table[static_cast<std::size_t>(kKnownNames[i].Bucket())];
    // The first name in a bucket wins. A later one would simply be copied to the string store like
    // any other name. Entries are bytes, so the list cannot grow beyond 255 names.
    if (slot == 0) slot = static_cast<uint8_t>(i + 1);
  }
  return table;
}();

// The bucket must come from the same hash as the table. Comparing lengths first keeps memcmp
// within both names.
char const* KnownName(char const* name, uint32_t length, int bucket) {
  const uint8_t entry = kKnownByBucket[static_cast<std::size_t>(bucket)];
  if (entry == 0) return nullptr;
  const CIdentifier& known = kKnownNames[entry - 1];
  if (known.Length() != length || std::memcmp(known.Name(), name, length) != 0) return nullptr;
  return known.Name();
}

}  // namespace

// Must give the same bucket as CIdentifier::Bucket(), since names added one way are looked up the
// other. Digits 1, 2, 3, 4 give 250047 + 7938 + 189 + 4 = 258178, and digit by digit 1, 65, 4098,
// 258178. An empty name falls in bucket 0.
int CExpressionScope::HashIdentifier(char const* name, uint32_t length) {
  // Four characters a step: the multiplications of one step do not wait for each other, and
  // the sum is the same modulo 2^32 as the digit-by-digit form.
  constexpr uint32_t k63p2 = 63u * 63u, k63p3 = k63p2 * 63u, k63p4 = k63p3 * 63u;
  // The cast to unsigned char keeps bytes above 127 from becoming negative indexes where char is
  // signed.
  auto digit = [name](uint32_t i) { return kHashDigits[static_cast<unsigned char>(name[i])]; };
  uint32_t h = 0;
  uint32_t i = 0;
  for (; i + 4 <= length; i += 4) {
    h = h * k63p4 + digit(i) * k63p3 + digit(i + 1) * k63p2 + digit(i + 2) * 63u + digit(i + 3);
  }
  for (; i < length; ++i) h = h * 63u + digit(i);
  return static_cast<int>(h % static_cast<uint32_t>(kBucketCount));
}

Variable* CExpressionScope::FindVariable(char const* name, uint32_t length, int bucket) const {
  if (!Occupied(bucket)) return nullptr;
  // Equal pointers still need the terminator check: the first 3 characters of a kept "width" are a
  // different name.
  for (Variable* v = RecordAt(Head(bucket)); v != nullptr; v = v->next) {
    // Names kept by pointer match their identifiers without a character comparison.
    if (v->name == name ? v->name[length] == '\0' : EqualIdent(v->name, name, length)) return v;
  }
  return nullptr;
}

// One bucket number serves the whole chain because every scope hashes names the same way.
Variable* CExpressionScope::FindAnyVariable(char const* name, uint32_t length, int bucket) const {
  for (CExpressionScope const* scope = this; scope != nullptr; scope = scope->fParent) {
    if (Variable* v = scope->FindVariable(name, length, bucket)) return v;
  }
  return nullptr;
}

Variable* CExpressionScope::FindAnyVariable(char const* name, uint32_t length) const {
  // Skips leading scopes without variables before hashing, so a chain with none at all costs no
  // hash.
  CExpressionScope const* scope = this;
  while (scope != nullptr && scope->fHasVariables == 0) scope = scope->fParent;
  if (scope == nullptr) return nullptr;
  return scope->FindAnyVariable(name, length, HashIdentifier(name, length));
}

// A clear bit in the result means no scope in the chain has a name in that bucket, so a lookup
// there cannot succeed.
void CExpressionScope::GetChainOccupancy(uint64_t occupancy[2]) const {
  occupancy[0] = occupancy[1] = 0;
  for (CExpressionScope const* scope = this; scope != nullptr; scope = scope->fParent) {
    occupancy[0] |= scope->fOccupied[0];
    occupancy[1] |= scope->fOccupied[1];
  }
}

Variable* CExpressionScope::FindAnyVariable(const CIdentifier& name) const {
  return FindAnyVariable(name.Name(), name.Length(), name.Bucket());
}

// The literal must be null-terminated, but text need not be. Stopping at the literal's terminator
// prevents reading past it, even if text contains a null character.
bool CExpressionScope::EqualIdent(char const* literal, char const* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (literal[i] != text[i] || literal[i] == '\0') return false;
  }
  return literal[length] == '\0';
}

// A staticName is kept by pointer, so it must outlive the scope. The caller must fill in number
// and text, which are not set here for a new record.
Variable* CExpressionScope::FindOrAdd(char const* name, uint32_t length, int bucket,
                                      char const* staticName) {
  if (Variable* v = FindVariable(name, length, bucket)) return v;
  char const* kept = staticName != nullptr ? staticName : KnownName(name, length, bucket);
  if (kept == nullptr) kept = fStrings->AddString(name, length);
  // Read before NewRecord, which already files the new record under this bucket; reading the head
  // afterwards could link the record to itself.
  Variable* next = RecordAt(Head(bucket));
  uint32_t number;
  Variable* record = NewRecord(bucket, &number);
  record->name = kept;
  record->next = next;
  SetHead(bucket, number);
  // Bucket 70 sets bit 6 of word 1. Without this bit FindVariable would skip the bucket and miss
  // the record.
  fOccupied[bucket >> 6] |= uint64_t{1} << (bucket & 63);
  fHasVariables = 1;
  return record;
}

void CExpressionScope::SetVariable(char const* name, uint32_t length, Variable* value) {
  Variable* v = FindOrAdd(name, length, HashIdentifier(name, length), nullptr);
  v->number = value->number;
  v->text = value->text;
}

void CExpressionScope::SetVariable(char const* name, uint32_t length, int32_t number) {
  Variable* v = FindOrAdd(name, length, HashIdentifier(name, length), nullptr);
  v->number = number;
  // Clears any text left from an earlier value of the same name.
  v->text = sNullString;
}

void CExpressionScope::SetVariable(const CIdentifier& name, int32_t number) {
  // Passes the identifier's own text as the static name, so no copy is made and that text must
  // outlive the scope.
  Variable* v = FindOrAdd(name.Name(), name.Length(), name.Bucket(), name.Name());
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
  // Copying first means that a throw here leaves the variable neither added nor changed. Each call
  // adds a new copy, even when the name already exists.
  char* copy = fStrings->AddString(text, textLength);
  Variable* v = FindOrAdd(name, length, HashIdentifier(name, length), nullptr);
  // Marks the value as text; the uint32_t getter tests for this number.
  v->number = kUndefinedLong;
  v->text = copy;
}

// Only the number counts, so 0 reads as false and -1 as true. When the name is not found, *value
// is left untouched.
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
  // A text of exactly four characters is read as a character code. Anything else yields the
  // number's bits, so -1 becomes 4294967295.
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

// True for a name in this scope or any parent, whatever its value.
bool CExpressionScope::DefinedVariable(char const* name) const {
  return FindAnyVariable(name, NameLength(name)) != nullptr;
}

// The identifier brings its own length and bucket, so this lookup needs neither strlen nor
// hashing.
bool CExpressionScope::GetVariable(const CIdentifier& name, int32_t* value) const {
  RequireOut(value);
  Variable const* v = FindAnyVariable(name);
  if (v == nullptr) return false;
  *value = v->number;
  return true;
}

bool CExpressionScope::DefinedVariable(const CIdentifier& name) const {
  return FindAnyVariable(name) != nullptr;
}

}  // namespace velto::tolv
