/*
 * Feeds small texts to the dictionary reader, as memory or as a stream, and checks the entries,
 * the validity flag and the bytes the writer gives back. The helpers turn UTF-16 literals into raw
 * bytes in either byte order and look values up by key. The reading tests cover encodings, line
 * ends, entry syntax and escapes; the later ones send entries through Serialize and Read again, so
 * reader and writer have to agree on quoting and key tags. The escape tests expect the plain hat
 * table, which is fixed at a process's first conversion, so no test here may switch on the other
 * one.
 */
#include "korvan/dictionary.h"
#include "korvan_private/dictionary.h"
#include "korvan_private/dictionary_entry.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using korvan_private::Dictionary;
using korvan_private::DictionaryEntry;
using namespace textlib_test;

// Views the units as bytes in the host's own order. The length is passed explicitly, two bytes a
// unit, so zero units inside the text survive.
std::string NativeBytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Exchanges the two bytes of each unit, which turns the leading U+FEFF into what a host of this
// byte order sees as 0xFFFE. The bound i + 1 keeps the swap inside the string.
std::string SwappedBytes(const std::u16string& text) {
  std::string bytes = NativeBytes(text);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

void Read(Dictionary& d, const std::string& bytes) {
  d.Read(bytes.data(), static_cast<int>(bytes.size()), true);
}

// Looks a key up by its length up to the first zero byte, so keys that hold zeros need ValueOf
// instead. The "<absent>" marker keeps a missing key apart from one whose value is empty.
std::u16string Value(const Dictionary& d, const char* key) {
  const DictionaryEntry* entry =
      d.FindEntry(reinterpret_cast<const unsigned char*>(key), std::strlen(key));
  return entry != nullptr ? Text(entry->GetValue()) : u"<absent>";
}

std::u16string Converted(const std::u16string& value) {
  return Text(DictionaryEntry::ConvertEscapeSequences(Units(value), value.size()));
}

TEST(DictionaryTextFormat, ByteOrderMarksInBothOrders) {
  const std::u16string text = u"\ufeff$$$/a=x\n$$$/b=\u00e9\n";
  Dictionary native, swapped;
  Read(native, NativeBytes(text));
  Read(swapped, SwappedBytes(text));
  // Both dictionaries have to give the same result: the mark tells the reader the byte order and
  // does not become part of the first key.
  for (const Dictionary* d : {&native, &swapped}) {
    EXPECT_TRUE(d->IsValid());
    EXPECT_EQ(d->NumKeys(), 2u);
    EXPECT_EQ(Value(*d, "/a"), u"x");
    EXPECT_EQ(Value(*d, "/b"), u"\u00e9");
  }
}

TEST(DictionaryTextFormat, LineEnds) {
  Dictionary d;
  // Five line ends in one text: CR LF, U+2028, U+2029, a lone CR, and the end of the data after
  // the last entry. A count of 5 with the flag still set shows that CR LF works as one break, with
  // no stray entry between its halves.
  Read(d, NativeBytes(u"\ufeff$$$/a=x\r\n$$$/b=y\u2028$$$/c=z\u2029$$$/d=w\r$$$/e=v"));
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.NumKeys(), 5u);
  EXPECT_EQ(Value(d, "/e"), u"v");
}

TEST(DictionaryTextFormat, ZeroUnitEndsTheData) {
  Dictionary d;
  // The length 18 covers the mark, 8 units of the first line, the zero and 8 units of the second.
  // Without it the literal would be cut at the zero and the test would prove nothing about the
  // reader.
  Read(d, NativeBytes(std::u16string(u"\ufeff$$$/a=x\n\0$$$/b=y\n", 18)));
  EXPECT_EQ(d.NumKeys(), 1u);
}

TEST(DictionaryTextFormat, EightBitTextInTheApplicationEncoding) {
  Dictionary d;
  // With no byte order mark the data is taken as 8-bit text; 0x8E is é in Mac Roman. The second
  // line also shows that quotes around a whole entry are dropped.
  Read(d, "$$$/a=caf\x8e\r\n\"$$$/b=q\"\n");
  EXPECT_EQ(Value(d, "/a"), u"caf\u00e9");
  EXPECT_EQ(Value(d, "/b"), u"q");
}

TEST(DictionaryTextFormat, Entries) {
  struct Case {
    std::u16string line;
    const char* key;
    std::u16string value;
  };
  // A quoted entry ends at its first unescaped quote and the rest of the line is ignored; text
  // before an opening quote is skipped, and a missing closing quote is tolerated. Without a quote
  // the tag counts only at the very start, so leading blanks leave "$$$" in the key. The first "="
  // divides key from value, and a line without one has an empty value. Keys keep the low byte of
  // each unit: U+0141 becomes 0x41, "A".
  const Case cases[] = {
      {u"\"$$$/a=say \\\"hi\\\"\" and more", "/a", u"say \"hi\""},
      {u"  $$$/a=1", "  $$$/a", u"1"},
      {u"$$$/k", "/k", u""},
      {u"plain=x=y", "plain", u"x=y"},
      {u"=nokey", "", u"nokey"},
      {u"junk \"$$$/open=rest", "/open", u"rest"},
      {u"\u0141=low byte", "A", u"low byte"},
  };
  for (const Case& c : cases) {
    Dictionary d;
    Read(d, NativeBytes(u"\ufeff" + c.line));
    EXPECT_TRUE(d.IsValid()) << c.key;
    EXPECT_EQ(Value(d, c.key), c.value) << c.key;
  }
}

TEST(DictionaryTextFormat, LaterLinesReplaceEarlierOnes) {
  Dictionary d;
  // A repeated key replaces the value and leaves the count at 1.
  Read(d, NativeBytes(u"\ufeff$$$/a=1\n$$$/a=2\n"));
  EXPECT_EQ(d.NumKeys(), 1u);
  EXPECT_EQ(Value(d, "/a"), u"2");
}

TEST(DictionaryTextFormat, MalformedLinesClearTheFlagAndReadingGoesOn) {
  Dictionary d;
  // Lines starting with one or two "$" lack a full tag. They clear the flag for the whole
  // dictionary, yet the good lines between and after them are still stored, so a caller can't take
  // an invalid dictionary to be an empty one.
  Read(d, NativeBytes(u"\ufeff$$/a=1\n$$$/b=2\n$x\n$$$/c=3"));
  EXPECT_FALSE(d.IsValid());
  EXPECT_EQ(Value(d, "/b"), u"2");
  EXPECT_EQ(Value(d, "/c"), u"3");
}

TEST(DictionaryTextFormat, DataTooShortOrMissing) {
  // Neither no bytes nor a single byte makes a valid dictionary.
  for (const std::string& data : {std::string(), std::string("x")}) {
    Dictionary d;
    Read(d, data);
    EXPECT_FALSE(d.IsValid());
  }
  Dictionary fromNull;
  // The cast chooses the overload, as a bare nullptr could mean memory or a stream. The null
  // pointer has to be caught although the length claims 4 bytes.
  fromNull.Read(static_cast<const char*>(nullptr), 4, true);
  EXPECT_FALSE(fromNull.IsValid());
  Dictionary nullStream;
  nullStream.Read(static_cast<std::istream*>(nullptr));
  EXPECT_FALSE(nullStream.IsValid());
  Dictionary closedFile;
  std::ifstream closed;
  // The stream was never opened, so reading fails at once and must end as an invalid dictionary.
  closedFile.Read(&closed);
  EXPECT_FALSE(closedFile.IsValid());
}

TEST(DictionaryTextFormat, StreamsReadLikeMemory) {
  for (const std::string& bytes :
       {NativeBytes(u"\ufeff$$$/s=stream\n"), SwappedBytes(u"\ufeff$$$/s=stream\n"),
        std::string("$$$/s=stream\n")}) {
    std::istringstream in(bytes);
    Dictionary d;
    d.Read(&in);
    EXPECT_TRUE(d.IsValid());
    EXPECT_EQ(d.NumKeys(), 1u);
    EXPECT_EQ(Value(d, "/s"), u"stream");
  }
}

TEST(DictionaryTextFormat, BackslashAndHatEscapes) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  // An unknown escape keeps its hat or backslash, as does one cut off by the end of the text. "^0"
  // and "^1" must pass through untouched because ZString::Replace looks for them later. "^e" stays
  // as it is only while the plain hat table is in force.
  const Case cases[] = {
      {u"^[Hi^]", u"\u201cHi\u201d"},
      {u"^e", u"^e"},
      {u"^^", u"^"},
      {u"100^%", u"100^%"},
      {u"end^", u"end^"},
      {u"\\\\", u"\\"},
      {u"\\x", u"\\x"},
      {u"a\\tb", u"a\tb"},
      {u"\\\"", u"\""},
      {u"^0 ^1", u"^0 ^1"},
      {u"^n^r", u"\n\r"},
      {u"^C^R^T^D", u"\u00a9\u00ae\u2122\u00b0"},
      {u"^B^#^!^I^S", u"\u2022\u2318\u00ac\u2206\u2211"},
      {u"^{^}", u"\u2018\u2019"},
      {u"\\r\\b", u"\r\b"},
      {u"trailing\\", u"trailing\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Converted(c.in), c.out) << std::string(c.in.begin(), c.in.end());
  }
}

TEST(DictionaryTextFormat, CharacterReferences) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  // A reference is a known name or a hexadecimal code, with "U+", "u" or nothing before it, so
  // "#{a}" is U+000A. More than four digits, no digits, an unknown name or a missing brace leave
  // the text as written. In "##{gt}" the first "#" is plain text and the second starts the
  // reference.
  const Case cases[] = {
      {u"#{lt}b", u"<b"},
      {u"#{endl}", u"\r"},
      {u"#{U+00e9}", u"\u00e9"},
      {u"#{u00E9}", u"\u00e9"},
      {u"#{e9}", u"\u00e9"},
      {u"#{U+1F600}", u"#{U+1F600}"},
      {u"#{ltx}", u"#{ltx}"},
      {u"#{a}", u"\n"},
      {u"a#b", u"a#b"},
      {u"#{}", u"#{}"},
      {u"#{euro}", u"\u20ac"},
      {u"#{nbsp}#{yuml}", u"\u00a0\u00ff"},
      {u"#{tab}#{cr}#{lf}", u"\t\r\n"},
      {u"#{quot}", u"\""},
      {u"#{lt", u"#{lt"},
      {u"#{zz}", u"#{zz}"},
      {u"##{gt}", u"#>"},
      {u"#{U+}", u"#{U+}"},
      {u"#{alpha}", u"#{alpha}"},
      {u"#{Scaron}", u"\u0160"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Converted(c.in), c.out) << std::string(c.in.begin(), c.in.end());
  }
}

TEST(DictionaryTextFormat, EntityTableHas132Rows) {
  int rows = 0;
  // The table has no stored size: a row of length 0 ends it and is not counted.
  for (const auto* row = DictionaryEntry::charEntityReference; row->length != 0; ++row) ++rows;
  EXPECT_EQ(rows, 132);
}

TEST(DictionaryTextFormat, WriterOutputReadsBackUnchanged) {
  Dictionary original;
  // Values that the reader would otherwise change: escapes, references, a final backslash,
  // separators and a key starting with "$".
  Read(original, NativeBytes(u"\ufeff$$$/plain=text\n"
                             u"$$$/quote=say \\\"hi\\\"\n"
                             u"$$$/lines=a\\nb\\rc\n"
                             u"$$$/hat=^^0 ^^e ^^Q\n"
                             u"$$$/slash=a\\\\nb\\\\\n"
                             u"$$$/ref=##{U+0023}{lt}\n"
                             u"$$$/sep=a#{U+2028}b#{U+2029}c#{U+0000}d\n"
                             u"$$$$dollar=d\n"
                             u"$$$/empty=\n"));
  // Checked before writing, since a round trip of a partly read dictionary would pass without
  // covering the difficult values.
  ASSERT_TRUE(original.IsValid());
  ASSERT_EQ(original.NumKeys(), 9u);
  std::stringstream out;
  EXPECT_GT(original.Serialize(out, false, nullptr), 0);
  Dictionary copy;
  Read(copy, out.str());
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.NumKeys(), original.NumKeys());
  // HasMoreKey and NextItem walk the dictionary with a position kept inside it, so this loop can
  // run through the original once.
  while (original.HasMoreKey()) {
    const auto* entry = static_cast<const DictionaryEntry*>(original.NextItem());
    const std::string key(reinterpret_cast<const char*>(entry->GetBytes()), entry->GetLength());
    EXPECT_EQ(Value(copy, key.c_str()), Text(entry->GetValue())) << key;
  }
  // Fixed expectations, because the loop above would also pass if both sides were wrong in the
  // same way. For "/ref" the source "##{U+0023}{lt}" gives "#", then "#" from the reference, then
  // "{lt}"; the result is not scanned again, so no "<" appears.
  EXPECT_EQ(Value(copy, "$dollar"), u"d");
  EXPECT_EQ(Value(copy, "/slash"), u"a\\nb\\");
  EXPECT_EQ(Value(copy, "/ref"), u"##{lt}");
}

// An entry with any key, as the binary form or the library's callers can make one.
void Put(Dictionary& d, const std::string& key, const std::u16string& value) {
  // Goes round the text reader, so no tag, quote or escape rule touches the key. Both lengths are
  // explicit, which lets a key hold a zero byte.
  d.Insert(DictionaryEntry::Make(reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                                 korvan_private::UnicodeRun(Units(value), value.size())));
}

// Like Value, but with the key's full length, so "nul\0x" is not cut to "nul".
std::u16string ValueOf(const Dictionary& d, const std::string& key) {
  const DictionaryEntry* entry =
      d.FindEntry(reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return entry != nullptr ? Text(entry->GetValue()) : u"<absent>";
}

TEST(DictionaryTextFormat, KeysHoldingWhatEndsAKeyAnEntryOrALineReadBackUnchanged) {
  using namespace std::string_literals;
  // The keys must differ from one another, or the count check below fails. Those with a zero byte
  // need the s suffix, which keeps the literal's full length.
  const std::string keys[] = {
      "a=b",
      "=",
      "==x==",
      "say \"hi\"",
      "\"",
      "line\nend",
      "\r\n",
      "cr\rx",
      "nul\0x"s,
      "\0"s,
      "$=dollar",
      "back\\=",
      "back\\\"q",
      // Reference texts inside an escaped key stay texts.
      "#{U+003D}=",
      "#{lt}=#",
      "={",
      // Keys that need no escape, beside them.
      "/plain",
      "#{U+003D}",
      "$$#x",
      "back\\",
      "",
  };
  Dictionary original;
  // Each value repeats its key after "v:", so an entry stored under the wrong key shows up, and
  // the same awkward characters are tried in value position too.
  for (const std::string& key : keys)
    Put(original, key, u"v:" + std::u16string(key.begin(), key.end()));
  ASSERT_EQ(original.NumKeys(), std::size(keys));
  std::stringstream out;
  const long written = original.Serialize(out, false, nullptr);
  // Serialize returns the number of bytes written, the byte order mark included.
  EXPECT_EQ(written, static_cast<long>(out.str().size()));
  Dictionary copy;
  Read(copy, out.str());
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.NumKeys(), original.NumKeys());
  for (const std::string& key : keys) {
    EXPECT_EQ(ValueOf(copy, key), u"v:" + std::u16string(key.begin(), key.end())) << key;
  }
}

TEST(DictionaryTextFormat, OnlyKeysThatNeedItAreWrittenEscaped) {
  struct Case {
    std::string key;
    std::u16string line;
  };
  // Keys holding "=", a quote, CR, LF or zero go out under the "$$#" tag with those characters as
  // references; others keep "$$$". Under "$$#" a "#" is escaped only where "{" follows, since the
  // reader could take the pair for a reference: "#{=" becomes "#{U+0023}{#{U+003D}", while "#="
  // keeps its "#".
  const Case cases[] = {
      {"/a", u"\"$$$/a=x\"\n"},
      {"#{lt}\\", u"\"$$$#{lt}\\=x\"\n"},
      {"a=b", u"\"$$#a#{U+003D}b=x\"\n"},
      {"q\"\n\r", u"\"$$#q#{U+0022}#{U+000A}#{U+000D}=x\"\n"},
      {std::string("n\0", 2), u"\"$$#n#{U+0000}=x\"\n"},
      {"#{=", u"\"$$##{U+0023}{#{U+003D}=x\"\n"},
      {"#=", u"\"$$###{U+003D}=x\"\n"},
  };
  for (const Case& c : cases) {
    Dictionary d;
    Put(d, c.key, u"x");
    std::stringstream out;
    d.Serialize(out, false, nullptr);
    EXPECT_EQ(out.str(), NativeBytes(u"\ufeff" + c.line)) << c.key;
  }
}

TEST(DictionaryTextFormat, EscapedKeysAreReadOnlyUnderTheirOwnTag) {
  struct Case {
    std::u16string line;
    std::string key;
    std::u16string value;
  };
  // The line is split at the first raw "=" before references are decoded, which is why
  // "a#{U+003d}b=1" gives the key "a=b". The digits may be in either case. An unfinished
  // "#{U+003D" stays text, and the "=" after it still ends the key.
  const Case cases[] = {
      {u"$$#a#{U+003d}b=1", "a=b", u"1"},
      {u"\"$$#q#{U+0022}=2\"", "q\"", u"2"},
      // Under the old tag, or none, a reference in a key is only text, as it always was.
      {u"$$$a#{U+003D}b=3", "a#{U+003D}b", u"3"},
      {u"k#{U+0022}=4", "k#{U+0022}", u"4"},
      // Only four-digit code point references are decoded; anything else stays text.
      {u"$$#x#{lt}y=5", "x#{lt}y", u"5"},
      {u"$$#x#{U+3D}=6", "x#{U+3D}", u"6"},
      {u"$$#x#{U+00G0}#{U+003D=7", "x#{U+00G0}#{U+003D", u"7"},
      {u"$$#$k=8", "$k", u"8"},
      {u"$$#", "", u""},
  };
  for (const Case& c : cases) {
    Dictionary d;
    Read(d, NativeBytes(u"\ufeff" + c.line));
    EXPECT_TRUE(d.IsValid()) << c.key;
    EXPECT_EQ(d.NumKeys(), 1u) << c.key;
    EXPECT_EQ(ValueOf(d, c.key), c.value) << c.key;
  }
  // Other "$$" tags stay malformed.
  Dictionary other;
  // "$$" followed by anything but "$" or "#" stores no entry.
  Read(other, NativeBytes(u"\ufeff$$%a=1\n$$a=2\n"));
  EXPECT_FALSE(other.IsValid());
  EXPECT_EQ(other.NumKeys(), 0u);
}

TEST(DictionaryTextFormat, WriterFormat) {
  Dictionary d;
  Read(d, NativeBytes(u"\ufeff$$$/a=x\n"));
  std::stringstream out;
  d.Serialize(out, false, nullptr);
  // The reader accepts a bare line, but the writer quotes each entry, ends it with LF and puts the
  // mark first, in native byte order.
  EXPECT_EQ(out.str(), NativeBytes(u"\ufeff\"$$$/a=x\"\n"));
}

}  // namespace
