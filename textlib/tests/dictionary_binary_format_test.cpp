/*
 * Checks the binary form of a dictionary from both sides, comparing what the writer emits with
 * tables built by hand and feeding the reader good, cut and altered bytes. Small helpers build
 * big-endian fields, and Version15 joins them into a whole table that serves as the expected
 * output and as the raw material for damage. Tests then look at the validity flag, the key count,
 * the damage offset and the values found. Many offsets are written as sums of section sizes, so a
 * change to the layout has to be followed through those sums as well as the helpers.
 */
#include "korvan/dictionary.h"
#include "korvan_private/big_endian.h"
#include "korvan_private/dictionary.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

using korvan_private::Dictionary;
using korvan_private::DictionaryEntry;
using namespace textlib_test;

// 21 bytes long, which puts the two version bytes at 21 and 22, the flag at 23 and the table at
// 24.
const std::string kMagic = "ZString Binary Format";

// The braces build the three bytes from a list, so a zero minor version or flag is kept as a byte
// instead of ending a string. The major version is fixed at 1; flag 1 marks values stored as
// UTF-8, flag 0 values stored as UTF-16.
std::string Header(char minor, char flag) {
  return kMagic + std::string{1, minor, flag};
}

// Each cast keeps the low eight bits of its shifted value, so the result does not depend on the
// host's byte order: 1022 becomes 00 00 03 FE.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Be16(std::uint16_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Works unit by unit, so a character outside the basic plane comes out as its two surrogates, four
// bytes in all.
std::string Utf16BE(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += Be16(c);
  return bytes;
}

void Read(Dictionary& d, const std::string& bytes) {
  d.Read(bytes.data(), static_cast<int>(bytes.size()), true);
}

// Goes to the entry itself instead of Lookup, so no default text can hide a missing key. The
// marker text keeps an absent key distinct from one stored with an empty value.
std::u16string Value(const Dictionary& d, const std::string& key) {
  const DictionaryEntry* entry =
      d.FindEntry(reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return entry != nullptr ? Text(entry->GetValue()) : u"<absent>";
}

// The byte-order mark in front announces UTF-16 in the host's own order. The size is passed in
// bytes, hence twice the unit count.
void ReadText(Dictionary& d, const std::u16string& lines) {
  const std::u16string data = u"\ufeff" + lines;
  d.Read(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size() * 2), true);
}

// Serialize returns -1 on failure, so any result from zero up is accepted. Without an encoding
// record the header flag is 0.
std::string Binary(const Dictionary& d, const korvan::EncodingInfo* encoding = nullptr) {
  std::stringstream out;
  EXPECT_GE(d.Serialize(out, true, encoding), 0);
  return out.str();
}

// A version 1.5 table by hand: one bucket per (key, value) pair given, in ascending bucket
// order as the caller lists them.
std::string Version15(const std::vector<std::pair<std::string, std::u16string>>& entries) {
  // Collected separately because the format stores all running counts first, then all lengths, all
  // bucket numbers and finally the data, not entry by entry.
  std::string counts, lengths, buckets, data;
  std::uint32_t running = 0;
  for (const auto& [key, value] : entries) {
    // The counts are cumulative and count a key and its value as two items, so two buckets of one
    // entry each give 2 and 4.
    running += 2;
    counts += Be32(running);
    // Both lengths are in bytes: the key abc with a one-unit value gives 3 and 2.
    lengths += Be32(static_cast<std::uint32_t>(key.size())) + Be32(value.size() * 2);
    // The reader checks that a key hashes to the bucket it is listed under, so the number must
    // come from the same hash with the same 1021 buckets.
    buckets += Be16(static_cast<std::uint16_t>(korvan_private::ByteRunKey::Hash(
        reinterpret_cast<const unsigned char*>(key.data()), key.size(), 1021)));
    data += key + Utf16BE(value);
  }
  // For n entries the sections take 24, 4, 4n, 8n and 2n bytes before the data. With two entries
  // the counts start at 28, the lengths at 36, the bucket numbers at 52 and the data at 56.
  return Header(5, 0) + Be32(static_cast<std::uint32_t>(entries.size())) + counts + lengths +
         buckets + data;
}

TEST(DictionaryBinaryFormat, RoundTripWithAndWithoutRecord) {
  Dictionary original;
  ReadText(original, u"$$$/a=x\n$$$/b=y\u00e9\U0001F600\n$$$/empty=\n");
  korvan::EncodingInfo utf8 = {korvan::kUTF8EncodingID};
  korvan::EncodingInfo application = {korvan::kApplicationEncodingID};
  // The cast gives the list one element type; a bare nullptr next to pointers would not compile
  // here.
  for (const korvan::EncodingInfo* record :
       {static_cast<korvan::EncodingInfo*>(nullptr), &utf8, &application}) {
    const std::string bytes = Binary(original, record);
    // Byte 23 is the header's last, the flag that tells the reader how the values are encoded.
    EXPECT_EQ(bytes[23], record != nullptr ? 1 : 0);
    Dictionary copy;
    Read(copy, bytes);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.NumKeys(), 3u);
    EXPECT_EQ(Value(copy, "/a"), u"x");
    // A record of the application encoding used to convert values to it while flagging
    // them as UTF-8; values with a record are UTF-8 now.
    EXPECT_EQ(Value(copy, "/b"), u"y\u00e9\U0001F600");
    EXPECT_EQ(Value(copy, "/empty"), u"");
  }
}

TEST(DictionaryBinaryFormat, WrittenLayoutIsBigEndian) {
  Dictionary d;
  // The two bytes of U+0102 differ, so a value written in the wrong byte order would show up in
  // the comparison.
  ReadText(d, u"abc=\u0102\n");
  EXPECT_EQ(Binary(d), Version15({{"abc", u"\u0102"}}));
  // «abc» is listed under bucket 463.
  EXPECT_EQ(Binary(d).substr(24 + 4 + 4 + 8, 2), Be16(463));
}

// The 24 header bytes and a four-byte count of zero; the other sections take no space.
TEST(DictionaryBinaryFormat, EmptyDictionaryIs28Bytes) {
  Dictionary d;
  const std::string bytes = Binary(d);
  EXPECT_EQ(bytes, Header(5, 0) + Be32(0));
  Dictionary copy;
  Read(copy, bytes);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.NumKeys(), 0u);
}

TEST(DictionaryBinaryFormat, ShortDataAndOtherVersions) {
  // From 21 bytes on the magic is complete, so the data counts as binary. Even at 24, where the
  // header is whole, the bucket count is still missing and the read fails.
  for (std::size_t size = 21; size <= 24; ++size) {
    Dictionary d;
    Read(d, Header(5, 0).substr(0, size));
    EXPECT_FALSE(d.IsValid()) << size;
  }
  // Twenty bytes or fewer are text, whatever they hold.
  Dictionary text;
  Read(text, kMagic.substr(0, 20));
  EXPECT_EQ(text.NumKeys(), 1u);
  Dictionary future;
  // Major version 2 with an empty table adds no keys, yet the dictionary stays valid.
  Read(future, kMagic + std::string{2, 0, 0} + Be32(0));
  EXPECT_TRUE(future.IsValid());
  EXPECT_EQ(future.NumKeys(), 0u);
}

TEST(DictionaryBinaryFormat, ReadingAddsInFrontOfExistingEntries) {
  Dictionary d;
  ReadText(d, u"$$$/a=old\n");
  Read(d, Version15({{"/a", u"new"}}));
  // A binary read does not replace an equal key: both entries count, and the one read last is
  // found first.
  EXPECT_EQ(d.NumKeys(), 2u);
  EXPECT_EQ(Value(d, "/a"), u"new");
  // HasMoreKey itself moves on to the next key, so this loop ends without NextKey. It visits the
  // hidden older entry too.
  int seen = 0;
  while (d.HasMoreKey()) ++seen;
  EXPECT_EQ(seen, 2);
}

TEST(DictionaryBinaryFormat, EqualKeysStayInChainOrderThroughReplacements) {
  // The same key twice in one file: the first one read is found.
  Dictionary twice;
  ReadText(twice, u"$$$/a=old\n");
  // Written out by hand because Version15 gives each pair its own bucket. Here one bucket has a
  // running count of 4, two entries, and each value is five units or 10 bytes.
  std::string table = Header(5, 0) + Be32(1) + Be32(4) + Be32(2) + Be32(10) + Be32(2) + Be32(10) +
                      Be16(static_cast<std::uint16_t>(korvan_private::ByteRunKey::Hash(
                          reinterpret_cast<const unsigned char*>("/a"), 2, 1021))) +
                      "/a" + Utf16BE(u"first") + "/a" + Utf16BE(u"later");
  Read(twice, table);
  EXPECT_TRUE(twice.IsValid());
  // The chain now runs first, later, old: the table's entries keep their file order and stand
  // before the one already there.
  EXPECT_EQ(twice.NumKeys(), 3u);
  EXPECT_EQ(Value(twice, "/a"), u"first");
  // A text line replaces the entry found, and the others come forward one by one.
  ReadText(twice, u"$$$/a=text\n");
  EXPECT_EQ(twice.NumKeys(), 3u);
  EXPECT_EQ(Value(twice, "/a"), u"text");
  // Remove detaches only the entry found and hands it to the caller, who deletes it. The next
  // equal key in the chain then becomes visible.
  delete twice.Remove(
      korvan_private::ByteRunKey(reinterpret_cast<const unsigned char*>("/a"), 2, false));
  EXPECT_EQ(Value(twice, "/a"), u"later");
  delete twice.Remove(
      korvan_private::ByteRunKey(reinterpret_cast<const unsigned char*>("/a"), 2, false));
  EXPECT_EQ(Value(twice, "/a"), u"old");
}

TEST(DictionaryBinaryFormat, Version10) {
  // Two rows and the end row; offsets from an arbitrary base of 1000.
  const std::string a = Be32(2) + "/a" + Be32(2) + Utf16BE(u"x");
  const std::string b1 = Be32(2) + "/b" + Be32(4) + Utf16BE(u"yy");
  const auto bucket = [](const std::string& key) {
    return static_cast<std::uint16_t>(korvan_private::ByteRunKey::Hash(
        reinterpret_cast<const unsigned char*>(key.data()), key.size(), 1021));
  };
  // A row is a two-byte bucket number and a four-byte offset. The offsets are 1000, 1012 and 1026;
  // the end row marks where the last entry stops, which is why the row count is 3 for two entries.
  const std::string rows = Be16(bucket("/a")) + Be32(1000) + Be16(bucket("/b")) +
                           Be32(1000 + a.size()) + Be16(0) + Be32(1000 + a.size() + b1.size());
  const std::string bytes = Header(0, 0) + Be16(3) + rows + a + b1;
  Dictionary d;
  Read(d, bytes);
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(Value(d, "/a"), u"x");
  EXPECT_EQ(Value(d, "/b"), u"yy");
  // Offsets that disagree with the entries are refused.
  std::string shifted = bytes;
  // Position 34 is the offset field of the second row: header, row count, one whole row of 6 and a
  // bucket number of 2. It becomes 1013 although the first entry ends at 1012.
  shifted.replace(24 + 2 + 6 + 2, 4, Be32(1001 + a.size()));
  Dictionary bad;
  Read(bad, shifted);
  EXPECT_FALSE(bad.IsValid());
}

TEST(DictionaryBinaryFormat, StreamsReadLikeMemory) {
  Dictionary original;
  ReadText(original, u"$$$/s=stream\n$$$/t=two\n");
  const std::string bytes = Binary(original);
  std::istringstream in(bytes);
  Dictionary d;
  d.Read(&in);
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(Value(d, "/t"), u"two");
  std::istringstream positioned(bytes);
  Dictionary direct;
  // The cast passes the stream by reference, where the read above passes a pointer.
  direct.Read(static_cast<std::istream&>(positioned));
  EXPECT_EQ(direct.NumKeys(), 2u);
  std::istringstream cut(bytes.substr(0, bytes.size() - 1));
  Dictionary truncated;
  truncated.Read(&cut);
  EXPECT_FALSE(truncated.IsValid());
}

TEST(DictionaryBinaryFormat, WriterReportsAFailedStream) {
  Dictionary d;
  ReadText(d, u"$$$/a=x\n");
  std::stringstream failed;
  // Set before writing, so no output can succeed; both forms of Serialize must then report -1.
  failed.setstate(std::ios::badbit);
  EXPECT_EQ(d.Serialize(failed, true, nullptr), -1);
  EXPECT_EQ(d.Serialize(failed, false, nullptr), -1);
  // The stream is left after the table, so what follows does not overwrite it.
  std::stringstream out;
  d.Serialize(out, true, nullptr);
  out << "tail";
  EXPECT_EQ(out.str().substr(out.str().size() - 4), "tail");
  EXPECT_EQ(out.str().substr(0, out.str().size() - 4), Binary(d));
}

TEST(DictionaryBinaryFormat, TruncatedAtEveryLengthReadsAsFarAsItGoes) {
  Dictionary original;
  std::u16string lines;
  for (int i = 0; i < 40; ++i)
    lines += u"$$$/key" + std::u16string(1, char16_t(u'A' + i)) + u"=v\n";
  ReadText(original, lines);
  const std::string bytes = Binary(original);
  // Starts at 25 because lengths 21 to 24 are covered by the short-data test. The full length is
  // left out, since only there is the table complete.
  for (std::size_t size = 25; size < bytes.size(); ++size) {
    // A copy of exactly `size` bytes, so a sanitizer sees any read past it.
    std::unique_ptr<char[]> cut(new char[size]);
    std::memcpy(cut.get(), bytes.data(), size);
    Dictionary d;
    d.Read(cut.get(), static_cast<int>(size), true);
    EXPECT_FALSE(d.IsValid()) << size;
    // Entries read before the cut may stay, so the count is bounded and not expected to be zero.
    EXPECT_LE(d.NumKeys(), original.NumKeys());
    EXPECT_GE(d.DamageOffset(), 0) << size;
    EXPECT_LE(d.DamageOffset(), static_cast<long>(size)) << size;  // at most the missing end
  }
}

TEST(DictionaryBinaryFormat, HostileTablesAreRefused) {
  const std::string good = Version15({{"/a", u"x"}, {"/b", u"y"}});
  // Section offsets of a two-entry table. They hold only while the good table has exactly two
  // buckets.
  const std::size_t count = 24, running = 28, lengths = 36, buckets = 52;
  struct Case {
    const char* what;
    std::size_t at;
    std::string bytes;
    long damageAt;  // the offset of the field that is reported bad
  };
  // 60: past both bucket numbers, the first key and its one-unit value. A wrong bucket shows only
  // once the key is hashed, so the damage is reported at the key, not at the number.
  const std::size_t secondKey = buckets + 4 + 2 + 2;
  // Each change breaks one rule: at most 1021 buckets, even and rising running counts, lengths
  // that fit the data, and bucket numbers below 1021 in ascending order. The 1000 is a legal
  // number by itself, so the fault is reported at the second number, 54, which no longer ascends.
  const Case cases[] = {
      {"huge count", count, Be32(0xFFFFFFFF), count},
      {"count above the buckets", count, Be32(1022), count},
      {"huge running count", running + 4, Be32(0xFFFFFFFE), running + 4},
      {"odd running count", running, Be32(1), running},
      {"decreasing running counts", running + 4, Be32(0), running + 4},
      {"huge key length", lengths, Be32(0xFFFFFFFF), lengths},
      {"huge value length", lengths + 4, Be32(0x7FFFFFFF), lengths + 4},
      {"bucket number 1021", buckets, Be16(1021), buckets},
      {"bucket number 65535", buckets + 2, Be16(0xFFFF), buckets + 2},
      {"bucket numbers out of order", buckets, Be16(1000), buckets + 2},
      {"bucket that is not the key's", buckets + 2, Be16(1020), secondKey},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, and a replacement of equal length, so only one field differs and
    // every later offset stays put.
    std::string bytes = good;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    Dictionary d;
    Read(d, bytes);
    EXPECT_FALSE(d.IsValid()) << c.what;
    EXPECT_EQ(d.DamageOffset(), c.damageAt) << c.what;
  }
  // The unaltered table must read cleanly, which ties the refusals above to the altered fields.
  // Offset -1 means no damage.
  Dictionary sane;
  Read(sane, good);
  EXPECT_TRUE(sane.IsValid());
  EXPECT_EQ(sane.DamageOffset(), -1);
  EXPECT_EQ(sane.NumKeys(), 2u);
}

TEST(DictionaryBinaryFormat, EntriesBeforeABadFieldStay) {
  std::string bytes = Version15({{"/a", u"x"}, {"/b", u"y"}});
  // Takes half of the second value's only unit; the first entry is complete and stays.
  bytes.resize(bytes.size() - 1);
  Dictionary d;
  Read(d, bytes);
  EXPECT_FALSE(d.IsValid());
  EXPECT_EQ(d.NumKeys(), 1u);
  EXPECT_EQ(Value(d, "/a"), u"x");
  // The second value's length, which the data no longer holds.
  EXPECT_EQ(d.DamageOffset(), 36 + 12);
  // Every read says how it went: a whole one after a damaged one reports no damage.
  Read(d, Version15({{"/c", u"z"}}));
  EXPECT_EQ(d.DamageOffset(), -1);
  // Unlike the damage offset, invalidity is not reset by a later good read.
  EXPECT_FALSE(d.IsValid());
}

TEST(DictionaryBinaryFormat, OddValueLengthLeavesTheLastByteUnused) {
  std::string bytes = Version15({{"k", u"ab"}});
  // Position 36 holds the value length, after the header, bucket count, running count and key
  // length. Three bytes make one whole unit, a, and one left over; the data is shortened below to
  // match.
  bytes.replace(24 + 4 + 4 + 4, 4, Be32(3));
  bytes.resize(bytes.size() - 1);
  Dictionary d;
  Read(d, bytes);
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(Value(d, "k"), u"a");
}

TEST(DictionaryBinaryFormat, MalformedUtf8ValueThrows) {
  // The flag is 1, so the value is taken as UTF-8, where the byte FF can never occur. Bucket 107
  // is right for the key k, whose code is 107, so the read gets as far as converting the value.
  // That failure is thrown, not recorded as damage.
  std::string bytes =
      Header(5, 1) + Be32(1) + Be32(2) + Be32(1) + Be32(1) + Be16(107) + "k" + "\xff";
  Dictionary d;
  EXPECT_EQ(ErrorOf([&] { Read(d, bytes); }), kHuh);
}

TEST(DictionaryBinaryFormat, PublicRoundTrip) {
  korvan::Dictionary d;
  const char text[] = "$$$/p=public\n";
  // Leaves out the literal's terminating zero, which is not part of the data.
  d.Read(text, sizeof text - 1, true);
  std::stringstream out;
  EXPECT_GT(d.Serialize(out, true, nullptr), 0);
  korvan::Dictionary copy;
  const std::string bytes = out.str();
  copy.Read(bytes.data(), static_cast<int>(bytes.size()), false);
  EXPECT_TRUE(copy.IsValid());
  char value[16];
  copy.Lookup("$$$/p", nullptr).GetCString(value, sizeof value, true, nullptr);
  EXPECT_STREQ(value, "public");
}

}  // namespace
