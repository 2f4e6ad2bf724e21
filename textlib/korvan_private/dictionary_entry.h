// Keys and entries of the dictionary store, with the escape conversions applied to values.
#pragma once

#include "korvan_private/byte_run.h"
#include "korvan_private/hash_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvan_private {

// An 8-bit key. A non-owning key refers to the caller's bytes, which must outlive it.
class ByteRunKey : public HashItem {
 public:
  ByteRunKey(const unsigned char* bytes, unsigned long length, bool copy);
  ByteRunKey(const ByteRunKey& other);
  ByteRunKey& operator=(const ByteRunKey&) = delete;
  ~ByteRunKey() override;

  long Serialize(std::ostream& out, bool binary,
                 const korvan::EncodingInfo* encoding) const override;
  unsigned long Hash(unsigned long buckets) const override {
    return Hash(fBytes, fLength, buckets);
  }
  // The other item is taken to be a key.
  bool operator==(const HashItem& other) const override;

  // About five evenly spaced bytes of a long key are sampled.
  static unsigned long Hash(const unsigned char* bytes, unsigned long length,
                            unsigned long buckets);

  const unsigned char* GetBytes() const { return fBytes; }
  std::uint32_t GetLength() const { return fLength; }

 private:
  const unsigned char* fBytes;
  std::uint32_t fLength;
  bool fOwns;
};

// One row of the character-entity table.
struct CharEntityReferencePair {
  std::uint32_t length;
  const unsigned short* name;
  unsigned short code;
};

// One row of a numeric-reference prefix table.
struct CharEntityReferencePrefix {
  std::uint32_t length;
  const unsigned short* prefix;
};

// One row of an escape table.
struct EscapePair {
  unsigned short key;
  unsigned short replacement;
};

class DictionaryEntry : public ByteRunKey {
 public:
  // The value's escapes are converted on the way in.
  DictionaryEntry(const unsigned char* key, unsigned long keyLength, const unsigned short* value,
                  unsigned long valueLength);
  // Raw bytes taken as the value's payload unchanged.
  DictionaryEntry(const unsigned char* key, unsigned long keyLength, const unsigned char* value,
                  unsigned long valueBytes);
  // A value that is already converted.
  DictionaryEntry(const unsigned char* key, unsigned long keyLength, const UnicodeRun& value);
  // The same with the key's copy in the entry's own allocation, so that a lookup that
  // reaches the entry finds its key bytes beside it.
  static DictionaryEntry* Make(const unsigned char* key, unsigned long keyLength,
                               const UnicodeRun& value);

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) { ::operator delete(block); }

  const UnicodeRun& GetValue() const { return fValue; }
  // The binary read that made the entry (0 for entries from text).
  std::uint32_t GetReadMark() const { return fReadMark; }
  void SetReadMark(std::uint32_t mark) { fReadMark = mark; }

  long Serialize(std::ostream& out, bool binary,
                 const korvan::EncodingInfo* encoding) const override;
  long SerializeKey(std::ostream& out, bool binary,
                    const korvan::EncodingInfo* encoding) const override;
  long SerializeValue(std::ostream& out, bool binary,
                      const korvan::EncodingInfo* encoding) const override;

  // Backslash and hat escapes, then the "#{" references.
  static UnicodeRun ConvertEscapeSequences(const unsigned short* units, unsigned long count);
  static UnicodeRun ConvertEscapeSequencesISO(const unsigned short* units, unsigned long count);
  static UnicodeRun ConvertEscapeSequencesISO(const UnicodeRun& run);

  static const CharEntityReferencePair* FindCharEntityReferencePair(const unsigned short* text,
                                                                    unsigned long length);
  // The prefix row of a numeric reference body, with its code point and the units used.
  static const CharEntityReferencePrefix* FindCharEntityReferencePairCharByCodePoint(
      const unsigned short* text, unsigned long length, unsigned long* codePoint,
      unsigned long* used);
  static unsigned short LookupEscape(const EscapePair* table, unsigned short unit);

  static const EscapePair sBackslashEscapeTable[];
  static const EscapePair HatEscapeTable[];
  static const EscapePair* const QuarnHatEscapeTable;
  static const EscapePair* const VeskHatEscapeTable;
  static const EscapePair* sHatEscapeTable;
  static const CharEntityReferencePair* charEntityReference;
  static const CharEntityReferencePrefix charEntityReferenceCharByCodePoint[];

 private:
  struct BorrowedKey {};
  DictionaryEntry(BorrowedKey, const unsigned char* key, unsigned long keyLength,
                  const UnicodeRun& value);

  UnicodeRun fValue;
  std::uint32_t fReadMark = 0;
};

extern const std::array<unsigned char, 256> hexDigitTab;

}  // namespace korvan_private
