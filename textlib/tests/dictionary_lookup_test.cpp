/*
 * Checks how a literal finds its text: first in the dictionary asked, then in the main one, and at
 * last in the default written after the equals sign. Dictionaries are filled from UTF-16 text
 * built in memory, and results are compared as UTF-16. Key iteration, the bucket hash and the
 * registry by id are covered too. The main dictionary is shared by the whole process, so a test
 * that sets one has to take it away again or later lookups would see it.
 */
#include "korvan/dictionary.h"
#include "korvan_private/dictionary.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using korvan_private::ByteRunKey;
using korvan_private::Dictionary;
using namespace textlib_test;

// Text dictionary data in native-order UTF-16 after a byte-order mark.
std::u16string TextData(const std::u16string& lines) {
  return u"\ufeff" + lines;
}

void ReadLines(Dictionary& dictionary, const std::u16string& lines) {
  // Named so that the buffer outlives the call that reads it through a raw pointer.
  const std::u16string data = TextData(lines);
  dictionary.Read(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size() * 2),
                  true);
}

unsigned long HashOf(const std::string& key) {
  return ByteRunKey::Hash(reinterpret_cast<const unsigned char*>(key.data()), key.size(), 1021);
}

// An empty key falls in bucket 0 and a single byte in the bucket of its own code. In the ten-byte
// key the changed bytes are at positions 1, 3, 5, 7 and 9, so the samples come from the even
// positions.
TEST(DictionaryLookup, SamplingHash) {
  EXPECT_EQ(HashOf(""), 0u);
  EXPECT_EQ(HashOf("a"), 97u);
  EXPECT_EQ(HashOf("abc"), 463u);
  EXPECT_EQ(HashOf("abcdefghij"), 808u);
  // Long keys sample five bytes: changing an unsampled byte keeps the bucket.
  EXPECT_EQ(HashOf("abcdefghij"), HashOf("aXcXeXgXiX"));
}

TEST(DictionaryLookup, StoredValueElseDefaultText) {
  Dictionary d;
  EXPECT_EQ(Text(d.Lookup("$$$/a/b=Default", nullptr)), u"Default");
  ReadLines(d, u"$$$/a/b=Stored\n");
  EXPECT_EQ(Text(d.Lookup("$$$/a/b=Default", nullptr)), u"Stored");
  EXPECT_TRUE(d.HasKey("$$$/a/b", nullptr));
}

TEST(DictionaryLookup, LiteralsThatDoNotParse) {
  Dictionary d;
  ReadLines(d, u"$$$/a=x\nhello=world\nkey=v\n");
  // None of these gives a text, not even the first, which has a part after the equals sign. The
  // cast gives the null the same type as the literals.
  for (const char* literal : {"$$/a=b", "$x", "$", "$$", "", static_cast<const char*>(nullptr)}) {
    // Streaming a null char pointer is undefined, hence the substitute word.
    EXPECT_TRUE(d.Lookup(literal, nullptr).IsEmpty()) << (literal ? literal : "null");
    EXPECT_FALSE(d.HasKey(literal, nullptr));
  }
  // A literal without the prefix is a key as well, but when it is not found the result is empty.
  // With an equals sign, the part before it is the key.
  EXPECT_EQ(Text(d.Lookup("hello", nullptr)), u"world");
  EXPECT_TRUE(d.Lookup("missing", nullptr).IsEmpty());
  EXPECT_EQ(Text(d.Lookup("key=text", nullptr)), u"v");
}

TEST(DictionaryLookup, DefaultTextConversion) {
  Dictionary d;
  EXPECT_EQ(Text(d.Lookup("$$$/k=caf\xe9", nullptr)), u"caf\u00e9");
  korvan::EncodingInfo utf8 = {korvan::kUTF8EncodingID};
  // The same character as above, now as two UTF-8 bytes: the encoding passed decides how the
  // default text is read.
  EXPECT_EQ(Text(d.Lookup("$$$/k=caf\xc3\xa9", &utf8)), u"caf\u00e9");
  // The backslash and the n reach Lookup as two characters and become one line feed; the next line
  // does the same for quote and named escapes.
  EXPECT_EQ(Text(d.Lookup("$$$/k=Line\\nTwo", nullptr)), u"Line\nTwo");
  EXPECT_EQ(Text(d.Lookup("$$$/k=^Qq^Q #{lt}", nullptr)), u"\"q\" <");
  EXPECT_EQ(ErrorOf([&] { d.Lookup("$$$/k=bad\xff", &utf8); }), kHuh);
}

TEST(DictionaryLookup, ThisDictionaryThenMainThenDefault) {
  auto main = std::make_unique<Dictionary>();
  ReadLines(*main, u"$$$/both=main\n$$$/main=only main\n");
  main->SetAsMain();
  Dictionary d;
  ReadLines(d, u"$$$/both=local\n");
  EXPECT_EQ(Text(d.Lookup("$$$/both=x", nullptr)), u"local");
  EXPECT_EQ(Text(d.Lookup("$$$/main=x", nullptr)), u"only main");
  // HasKey asks this dictionary alone, although Lookup just found the key in the main one.
  EXPECT_FALSE(d.HasKey("$$$/main", nullptr));
  EXPECT_EQ(Text(d.Lookup("$$$/none=fallback", nullptr)), u"fallback");
  // Destroying the main dictionary also unregisters it, so the lookup below falls back to the
  // default text and does not follow a dead pointer.
  main.reset();
  EXPECT_EQ(Dictionary::GetMain(), nullptr);
  EXPECT_EQ(Text(d.Lookup("$$$/main=x", nullptr)), u"x");
}

TEST(DictionaryLookup, LookupSharesTheStoredPayload) {
  Dictionary d;
  ReadLines(d, u"$$$/k=value\n");
  const korvan_private::ZString a = d.Lookup("$$$/k", nullptr);
  const korvan_private::ZString b = d.Lookup("$$$/k", nullptr);
  // Both strings are alive here, so equal addresses mean one shared payload and not a reused
  // allocation.
  EXPECT_EQ(a.GetData(), b.GetData());
}

TEST(DictionaryLookup, RegistryByID) {
  Dictionary::SetAsMain(77);
  // The size is 2 bytes for the byte-order mark and 40 for the 20 units of the line. The temporary
  // lives until the end of the full expression, so the pointer stays good during the read.
  korvan_private::DictionaryMap::Instance()[77].Read(
      reinterpret_cast<const char*>(TextData(u"$$$/id=seventy-seven").data()), 2 + 40, true);
  EXPECT_EQ(&korvan_private::DictionaryMap::Instance()[77], Dictionary::GetMain());
  EXPECT_EQ(Text(korvan_private::ZString("$$$/id=no", 77, nullptr)), u"seventy-seven");
  // Nothing was read under 78, so the text comes from the main dictionary, which is 77.
  EXPECT_EQ(Text(korvan_private::ZString("$$$/id=no", 78, nullptr)), u"seventy-seven");
  Dictionary empty;
  // Takes the main role away from 77 and gives it up when it is destroyed at the end of the test,
  // so later tests start without a main dictionary.
  empty.SetAsMain();
}

TEST(DictionaryLookup, NextKeyBufferSizes) {
  Dictionary d;
  ReadLines(d, u"abcd=1\n");
  ASSERT_TRUE(d.HasMoreKey());
  char buffer[5];
  // The key needs 5 bytes with its terminator. A buffer that is too small gives false or an
  // exception, as the flag asks, and the key stays current, so the third call still gets it.
  EXPECT_FALSE(d.NextKey(buffer, 4, false));
  EXPECT_EQ(ErrorOf([&] { d.NextKey(buffer, 4, true); }), kBUFF);
  EXPECT_TRUE(d.NextKey(buffer, 5, true));
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_FALSE(d.HasMoreKey());
  // Once the iteration has ended there is no current key, and the empty text fits in a single
  // byte.
  EXPECT_TRUE(d.NextKey(buffer, 1, true));
  EXPECT_STREQ(buffer, "");
}

TEST(DictionaryLookup, IterationVisitsEveryKeyOnceAndRestarts) {
  Dictionary d;
  // Enough keys to fill many buckets and chains.
  std::u16string lines;
  // The third unit, 0x100 + i, differs each time, so all 3000 keys are distinct even though the
  // letters repeat after 26.
  for (int i = 0; i < 3000; ++i)
    lines += u"k" + std::u16string(1, char16_t(u'A' + i % 26)) +
             std::u16string(1, char16_t(0x100 + i)) + u"=v\n";
  ReadLines(d, lines);
  // The second pass needs no reset call: when HasMoreKey returns false, the next call starts over.
  for (int pass = 0; pass < 2; ++pass) {
    std::set<std::string> seen;
    char key[16];
    // HasMoreKey advances and NextKey only copies the current key, so each must be called once per
    // round.
    while (d.HasMoreKey()) {
      ASSERT_TRUE(d.NextKey(key, sizeof key, true));
      EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ(seen.size(), d.NumKeys());
  }
}

TEST(DictionaryLookup, PublicDictionary) {
  korvan::Dictionary d;
  EXPECT_TRUE(d.IsValid());
  // Nothing has been read yet, so this is the default text; after the read below the same literal
  // gives the stored one.
  const korvan::ZString fresh = d.Lookup("$$$/p=Default", nullptr);
  char out[16];
  fresh.GetCString(out, sizeof out, true, nullptr);
  EXPECT_STREQ(out, "Default");
  const char text[] = "$$$/p=Stored\n";
  d.Read(text, sizeof text - 1, true);
  d.Lookup("$$$/p=Default", nullptr).GetCString(out, sizeof out, true, nullptr);
  EXPECT_STREQ(out, "Stored");
  EXPECT_EQ(d.NumKeys(), 1u);
  EXPECT_TRUE(d.HasKey("$$$/p", nullptr));
}

}  // namespace
