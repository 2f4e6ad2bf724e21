// The binary form of dictionaries: a 24-byte header, then the non-empty buckets of the
// 1021-bucket table with their entries, so that a reader links entries straight into their
// buckets. Numbers and UTF-16 values are big-endian on every host.
//
// Every count, running count, length and bucket number is checked against the data before
// it is used; the first bad field stops the reading with -1, keeping the entries read so far.
#include "korvan/as_err_exception.h"
#include "korvan_private/big_endian.h"
#include "korvan_private/dictionary.h"
#include "korvan_private/dictionary_reader.h"
#include "korvan_private/unicode_util.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace korvan_private {

const char zbfidstr[Dictionary::kMagicLength + 1] = "ZString Binary Format";
const BinaryFormatID zbfid = {{'Z', 'S', 't', 'r', 'i', 'n', 'g', ' ', 'B', 'i', 'n',
                               'a', 'r', 'y', ' ', 'F', 'o', 'r', 'm', 'a', 't'},
                              1,
                              5,
                              0};
const BinaryFormatID zbfid_utf8 = {{'Z', 'S', 't', 'r', 'i', 'n', 'g', ' ', 'B', 'i', 'n',
                                    'a', 'r', 'y', ' ', 'F', 'o', 'r', 'm', 'a', 't'},
                                   1,
                                   5,
                                   1};

namespace {

constexpr int kMalformed = -1;
const korvan::EncodingInfo kUTF8Record = {korvan::kUTF8EncodingID};

// A cursor over the table that never reads past its end.
class TableCursor {
 public:
  TableCursor(const unsigned char* at, const unsigned char* end) : fAt(at), fEnd(end) {}

  std::size_t Left() const { return static_cast<std::size_t>(fEnd - fAt); }
  bool Has(std::uint64_t bytes) const { return bytes <= Left(); }
  const unsigned char* At() const { return fAt; }
  bool Take(std::uint64_t bytes, const unsigned char*& start) {
    if (!Has(bytes)) return false;
    start = fAt;
    fAt += bytes;
    return true;
  }
  bool Take32(std::uint32_t& value) {
    const unsigned char* start = nullptr;
    if (!Take(4, start)) return false;
    value = ReadBigEndian32(start);
    return true;
  }
  bool Take16(std::uint16_t& value) {
    const unsigned char* start = nullptr;
    if (!Take(2, start)) return false;
    value = ReadBigEndian16(start);
    return true;
  }

 private:
  const unsigned char* fAt;
  const unsigned char* fEnd;
};

// The value of a record: UTF-16 units from big-endian bytes (a final odd byte unused), or
// UTF-8 converted.
UnicodeRun MakeValue(const unsigned char* bytes, std::uint32_t length, char valuesFlag) {
  if (length == 0) return UnicodeRun();
  if (valuesFlag != 0) {
    Buffer<unsigned short> units(length);
    const korvan::EncodingInfo record = {static_cast<std::int32_t>(valuesFlag)};
    UnicodeUtil::StringToUnicode(bytes, length, units, &record);
    return units.Length() > 0 ? UnicodeRun(units.Data(), units.Length()) : UnicodeRun();
  }
  unsigned short* units = nullptr;
  UnicodeRun run = UnicodeRun::MakeUnfilled(length / 2, &units);
  BigEndianToUnits(bytes, length / 2, units);
  return run;
}

bool IsBucketNumber(std::uint32_t bucket) {
  return bucket < HashTableGeneric::kBucketCount;
}

bool KeyBelongsTo(const unsigned char* key, std::uint32_t length, std::uint32_t bucket) {
  return ByteRunKey::Hash(key, length, HashTableGeneric::kBucketCount) == bucket;
}

// Takes one key or value of `length` bytes.
bool TakeField(TableCursor& data, std::uint32_t length, const unsigned char*& field) {
  return data.Take(length, field);
}

}  // namespace

void HashTable<ByteRunKey, DictionaryEntry>::Link(DictionaryEntry* entry, HashItem**& tail) {
  entry->SetNext(*tail);
  *tail = entry;
  tail = entry->NextSlot();
  entry->SetReadMark(fReadMark);
  const DictionaryEntry* found = fIndex.Find(entry->GetBytes(), entry->GetLength());
  if (found != nullptr) fHasEqualKeys = true;
  if (found == nullptr || found->GetReadMark() != fReadMark) fIndex.Set(entry);
}

int HashTable<ByteRunKey, DictionaryEntry>::Malformed(const unsigned char* field) {
  fBadFieldOffset = static_cast<std::size_t>(field - fReadStart);
  return kMalformed;
}

int HashTable<ByteRunKey, DictionaryEntry>::Read(const char* start, const char* end, char major,
                                                 char minor, bool, char valuesFlag) {
  fBadFieldOffset = 0;
  if (start == nullptr || end == nullptr || end < start) return kMalformed;
  const auto* first = reinterpret_cast<const unsigned char*>(start);
  const auto* last = reinterpret_cast<const unsigned char*>(end);
  fReadStart = first;
  if (major != 1) return 0;
  ++fReadMark;
  if (minor == 5) return read_ver15(first, last, valuesFlag);
  if (minor == 0) return read_ver10(first, last, valuesFlag);
  return 0;
}

int HashTable<ByteRunKey, DictionaryEntry>::Read(std::istream& in, char major, char minor,
                                                 char valuesFlag) {
  // The rest of the stream, gathered as it arrives: a count in the data can never make the
  // reader allocate more than the stream really holds.
  std::vector<char> table;
  char chunk[65536];
  while (in) {
    in.read(chunk, sizeof chunk);
    table.insert(table.end(), chunk, chunk + in.gcount());
  }
  return Read(table.data(), table.data() + table.size(), major, minor, false, valuesFlag);
}

int HashTable<ByteRunKey, DictionaryEntry>::read_ver15(const unsigned char* start,
                                                       const unsigned char* end, char valuesFlag) {
  TableCursor table(start, end);
  std::uint32_t listed = 0;
  if (!table.Take32(listed)) return Malformed(table.At());
  if (listed > kBucketCount) return Malformed(start);
  const unsigned char* runningCounts = nullptr;
  if (!table.Take(4ull * listed, runningCounts)) return Malformed(table.At());
  const std::uint32_t total = listed > 0 ? ReadBigEndian32(runningCounts + 4 * (listed - 1)) : 0;
  const unsigned char* lengths = nullptr;
  const unsigned char* bucketNumbers = nullptr;
  // The last running count is the number of lengths.
  if (!table.Take(4ull * total, lengths)) return Malformed(runningCounts + 4 * (listed - 1));
  if (!table.Take(2ull * listed, bucketNumbers)) return Malformed(table.At());
  // The index must be whole before any entry is read: even, non-decreasing running counts
  // and ascending bucket numbers inside the table.
  std::uint32_t previousCount = 0;
  for (std::uint32_t i = 0; i < listed; ++i) {
    const std::uint32_t count = ReadBigEndian32(runningCounts + 4 * i);
    const std::uint32_t bucket = ReadBigEndian16(bucketNumbers + 2 * i);
    if (count % 2 != 0 || count < previousCount) return Malformed(runningCounts + 4 * i);
    if (!IsBucketNumber(bucket) ||
        (i > 0 && bucket <= ReadBigEndian16(bucketNumbers + 2 * (i - 1)))) {
      return Malformed(bucketNumbers + 2 * i);
    }
    previousCount = count;
  }
  TableCursor data(table.At(), end);
  // Every entry takes at least its two lengths, so the data bounds the count reserved.
  fIndex.Reserve(NumItems() + std::min<std::uint64_t>(total / 2, data.Left()));
  std::uint32_t index = 0;
  for (std::uint32_t i = 0; i < listed; ++i) {
    const std::uint32_t bucket = ReadBigEndian16(bucketNumbers + 2 * i);
    const std::uint32_t count = ReadBigEndian32(runningCounts + 4 * i);
    HashItem** tail = HeadSlot(bucket);
    for (; index < count; index += 2) {
      const std::uint32_t keyLength = ReadBigEndian32(lengths + 4 * index);
      const std::uint32_t valueLength = ReadBigEndian32(lengths + 4 * (index + 1));
      const unsigned char* key = nullptr;
      const unsigned char* value = nullptr;
      if (!TakeField(data, keyLength, key)) return Malformed(lengths + 4 * index);
      if (!TakeField(data, valueLength, value)) return Malformed(lengths + 4 * (index + 1));
      // An entry under a bucket its key does not hash to could never be found.
      if (!KeyBelongsTo(key, keyLength, bucket)) return Malformed(key);
      Link(DictionaryEntry::Make(key, keyLength, MakeValue(value, valueLength, valuesFlag)), tail);
    }
  }
  return 0;
}

int HashTable<ByteRunKey, DictionaryEntry>::read_ver10(const unsigned char* start,
                                                       const unsigned char* end, char valuesFlag) {
  TableCursor table(start, end);
  std::uint16_t rows = 0;
  const unsigned char* rowData = nullptr;
  if (!table.Take16(rows) || !table.Take(6ull * rows, rowData)) return Malformed(table.At());
  if (rows == 0) return 0;
  TableCursor data(table.At(), end);
  std::uint64_t offset = ReadBigEndian32(rowData + 2);
  for (std::uint16_t row = 0; row + 1 < rows; ++row) {
    const std::uint32_t bucket = ReadBigEndian16(rowData + 6 * row);
    const std::uint64_t next = ReadBigEndian32(rowData + 6 * (row + 1) + 2);
    if (!IsBucketNumber(bucket)) return Malformed(rowData + 6 * row);
    HashItem** tail = HeadSlot(bucket);
    while (offset < next) {
      std::uint32_t keyLength = 0;
      std::uint32_t valueLength = 0;
      const unsigned char* key = nullptr;
      const unsigned char* value = nullptr;
      const unsigned char* entryStart = data.At();
      if (!data.Take32(keyLength) || !TakeField(data, keyLength, key) ||
          !data.Take32(valueLength) || !TakeField(data, valueLength, value)) {
        return Malformed(entryStart);
      }
      if (!KeyBelongsTo(key, keyLength, bucket)) return Malformed(key);
      Link(DictionaryEntry::Make(key, keyLength, MakeValue(value, valueLength, valuesFlag)), tail);
      offset += 8ull + keyLength + valueLength;
    }
    // The entries of a row must end exactly where the next row begins.
    if (offset != next) return Malformed(data.At());
  }
  return 0;
}

void Dictionary::Read(const char* data, int size, bool copyKeys) {
  fDamageOffset = -1;
  if (data == nullptr || size <= 0) {
    fValid = false;
    return;
  }
  const auto length = static_cast<std::size_t>(size);
  if (length > kMagicLength - 1 && std::memcmp(data, zbfidstr, kMagicLength) == 0) {
    if (length <= kHeaderLength) {
      MarkDamaged(length);
      return;
    }
    if (HashTable::Read(data + kHeaderLength, data + length, data[21], data[22], copyKeys,
                        data[23]) != 0) {
      MarkDamaged(kHeaderLength + BadFieldOffset());
    }
    return;
  }
  ReadText(DictionaryReader::Make(data, data + length));
}

void Dictionary::Read(std::istream* in) {
  fDamageOffset = -1;
  if (in == nullptr) {
    fValid = false;
    return;
  }
  std::string start;
  while (start.size() < kMagicLength) {
    const int byte = in->get();
    if (byte == std::char_traits<char>::eof()) break;
    start.push_back(static_cast<char>(byte));
  }
  if (start.size() == kMagicLength && start.compare(0, kMagicLength, zbfidstr) == 0) {
    char header[kHeaderLength - kMagicLength];
    in->read(header, sizeof header);
    if (in->gcount() != static_cast<std::streamsize>(sizeof header)) {
      MarkDamaged(kMagicLength + static_cast<std::size_t>(in->gcount()));
      return;
    }
    if (HashTable::Read(*in, header[0], header[1], header[2]) != 0) {
      MarkDamaged(kHeaderLength + BadFieldOffset());
    }
    return;
  }
  // Text: the bytes looked at are handed back to the reader, so streams that cannot seek
  // are read whole too.
  in->clear(in->rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
  ReadText(DictionaryReader::Make(in, start));
}

void Dictionary::Read(std::istream* in, unsigned long id) {
  DictionaryMap::Instance()[id].Read(in);
}

void Dictionary::Read(std::istream& in) {
  fDamageOffset = -1;
  char header[kHeaderLength];
  in.read(header, sizeof header);
  if (in.gcount() != static_cast<std::streamsize>(sizeof header) ||
      std::memcmp(header, zbfidstr, kMagicLength) != 0) {
    MarkDamaged(0);
    return;
  }
  if (HashTable::Read(in, header[21], header[22], header[23]) != 0) {
    MarkDamaged(kHeaderLength + BadFieldOffset());
  }
}

long Dictionary::Serialize(std::ostream& out, bool binary,
                           const korvan::EncodingInfo* encoding) const {
  if (!binary) return SerializeText(out);
  // Values written with a record are always UTF-8, as the header's flag tells the reader.
  const korvan::EncodingInfo* values = encoding != nullptr ? &kUTF8Record : nullptr;
  const BinaryFormatID& header = values != nullptr ? zbfid_utf8 : zbfid;
  out.write(reinterpret_cast<const char*>(&header), kHeaderLength);
  if (!out) return -1;
  const long table = HashTableGeneric::Serialize(out, true, values);
  return table < 0 ? -1 : static_cast<long>(kHeaderLength) + table;
}

long UnicodeRun::SerializeBinary(std::ostream& out, const korvan::EncodingInfo* encoding) const {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  if (length == 0) return out ? 0 : -1;
  if (encoding == nullptr) {
    char bytes[2];
    for (unsigned long i = 0; i < length; ++i) {
      bytes[0] = static_cast<char>(units[i] >> 8);
      bytes[1] = static_cast<char>(units[i]);
      out.write(bytes, sizeof bytes);
    }
    return out ? static_cast<long>(length * 2) : -1;
  }
  const unsigned long size = UnicodeUtil::FromUnicodeSize(units, length, encoding);
  std::unique_ptr<char[]> converted(new char[size]);
  UnicodeUtil::UnicodeToCString(units, length, converted.get(), size, encoding);
  out.write(converted.get(), static_cast<std::streamsize>(size - 1));
  return out ? static_cast<long>(size - 1) : -1;
}

}  // namespace korvan_private
