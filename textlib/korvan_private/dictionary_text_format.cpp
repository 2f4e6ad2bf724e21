// The text form of dictionaries: one entry per line, the key optionally after "$$$", "=",
// the value; optionally between double quotes.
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

// The tag rule shared by 8-bit literals and UTF-16 entries.
template <class Unit>
bool SplitTagged(const Unit* entry, unsigned long length, const Unit*& key,
                 unsigned long& keyLength, const Unit*& value, unsigned long& valueLength) {
  unsigned long at = 0;
  if (length > 0 && entry[0] == kDollar) {
    if (length < 3 || entry[1] != kDollar || entry[2] != kDollar) return false;
    at = 3;
  }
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
  return true;
}

}  // namespace

bool Dictionary::ParseEntry(const unsigned short* line, const unsigned short*& key,
                            unsigned long& keyLength, const unsigned short*& value,
                            unsigned long& valueLength) {
  if (line == nullptr) return false;
  const unsigned short* entry = line;
  unsigned long length = UnicodeUtil::StringLength(line);
  if (const unsigned short* open = FindQuoteMark(line)) {
    entry = open + 1;
    const unsigned short* close = FindQuoteMark(entry);
    // FindQuoteMark judges its first unit without looking before it: a quote right after
    // the opening one is a closing quote, whatever precedes the opening one.
    length = close != nullptr ? static_cast<unsigned long>(close - entry)
                              : UnicodeUtil::StringLength(entry);
  }
  return SplitTagged(entry, length, key, keyLength, value, valueLength);
}

void Dictionary::AddEntry(unsigned short* line) {
  const unsigned short* key = nullptr;
  const unsigned short* value = nullptr;
  unsigned long keyLength = 0;
  unsigned long valueLength = 0;
  if (!ParseEntry(line, key, keyLength, value, valueLength)) {
    fValid = false;
    return;
  }
  // Keys keep the low byte of each unit; the line buffer's own units are reused for them.
  auto* narrow = reinterpret_cast<unsigned char*>(const_cast<unsigned short*>(key));
  for (unsigned long i = 0; i < keyLength; ++i) narrow[i] = static_cast<unsigned char>(key[i]);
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
      // "$$$" always, so that a key starting with "$" reads back as itself.
      WriteUnits(out, u"$$$");
      const long keyBytes = entry->SerializeKey(out, false, nullptr);
      WriteUnit(out, kEquals);
      const long valueBytes = entry->SerializeValue(out, false, nullptr);
      WriteUnit(out, kQuote);
      WriteUnit(out, kLineFeed);
      if (keyBytes < 0 || valueBytes < 0) return -1;
      units += 7;
      units += (keyBytes + valueBytes) / 2;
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
