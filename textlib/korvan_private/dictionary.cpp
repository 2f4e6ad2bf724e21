/*
 * Splits literals into key and default text and resolves them through an index over the chained
 * buckets, then through the main dictionary, then to the default text. Insert and Remove change
 * chain and index together, because lookups ask the index alone. Lookups by id first go through a
 * process-wide map that makes missing dictionaries on demand.
 */
#include "korvan_private/dictionary.h"

#include "korvan/as_err_exception.h"
#include "korvan_private/unicode_util.h"

#include <cstring>
#include <limits>
#include <new>

namespace korvan_private {

Dictionary* Dictionary::sMainDictionary = nullptr;

Dictionary::~Dictionary() {
  // The main dictionary is a plain pointer that owns nothing; clearing it here keeps later lookups
  // from following it into a destroyed object.
  if (sMainDictionary == this) sMainDictionary = nullptr;
}

void Dictionary::SetAsMain(unsigned long id) {
  DictionaryMap::Instance()[id].SetAsMain();
}

bool Dictionary::NextKey(char* buffer, unsigned long size, bool throwWhenTooSmall) const {
  const auto* entry = static_cast<const DictionaryEntry*>(NextItem());
  if (buffer != nullptr) {
    // One byte more than the key is needed for the terminator: a key of 5 bytes needs a size of 6.
    if (entry != nullptr && size >= static_cast<unsigned long>(entry->GetLength()) + 1) {
      if (entry->GetLength() > 0) std::memcpy(buffer, entry->GetBytes(), entry->GetLength());
      buffer[entry->GetLength()] = '\0';
      return true;
    }
    // Without an item the buffer gets an empty string and the answer is still true, so the result
    // alone does not mark the end of the keys.
    if (entry == nullptr && size >= 1) {
      buffer[0] = '\0';
      return true;
    }
  }
  if (throwWhenTooSmall) throw ASErrException(ASErrException::kBufferTooSmall);
  return false;
}

// The results point into the literal and live only as long as it does. "$$$Menu/Open=Open" gives
// the 9-byte key "Menu/Open" and the 4-byte default "Open"; the "$$$" may be absent, but a text
// starting with fewer dollar signs is refused.
bool Dictionary::ParseLiteral(const char* literal, const char*& key, unsigned long& keyLength,
                              const char*& defaultText, unsigned long& defaultLength) {
  if (literal == nullptr) return false;
  const char* at = literal;
  if (at[0] == '$') {
    if (at[1] != '$' || at[2] != '$') return false;
    at += 3;
  }
  // The first "=" ends the key, so "a=b=c" has the key "a" and the default "b=c".
  const char* equals = std::strchr(at, '=');
  key = at;
  if (equals == nullptr) {
    keyLength = std::strlen(at);
    // Points at the terminator, so the default is a valid empty string rather than null.
    defaultText = at + keyLength;
    defaultLength = 0;
  } else {
    keyLength = static_cast<unsigned long>(equals - at);
    defaultText = equals + 1;
    defaultLength = std::strlen(defaultText);
  }
  return true;
}

const unsigned short* Dictionary::FindQuoteMark(const unsigned short* text) {
  if (text == nullptr) return nullptr;
  for (const unsigned short* at = text; *at != 0; ++at) {
    if (*at == u'"' && (at == text || at[-1] != u'\\')) return at;
  }
  return nullptr;
}

const DictionaryEntry* HashTable<ByteRunKey, DictionaryEntry>::FindEntry(
    const unsigned char* key, unsigned long length) const {
  // The index takes 32-bit lengths; a longer one would be cut by the cast and could match a
  // different, shorter key.
  if (length > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  return fIndex.Find(key, static_cast<std::uint32_t>(length));
}

void HashTable<ByteRunKey, DictionaryEntry>::Insert(HashItem* item) {
  HashTableGeneric::Insert(item);
  // At the head of its chain, the new entry is the one found for its key.
  if (fIndex.Set(static_cast<DictionaryEntry*>(item))) fHasEqualKeys = true;
}

// Unlinks the entry found for the probe's key and returns it undeleted, or null when there is
// none. The probe is cast unchecked, so it must be a ByteRunKey.
HashItem* HashTable<ByteRunKey, DictionaryEntry>::Remove(const HashItem& probe) {
  const auto& key = static_cast<const ByteRunKey&>(probe);
  DictionaryEntry* entry = fIndex.Find(key.GetBytes(), key.GetLength());
  if (entry == nullptr) return nullptr;
  const unsigned long bucket = entry->Hash(kBucketCount) % kBucketCount;
  HashItem** slot = HeadSlot(bucket);
  while (*slot != nullptr && *slot != entry) slot = (*slot)->NextSlot();
  if (*slot == nullptr) return nullptr;
  *slot = entry->GetNext();
  entry->SetNext(nullptr);
  // Erasing has to come before the search below, or it would drop the older entry just put into
  // the index.
  fIndex.Erase(key.GetBytes(), key.GetLength());
  if (fHasEqualKeys) {
    // An older entry with the same key, behind the removed one, is found from now on.
    for (HashItem* item = Head(bucket); item != nullptr; item = item->GetNext()) {
      if (*item == probe) {
        fIndex.Set(static_cast<DictionaryEntry*>(item));
        break;
      }
    }
  }
  return entry;
}

bool Dictionary::HasKey(const char* literal, const korvan::EncodingInfo*) const {
  const char* key = nullptr;
  const char* defaultText = nullptr;
  unsigned long keyLength = 0;
  unsigned long defaultLength = 0;
  if (literal == nullptr || literal[0] == '\0' ||
      !ParseLiteral(literal, key, keyLength, defaultText, defaultLength)) {
    return false;
  }
  return FindEntry(reinterpret_cast<const unsigned char*>(key), keyLength) != nullptr;
}

ZString Dictionary::Lookup(const char* literal, const korvan::EncodingInfo* encoding) const {
  const char* key = nullptr;
  const char* defaultText = nullptr;
  unsigned long keyLength = 0;
  unsigned long defaultLength = 0;
  if (literal == nullptr || literal[0] == '\0' ||
      !ParseLiteral(literal, key, keyLength, defaultText, defaultLength)) {
    return ZString();
  }
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key);
  const DictionaryEntry* entry = FindEntry(keyBytes, keyLength);
  // Searching the main dictionary is pointless when it is this one, whose table has just missed.
  if (entry == nullptr && sMainDictionary != nullptr && sMainDictionary != this) {
    entry = sMainDictionary->FindEntry(keyBytes, keyLength);
  }
  // An entry wins even when its value is empty; the default text serves only for keys found in
  // neither table.
  if (entry != nullptr) return ZString(entry->GetValue());
  if (defaultLength == 0) return ZString();
  // Buffer capacities have 32 bits, so a longer text is refused before the casts below could
  // shorten it.
  if (defaultLength > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  const auto* bytes = reinterpret_cast<const unsigned char*>(defaultText);
  if (encoding == nullptr || encoding->id == korvan::kApplicationEncodingID) {
    // Each byte stands for the unit of the same value.
    Buffer<unsigned short> units(static_cast<std::uint32_t>(defaultLength));
    for (unsigned long i = 0; i < defaultLength; ++i) units.Data()[i] = bytes[i];
    return ZString(DictionaryEntry::ConvertEscapeSequences(units.Data(), defaultLength));
  }
  const korvan::EncodingInfo copy = *encoding;
  // One unit per byte is enough for UTF-8: a 3-byte character becomes one unit, a 4-byte one a
  // surrogate pair.
  Buffer<unsigned short> units(static_cast<std::uint32_t>(defaultLength));
  UnicodeUtil::StringToUnicode(bytes, defaultLength, units, &copy);
  return ZString(DictionaryEntry::ConvertEscapeSequences(units.Data(), units.Length()));
}

ZString Dictionary::Lookup(const char* literal, unsigned long id,
                           const korvan::EncodingInfo* encoding) {
  return DictionaryMap::Instance()[id].Lookup(literal, encoding);
}

DictionaryMap& DictionaryMap::Instance() {
  static DictionaryMap instance;
  return instance;
}

Dictionary& DictionaryMap::operator[](unsigned long id) {
  // The same position in both vectors belongs to one id. The dictionaries are held by pointer, so
  // references returned earlier stay valid when the vectors grow.
  for (std::size_t i = 0; i < fIDs.size(); ++i) {
    if (fIDs[i] == id) return *fDictionaries[i];
  }
  fDictionaries.push_back(std::make_unique<Dictionary>());
  fIDs.push_back(id);
  return *fDictionaries.back();
}

ZString::ZString(const char* literal, unsigned long dictionaryID,
                 const korvan::EncodingInfo* encoding)
    : ZString(Dictionary::Lookup(literal, dictionaryID, encoding)) {}

}  // namespace korvan_private
