// The text form of dictionaries: one entry per line, the key optionally after "$$$", "=",
// the value; optionally between double quotes. A key holding "=", a double quote, a line end
// or a 0 byte comes after "$$#" instead, with those bytes written as "#{U+XXXX}" references.
#include "korvan/as_err_exception.h"
#include "korvan_private/dictionary.h"
#include "korvan_private/dictionary_reader.h"
#include "korvan_private/unicode_util.h"

#include <istream>
#include <memory>
#include <ostream>

namespace korvan_private {
namespace {

constexpr unsigned short kQuote = u'"';
constexpr unsigned short kEquals = u'=';
constexpr unsigned short kDollar = u'$';
constexpr unsigned short kLineFeed = 0x000A;
constexpr unsigned short kByteOrderMark = 0xFEFF;

void WriteUnit(std::ostream& out, unsigned short unit) {
  out.write(reinterpret_cast<const char*>(&unit), sizeof unit);
}

void WriteUnits(std::ostream& out, const char16_t* text) {
  for (; *text != 0; ++text) WriteUnit(out, static_cast<unsigned short>(*text));
}

// What a value unit must become so that the reader gives it back unchanged: the reader
// converts backslash and hat escapes, then "#{" references, and ends lines at line and
// paragraph separators and at 0 units.
const char16_t* EscapeOf(const unsigned short* units, unsigned long length, unsigned long i) {
  switch (units[i]) {
    case 0x000D:
      return u"\\r";
    case 0x000A:
      return u"\\n";
    case u'"':
      return u"\\\"";
    case u'^':
      return u"^^";
    // A backslash right before the closing quote would hide it, so it goes as a reference.
    case u'\\':
      return u"#{U+005C}";
    case u'#':
      return i + 1 < length && units[i + 1] == u'{' ? u"#{U+0023}" : nullptr;
    case 0x2028:
      return u"#{U+2028}";
    case 0x2029:
      return u"#{U+2029}";
    case 0x0000:
      return u"#{U+0000}";
    default:
      return nullptr;
  }
}

// Key [at, first "=") and value after it; without "=" the key is the whole rest.
template <class Unit>
void SplitAtEquals(const Unit* entry, unsigned long length, unsigned long at, const Unit*& key,
                   unsigned long& keyLength, const Unit*& value, unsigned long& valueLength) {
  key = entry + at;
  unsigned long equals = at;
  while (equals < length && entry[equals] != kEquals) ++equals;
  keyLength = equals - at;
  if (equals < length) {
    value = entry + equals + 1;
    valueLength = length - equals - 1;
  } else {
    value = entry + length;
    valueLength = 0;
  }
}

// The tag rule shared by 8-bit literals and UTF-16 entries.
template <class Unit>
bool SplitTagged(const Unit* entry, unsigned long length, const Unit*& key,
                 unsigned long& keyLength, const Unit*& value, unsigned long& valueLength) {
  unsigned long at = 0;
  if (length > 0 && entry[0] == kDollar) {
    if (length < 3 || entry[1] != kDollar || entry[2] != kDollar) return false;
    at = 3;
  }
  SplitAtEquals(entry, length, at, key, keyLength, value, valueLength);
  return true;
}

// The entry text of a line: between its first two quotes that follow no backslash, after the
// first one when there is no second, else the whole line.
void EntryOfLine(const unsigned short* line, const unsigned short*& entry, unsigned long& length) {
  entry = line;
  length = UnicodeUtil::StringLength(line);
  if (const unsigned short* open = Dictionary::FindQuoteMark(line)) {
    entry = open + 1;
    const unsigned short* close = Dictionary::FindQuoteMark(entry);
    // FindQuoteMark judges its first unit without looking before it: a quote right after
    // the opening one is a closing quote, whatever precedes the opening one.
    length = close != nullptr ? static_cast<unsigned long>(close - entry)
                              : UnicodeUtil::StringLength(entry);
  }
}

// The entry syntax refuses an entry that starts with "$$" and a third unit other than "$",
// so no dictionary that read without fault holds this tag: every key that needs no escape is
// written and read exactly as it always was.
constexpr char16_t kEscapedKeyTag[] = u"$$#";
constexpr unsigned long kTagLength = 3;

bool HasEscapedKeyTag(const unsigned short* entry, unsigned long length) {
  return length >= kTagLength && entry[0] == kEscapedKeyTag[0] && entry[1] == kEscapedKeyTag[1] &&
         entry[2] == kEscapedKeyTag[2];
}

// The reference a key byte must become under the escaped-key tag, or null for the byte itself:
// what would end the key, the entry or the line, and a "#" that would open a reference.
const char16_t* KeyEscapeOf(const unsigned char* key, unsigned long length, unsigned long i) {
  switch (key[i]) {
    case '=':
      return u"#{U+003D}";
    case '"':
      return u"#{U+0022}";
    case 0x0A:
      return u"#{U+000A}";
    case 0x0D:
      return u"#{U+000D}";
    case 0x00:
      return u"#{U+0000}";
    case '#':
      return i + 1 < length && key[i + 1] == '{' ? u"#{U+0023}" : nullptr;
    default:
      return nullptr;
  }
}

bool KeyNeedsEscapes(const unsigned char* key, unsigned long length) {
  for (unsigned long i = 0; i < length; ++i) {
    if (key[i] != '#' && KeyEscapeOf(key, length, i) != nullptr) return true;
  }
  return false;
}

// Writes the tag and the key; the number of units written.
long WriteTaggedKey(std::ostream& out, const unsigned char* key, unsigned long length) {
  if (!KeyNeedsEscapes(key, length)) {
    WriteUnits(out, u"$$$");
    for (unsigned long i = 0; i < length; ++i) WriteUnit(out, key[i]);
    return static_cast<long>(kTagLength + length);
  }
  WriteUnits(out, kEscapedKeyTag);
  long units = kTagLength;
  for (unsigned long i = 0; i < length; ++i) {
    if (const char16_t* escape = KeyEscapeOf(key, length, i)) {
      for (; *escape != 0; ++escape, ++units) WriteUnit(out, *escape);
    } else {
      WriteUnit(out, key[i]);
      ++units;
    }
  }
  return units;
}

unsigned HexValue(unsigned short unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return 16;
}

// "#{U+", four hexadecimal digits, "}".
constexpr unsigned long kKeyReferenceLength = 9;

// The value of the reference at key[i]; -1 when there is none.
long KeyReferenceAt(const unsigned short* key, unsigned long length, unsigned long i) {
  constexpr char16_t kOpen[] = u"#{U+";
  if (length - i < kKeyReferenceLength) return -1;
  for (unsigned long k = 0; k < 4; ++k) {
    if (key[i + k] != kOpen[k]) return -1;
  }
  if (key[i + 8] != u'}') return -1;
  long value = 0;
  for (unsigned long k = 4; k < 8; ++k) {
    const unsigned digit = HexValue(key[i + k]);
    if (digit > 15) return -1;
    value = value * 16 + static_cast<long>(digit);
  }
  return value;
}

// Narrows the key's units to bytes in `out`, which may be the key's own storage, decoding the
// references of an escaped key; the number of bytes.
unsigned long NarrowKey(const unsigned short* key, unsigned long length, bool escaped,
                        unsigned char* out) {
  unsigned long written = 0;
  for (unsigned long i = 0; i < length; ++written) {
    const long reference = escaped ? KeyReferenceAt(key, length, i) : -1;
    if (reference >= 0) {
      out[written] = static_cast<unsigned char>(reference);
      i += kKeyReferenceLength;
    } else {
      out[written] = static_cast<unsigned char>(key[i]);
      ++i;
    }
  }
  return written;
}

}  // namespace

bool Dictionary::ParseEntry(const unsigned short* line, const unsigned short*& key,
                            unsigned long& keyLength, const unsigned short*& value,
                            unsigned long& valueLength) {
  if (line == nullptr) return false;
  const unsigned short* entry = nullptr;
  unsigned long length = 0;
  EntryOfLine(line, entry, length);
  return SplitTagged(entry, length, key, keyLength, value, valueLength);
}

void Dictionary::AddEntry(unsigned short* line) {
  const unsigned short* key = nullptr;
  const unsigned short* value = nullptr;
  unsigned long keyLength = 0;
  unsigned long valueLength = 0;
  const unsigned short* entryText = nullptr;
  unsigned long entryLength = 0;
  if (line != nullptr) EntryOfLine(line, entryText, entryLength);
  const bool escapedKey = line != nullptr && HasEscapedKeyTag(entryText, entryLength);
  if (escapedKey) {
    SplitAtEquals(entryText, entryLength, kTagLength, key, keyLength, value, valueLength);
  } else if (!ParseEntry(line, key, keyLength, value, valueLength)) {
    fValid = false;
    return;
  }
  // Keys keep the low byte of each unit; the line buffer's own units are reused for them.
  auto* narrow = reinterpret_cast<unsigned char*>(const_cast<unsigned short*>(key));
  keyLength = NarrowKey(key, keyLength, escapedKey, narrow);
  std::unique_ptr<DictionaryEntry> entry(DictionaryEntry::Make(
      narrow, keyLength, DictionaryEntry::ConvertEscapeSequences(value, valueLength)));
  delete Remove(*entry);
  Insert(entry.release());
}

void Dictionary::ReadText(DictionaryReader* reader) {
  if (reader == nullptr) {
    fValid = false;
    return;
  }
  std::unique_ptr<DictionaryReader> owner(reader);
  while (unsigned short* line = reader->ReadALine()) {
    if (line[0] != 0) AddEntry(line);
  }
}

long Dictionary::SerializeText(std::ostream& out) const {
  WriteUnit(out, kByteOrderMark);
  long units = 1;
  for (unsigned long bucket = 0; bucket < kBucketCount && out; ++bucket) {
    for (const HashItem* item = Head(bucket); item != nullptr && out; item = item->GetNext()) {
      const auto* entry = static_cast<const DictionaryEntry*>(item);
      WriteUnit(out, kQuote);
      // A tag always, so that a key starting with "$" reads back as itself.
      const long keyUnits = WriteTaggedKey(out, entry->GetBytes(), entry->GetLength());
      WriteUnit(out, kEquals);
      const long valueBytes = entry->SerializeValue(out, false, nullptr);
      WriteUnit(out, kQuote);
      WriteUnit(out, kLineFeed);
      if (!out || valueBytes < 0) return -1;
      units += 4 + keyUnits + valueBytes / 2;
    }
  }
  return out ? units * 2 : -1;
}

long UnicodeRun::Serialize(std::ostream& out, bool binary,
                           const korvan::EncodingInfo* encoding) const {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  if (binary) return SerializeBinary(out, encoding);
  long written = 0;
  for (unsigned long i = 0; i < length; ++i) {
    if (const char16_t* escape = EscapeOf(units, length, i)) {
      for (; *escape != 0; ++escape, written += 2) WriteUnit(out, *escape);
    } else {
      WriteUnit(out, units[i]);
      written += 2;
    }
  }
  return out ? written : -1;
}

}  // namespace korvan_private
