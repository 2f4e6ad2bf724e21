// The public classes forward every call to their implementation objects.
#include "korvan/dictionary.h"
#include "korvan/zstring.h"
#include "korvan_private/dictionary.h"
#include "korvan_private/zstring.h"

#include <memory>

namespace korvan {

// Each constructor here allocates an implementation object, so fImpl is not null and the other
// methods use it without a check.
ZString::ZString() : fImpl(new korvan_private::ZString()) {}
ZString::ZString(const char* literal, unsigned long dictionaryID, const EncodingInfo* encoding)
    : fImpl(new korvan_private::ZString(literal, dictionaryID, encoding)) {}
ZString::ZString(long number) : fImpl(new korvan_private::ZString(number)) {}
// Makes a new implementation object from the given one; the argument itself is not adopted and
// stays with its owner.
ZString::ZString(const korvan_private::ZString& string)
    : fImpl(new korvan_private::ZString(string)) {}
ZString::ZString(const ZString& other) : fImpl(new korvan_private::ZString(*other.fImpl)) {}
ZString& ZString::operator=(const ZString& other) {
  // Assigns into the existing implementation object, so fImpl keeps its address, unlike in the
  // MakeFrom calls.
  if (this != &other) *fImpl = *other.fImpl;
  return *this;
}
ZString::~ZString() {
  delete fImpl;
}

// Const here covers the pointer fImpl, not the object behind it; the compiler would accept a
// forwarded call that changes the implementation.
bool ZString::WillReplace(unsigned char n) const {
  return fImpl->WillReplace(n);
}
void ZString::Replace(unsigned char n, const ZString& text) {
  // The implementation works with its own string type, so the public argument is unwrapped first.
  fImpl->Replace(n, *text.fImpl);
}
int ZString::CompareTo(const ZString& other) const {
  return fImpl->CompareTo(*other.fImpl);
}
void ZString::Clear() {
  fImpl->Clear();
}
bool ZString::IsAllWhiteSpace() const {
  return fImpl->IsAllWhiteSpace();
}
bool ZString::IsEmpty() const {
  return fImpl->IsEmpty();
}
bool ZString::ToInteger(long& result) const {
  return fImpl->ToInteger(result);
}
// This and the edits after it, up to RemoveExtension, change the current implementation object in
// place, without the replacement that Rebuild makes.
void ZString::TrimBlanks() {
  fImpl->TrimBlanks();
}
void ZString::TrimEllipsis() {
  fImpl->TrimEllipsis();
}
void ZString::EllipsisToHostEllipsis() {
  fImpl->EllipsisToHostEllipsis();
}
void ZString::RemoveAccelerators() {
  fImpl->RemoveAccelerators();
}
void ZString::RemoveBadFilenameCharacters() {
  fImpl->RemoveBadFilenameCharacters();
}
bool ZString::RemoveExtension() {
  return fImpl->RemoveExtension();
}

namespace {

// Builds the new implementation first, so that a failing build leaves the old value.
template <class Build>
void Rebuild(korvan_private::ZString*& impl, Build&& build) {
  // Owned by the unique_ptr while build runs, so an exception frees the new object and leaves impl
  // untouched. The old object is also still alive then, so the source text may lie inside it.
  auto fresh = std::make_unique<korvan_private::ZString>();
  build(*fresh);
  // Comes after build, the last step that may throw. impl is a reference to the caller's pointer,
  // so the assignment below updates the public object's fImpl.
  delete impl;
  impl = fresh.release();
}

}  // namespace

void ZString::MakeFromUnicode(const unsigned short* units, unsigned long count) {
  // Capturing by reference is enough, because Rebuild runs the lambda before it returns and does
  // not keep it.
  Rebuild(fImpl, [&](korvan_private::ZString& s) { s.BackDoorMakeFromUnicode(units, count); });
}
void ZString::MakeFromCString(const char* bytes, unsigned long count, EncodingInfo* encoding) {
  Rebuild(fImpl,
          [&](korvan_private::ZString& s) { s.BackDoorMakeFromCString(bytes, count, encoding); });
}
void ZString::MakeFromPascalString(const unsigned char* string, unsigned long count,
                                   EncodingInfo* encoding) {
  Rebuild(fImpl, [&](korvan_private::ZString& s) {
    s.BackDoorMakeFromPascalString(string, count, encoding);
  });
}
// The Assign calls write into the current implementation object instead of going through Rebuild,
// so what a failed call leaves behind is up to the implementation.
void ZString::AssignUnicode(const unsigned short* units) {
  fImpl->BackDoorAssignUnicode(units);
}
void ZString::AssignCString(const char* string, EncodingInfo* encoding) {
  fImpl->BackDoorAssignCString(string, encoding);
}
void ZString::AssignPascalString(const unsigned char* string, EncodingInfo* encoding) {
  fImpl->BackDoorAssignPascalString(string, encoding);
}
unsigned long ZString::GetUnicodeSize() const {
  return fImpl->BackDoorGetUnicodeSize();
}
void ZString::GetUnicode(unsigned short* buffer, unsigned long capacity,
                         bool throwWhenTooSmall) const {
  fImpl->BackDoorGetUnicode(buffer, capacity, throwWhenTooSmall);
}
// The encoding is passed anew with each call and not remembered here, so a size fits a later
// GetCString only when both get the same encoding and the text has not changed in between. The
// same holds for the Pascal string pair.
unsigned long ZString::GetCStringSize(EncodingInfo* encoding) const {
  return fImpl->BackDoorGetCStringSize(encoding);
}
void ZString::GetCString(char* buffer, unsigned long size, bool throwWhenTooSmall,
                         EncodingInfo* encoding) const {
  fImpl->BackDoorGetCString(buffer, size, throwWhenTooSmall, encoding);
}
unsigned long ZString::GetPascalStringSize(EncodingInfo* encoding) const {
  return fImpl->BackDoorGetPascalStringSize(encoding);
}
void ZString::GetPascalString(unsigned char* buffer, unsigned long size, bool throwWhenTooSmall,
                              EncodingInfo* encoding) const {
  fImpl->BackDoorGetPascalString(buffer, size, throwWhenTooSmall, encoding);
}
// The answer comes from the current implementation object. A MakeFrom call deletes that object, so
// ask again after one.
void ZString::GetInternalData(const unsigned short** units, unsigned long* length) const {
  fImpl->BackDoorGetInternalData(units, length);
}

Dictionary::Dictionary() : fImpl(new korvan_private::Dictionary()) {}
Dictionary::~Dictionary() {
  delete fImpl;
}
bool Dictionary::HasKey(const char* literal, const EncodingInfo* encoding) const {
  return fImpl->HasKey(literal, encoding);
}
unsigned long Dictionary::NumKeys() const {
  return fImpl->NumKeys();
}
bool Dictionary::HasMoreKey() const {
  return fImpl->HasMoreKey();
}
bool Dictionary::NextKey(char* buffer, unsigned long size, bool throwWhenTooSmall) const {
  return fImpl->NextKey(buffer, size, throwWhenTooSmall);
}
// Returns nothing, so a caller has to ask IsValid afterwards. When text is read, a line with a bad
// tag, such as one starting with "$a", marks the dictionary invalid, and the lines after it are
// still read.
void Dictionary::Read(std::istream* in) {
  fImpl->Read(in);
}
void Dictionary::Read(const char* data, int size, bool copyKeys) {
  fImpl->Read(data, size, copyKeys);
}
void Dictionary::SetAsMain() {
  fImpl->SetAsMain();
}
bool Dictionary::IsValid() const {
  return fImpl->IsValid();
}
long Dictionary::DamageOffset() const {
  return fImpl->DamageOffset();
}
long Dictionary::Serialize(std::ostream& out, bool binary, const EncodingInfo* encoding) const {
  return fImpl->Serialize(out, binary, encoding);
}
ZString Dictionary::Lookup(const char* literal, const EncodingInfo* encoding) const {
  // Wraps the private result in a public string with an implementation object of its own, which
  // that string's destructor deletes.
  return ZString(fImpl->Lookup(literal, encoding));
}

}  // namespace korvan
