/*
 * Builds and compares dictionary keys, picks their hash buckets, and writes keys and entries to a
 * stream. A key either owns a copy of its bytes or points at bytes held elsewhere, and the
 * destructor goes by that flag. The entry constructors differ in how the value arrives: UTF-16
 * text goes through ConvertEscapeSequences, while raw bytes and finished runs skip it. An entry is
 * written key first, then value, and a failure in either makes the result -1.
 */
#include "korvan_private/dictionary_entry.h"

#include "korvan_private/big_endian.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>

namespace korvan_private {

ByteRunKey::ByteRunKey(const unsigned char* bytes, unsigned long length, bool copy)
    : fBytes(nullptr), fLength(0), fOwns(false) {
  // The length is stored in 32 bits, so a longer one is refused before the cast could cut it.
  if (length > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  if (bytes == nullptr || length == 0) return;
  fLength = static_cast<std::uint32_t>(length);
  if (copy) {
    unsigned char* own = new unsigned char[length];
    std::memcpy(own, bytes, length);
    fBytes = own;
    fOwns = true;
  } else {
    fBytes = bytes;
  }
}

// The copy owns its bytes even when the source borrowed them, so it may outlive the source's
// storage.
ByteRunKey::ByteRunKey(const ByteRunKey& other) : ByteRunKey(other.fBytes, other.fLength, true) {}

ByteRunKey::~ByteRunKey() {
  if (fOwns) delete[] fBytes;
}

bool ByteRunKey::operator==(const HashItem& other) const {
  const auto& key = static_cast<const ByteRunKey&>(other);
  // An empty key may hold a null pointer, so memcmp is skipped for it.
  return fLength == key.fLength && (fLength == 0 || std::memcmp(fBytes, key.fBytes, fLength) == 0);
}

unsigned long ByteRunKey::Hash(const unsigned char* bytes, unsigned long length,
                               unsigned long buckets) {
  if (buckets == 0) return 0;
  // Keys under 10 bytes are hashed whole. A 20-byte key has step 4 and reads bytes 0, 4, 8, 12 and
  // 16; keys that differ elsewhere share a bucket and are told apart by operator==.
  const unsigned long step = length / 5 > 0 ? length / 5 : 1;
  std::uint32_t h = 0;
  const auto m = static_cast<std::uint32_t>(buckets);
  for (unsigned long i = 0; i < length; i += step) h = (h * 32u + bytes[i]) % m;
  return h;
}

long ByteRunKey::Serialize(std::ostream& out, bool binary, const korvan::EncodingInfo*) const {
  if (binary) {
    if (fLength > 0) out.write(reinterpret_cast<const char*>(fBytes), fLength);
    return out ? static_cast<long>(fLength) : -1;
  }
  // Text form: each byte widened to a native-order unit.
  for (std::uint32_t i = 0; i < fLength; ++i) {
    const unsigned short unit = fBytes[i];
    out.write(reinterpret_cast<const char*>(&unit), sizeof unit);
  }
  return out ? static_cast<long>(fLength) * 2 : -1;
}

DictionaryEntry::DictionaryEntry(const unsigned char* key, unsigned long keyLength,
                                 const unsigned short* value, unsigned long valueLength)
    : ByteRunKey(key, keyLength, true), fValue(ConvertEscapeSequences(value, valueLength)) {}

DictionaryEntry::DictionaryEntry(const unsigned char* key, unsigned long keyLength,
                                 const unsigned char* value, unsigned long valueBytes)
    : ByteRunKey(key, keyLength, true),
      fValue(valueBytes > 0 ? UnicodeRun(value, valueBytes) : UnicodeRun()) {}

DictionaryEntry::DictionaryEntry(const unsigned char* key, unsigned long keyLength,
                                 const UnicodeRun& value)
    : ByteRunKey(key, keyLength, true), fValue(value) {}

DictionaryEntry::DictionaryEntry(BorrowedKey, const unsigned char* key, unsigned long keyLength,
                                 const UnicodeRun& value)
    : ByteRunKey(key, keyLength, false), fValue(value) {}

DictionaryEntry* DictionaryEntry::Make(const unsigned char* key, unsigned long keyLength,
                                       const UnicodeRun& value) {
  if (key == nullptr) keyLength = 0;
  if (keyLength > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  void* block = ::operator new(sizeof(DictionaryEntry) + keyLength);
  // The key bytes follow the object in one block. The entry borrows them, so its destructor leaves
  // them alone and the class's operator delete frees both together.
  unsigned char* ownKey = static_cast<unsigned char*>(block) + sizeof(DictionaryEntry);
  if (keyLength > 0) std::memcpy(ownKey, key, keyLength);
  try {
    return ::new (block) DictionaryEntry(BorrowedKey{}, ownKey, keyLength, value);
  } catch (...) {
    ::operator delete(block);
    throw;
  }
}

long DictionaryEntry::Serialize(std::ostream& out, bool binary,
                                const korvan::EncodingInfo* encoding) const {
  // The value is still written when the key fails.
  const long key = SerializeKey(out, binary, encoding);
  const long value = SerializeValue(out, binary, encoding);
  return key < 0 || value < 0 ? -1 : key + value;
}

long DictionaryEntry::SerializeKey(std::ostream& out, bool binary,
                                   const korvan::EncodingInfo* encoding) const {
  return ByteRunKey::Serialize(out, binary, encoding);
}

long DictionaryEntry::SerializeValue(std::ostream& out, bool binary,
                                     const korvan::EncodingInfo* encoding) const {
  return fValue.Serialize(out, binary, encoding);
}

}  // namespace korvan_private
