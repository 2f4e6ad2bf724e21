// A table of localized strings keyed by 8-bit keys, with lookup of localizable literals
// ("$$$", the key, "=" and a default text) that falls back on the main dictionary and on
// the literal's own default text.
#pragma once

#include "korvan/encoding_info.h"
#include "korvan_private/dictionary_entry.h"
#include "korvan_private/hash_table.h"
#include "korvan_private/key_index.h"
#include "korvan_private/zstring.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace korvan_private {

template <class Key, class Item>
class HashTable;

// The table specialised for dictionary entries, with the readers of the binary form.
template <>
class HashTable<ByteRunKey, DictionaryEntry> : public HashTableGeneric {
 public:
  // Memory: the table from `start` up to `end`. 0, or -1 when the data is malformed; the
  // entries read before a failure stay.
  int Read(const char* start, const char* end, char major, char minor, bool copyKeys,
           char valuesFlag);
  // Stream: the table from the current position to the end of the stream.
  int Read(std::istream& in, char major, char minor, char valuesFlag);
  // After a read answered -1: the offset, from the table's start, of the field it stopped at.
  std::size_t BadFieldOffset() const { return fBadFieldOffset; }

  void Insert(HashItem* item) override;
  HashItem* Remove(const HashItem& probe) override;
  // The entry a chain walk of the key's bucket would find first, through the key index.
  const DictionaryEntry* FindEntry(const unsigned char* key, unsigned long length) const;

 private:
  int read_ver15(const unsigned char* start, const unsigned char* end, char valuesFlag);
  int read_ver10(const unsigned char* start, const unsigned char* end, char valuesFlag);
  // Notes the bad field and answers -1.
  int Malformed(const unsigned char* field);
  // Links a new entry after `*tail` in its bucket, in front of the bucket's old entries.
  void Link(DictionaryEntry* entry, HashItem**& tail);

  KeyIndex fIndex;
  // Each binary read marks its entries, so that among equal keys the first one read stays
  // in front while every one of them goes in front of the entries held before.
  std::uint32_t fReadMark = 0;
  bool fHasEqualKeys = false;
  const unsigned char* fReadStart = nullptr;
  std::size_t fBadFieldOffset = 0;
};

class Dictionary : public HashTable<ByteRunKey, DictionaryEntry> {
 public:
  static constexpr std::size_t kMagicLength = 21;
  static constexpr std::size_t kHeaderLength = 24;

  Dictionary() = default;
  ~Dictionary() override;

  void SetAsMain() { sMainDictionary = this; }
  static void SetAsMain(unsigned long id);
  static Dictionary* GetMain() { return sMainDictionary; }
  bool IsValid() const { return fValid; }
  unsigned long NumKeys() const { return NumItems(); }
  bool HasMoreKey() const { return HasMoreItem(); }
  bool NextKey(char* buffer, unsigned long size, bool throwWhenTooSmall) const;
  bool HasKey(const char* literal, const korvan::EncodingInfo* encoding) const;
  ZString Lookup(const char* literal, const korvan::EncodingInfo* encoding) const;
  static ZString Lookup(const char* literal, unsigned long id,
                        const korvan::EncodingInfo* encoding);

  static bool ParseLiteral(const char* literal, const char*& key, unsigned long& keyLength,
                           const char*& defaultText, unsigned long& defaultLength);
  static const unsigned short* FindQuoteMark(const unsigned short* text);
  static bool ParseEntry(const unsigned short* line, const unsigned short*& key,
                         unsigned long& keyLength, const unsigned short*& value,
                         unsigned long& valueLength);
  void AddEntry(unsigned short* line);

  // Text or binary dictionary data. The key copy flag has no effect: entries always hold
  // copies, so the caller may free the data at once.
  void Read(const char* data, int size, bool copyKeys);
  void Read(std::istream* in);
  static void Read(std::istream* in, unsigned long id);
  // The binary form from a stream positioned at the magic.
  void Read(std::istream& in);

  // The text form (binary false) or binary form (binary true). Returns the byte count, or
  // -1 when the stream failed.
  long Serialize(std::ostream& out, bool binary, const korvan::EncodingInfo* encoding) const;

  void Invalidate() { fValid = false; }
  // Where the last read of binary data stopped at a bad field, counted from the data's first
  // byte; -1 when it read to the end (text data never stops: a bad line is skipped).
  long DamageOffset() const { return fDamageOffset; }

 private:
  void MarkDamaged(std::size_t offset) {
    fValid = false;
    fDamageOffset = static_cast<long>(offset);
  }
  void ReadText(class DictionaryReader* reader);
  long SerializeText(std::ostream& out) const;

  static Dictionary* sMainDictionary;
  bool fValid = true;
  long fDamageOffset = -1;
};

// Dictionaries kept by numeric id for the life of the process.
class DictionaryMap {
 public:
  static DictionaryMap& Instance();
  // Makes an empty dictionary for an id seen for the first time.
  Dictionary& operator[](unsigned long id);

 private:
  DictionaryMap() = default;
  std::vector<unsigned long> fIDs;
  std::vector<std::unique_ptr<Dictionary>> fDictionaries;
};

// Header records of the binary form: values in UTF-16, or in UTF-8.
struct BinaryFormatID {
  char magic[Dictionary::kMagicLength];
  char major;
  char minor;
  char valuesFlag;
};
extern const char zbfidstr[Dictionary::kMagicLength + 1];
extern const BinaryFormatID zbfid;
extern const BinaryFormatID zbfid_utf8;

}  // namespace korvan_private
