/*
 * Drives the CFString functions through creation, reading back, comparison, search and mutation.
 * Most tests make a string from bytes or a literal, then look at its stored UTF-16 units or at its
 * UTF-8 text, so that decoding and encoding are checked apart from each other. The tests share no
 * state: a string from a Create call belongs to the test that made it and is released there, while
 * CFSTR literals need no release. Refused input has to show up as a null string, a zero or false
 * result, or an unchanged string.
 */
#include "platform/cf_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The length comes from the std::string, so embedded NUL bytes get through. The final false keeps
// a leading byte order mark as a character. Ill-formed UTF-8 gives null; otherwise the caller owns
// the result and must release it.
CFStringRef FromUTF8(const std::string& bytes) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                 static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, false);
}

// Gives the raw UTF-16 units, so a character above U+FFFF fills two entries: U+1F600 comes back as
// D83D, DE00.
std::vector<UniChar> Units(CFStringRef s) {
  std::vector<UniChar> units(static_cast<std::size_t>(CFStringGetLength(s)));
  CFStringGetCharacters(s, CFRangeMake(0, CFStringGetLength(s)), units.data());
  return units;
}

// Converts in two passes, one to measure and one to fill. No loss byte is passed, so a lone
// surrogate would end the text at that point instead of being replaced.
std::string ToUTF8(CFStringRef s) {
  CFIndex used = 0;
  CFIndex length = CFStringGetLength(s);
  // With a null buffer the call only counts. For the units 'h', E9 it sets used to 3, since E9
  // takes two bytes in UTF-8.
  CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
  std::string out(static_cast<std::size_t>(used), '\0');
  CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                   reinterpret_cast<UInt8*>(out.data()), used, &used);
  return out;
}

TEST(CFStringRetain, CountsBalance) {
  CFStringRef s = FromUTF8("abc");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFRetain(s), s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  // Creation gave one reference and CFRetain a second, so this release drops the last one and s
  // must not be read afterwards.
  CFRelease(s);
  CFRelease(nullptr);  // ignored
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  EXPECT_EQ(CFGetRetainCount(nullptr), 0);
}

// Two uses of the same literal must give one object, so the pointers themselves are compared.
TEST(CFStringRetain, ConstantStringsAreSharedAndImmortal) {
  CFStringRef a = CFSTR("constant");
  EXPECT_EQ(a, CFSTR("constant"));
  CFIndex count = CFGetRetainCount(a);
  // No retain matches these two releases. A created string would be gone after the first, but a
  // constant one keeps its count and stays readable.
  CFRelease(a);
  CFRelease(a);
  EXPECT_EQ(CFGetRetainCount(a), count);
  EXPECT_EQ(CFStringGetLength(a), 8);
}

// One text in both encodings: utf8 is the input and also the expected output, utf16 is what must
// be stored in between.
struct RoundTrip {
  const char* name;
  std::string utf8;
  std::vector<UniChar> utf16;
};

TEST(CFStringUTF8, RoundTrips) {
  // The cases sit at the edges of the one- to four-byte forms. U+1F600 shows how a pair arises:
  // less 0x10000 it is 0xF600, whose upper bits 0x3D give D83D and whose low ten bits 0x200 give
  // DE00. The embedded NUL needs an explicit length, because a std::string made from the plain
  // literal would end at the NUL.
  const RoundTrip cases[] = {
      {"empty", "", {}},
      {"ascii", "hello", {'h', 'e', 'l', 'l', 'o'}},
      {"two-byte", "h\xC3\xA9llo", {'h', 0xE9, 'l', 'l', 'o'}},
      {"three-byte", "\xE2\x82\xAC", {0x20AC}},
      {"max BMP", "\xEF\xBF\xBF", {0xFFFF}},
      {"supplementary", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"max code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"embedded NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFStringRef s = FromUTF8(c.utf8);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Units(s), c.utf16);
    EXPECT_EQ(ToUTF8(s), c.utf8);
    CFRelease(s);
  }
}

// One bad sequence refuses the whole input: "ab" followed by a cut sequence gives null, not "ab".
TEST(CFStringUTF8, RejectsIllFormedInput) {
  // Overlong forms spell a small code point with too many bytes: C0 AF would decode to 2F, the
  // slash. ED A0 80 would be D800, a surrogate, and F4 90 80 80 would be 110000, one past the last
  // code point. In E2 28 A1 the second byte lies outside the continuation range 80 to BF.
  const std::pair<const char*, std::string> cases[] = {
      {"lone continuation", "a\x80"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong C1", "\xC1\xBF"},
      {"overlong three-byte", "\xE0\x80\x80"},
      {"overlong four-byte", "\xF0\x80\x80\x80"},
      {"high surrogate", "\xED\xA0\x80"},
      {"low surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead F5", "\xF5\x80\x80\x80"},
      {"lead FF", "\xFF"},
      {"truncated two-byte", "\xC3"},
      {"truncated three-byte", "ab\xE2\x82"},
      {"truncated four-byte", "\xF0\x9F\x98"},
      {"bad continuation", "\xE2\x28\xA1"},
      {"five-byte form", "\xF8\x88\x80\x80\x80"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FromUTF8(bytes), nullptr);
  }
}

// The same four bytes are decoded twice and only the last argument differs. EF BB BF is the UTF-8
// form of U+FEFF, which stays as an ordinary unit unless the input is declared external.
TEST(CFStringUTF8, ByteOrderMarkOnlyDroppedForExternalRepresentation) {
  const UInt8 bytes[] = {0xEF, 0xBB, 0xBF, 'x'};
  CFStringRef internal =
      CFStringCreateWithBytes(nullptr, bytes, sizeof(bytes), kCFStringEncodingUTF8, false);
  CFStringRef external =
      CFStringCreateWithBytes(nullptr, bytes, sizeof(bytes), kCFStringEncodingUTF8, true);
  EXPECT_EQ(Units(internal), (std::vector<UniChar>{0xFEFF, 'x'}));
  EXPECT_EQ(Units(external), (std::vector<UniChar>{'x'}));
  CFRelease(internal);
  CFRelease(external);
}

// Each call has one bad argument: no data for a count of 3, a negative count, an encoding value
// that is refused, no C string, and a byte E9 above the ASCII limit of 7F.
TEST(CFStringCreate, BadArgumentsGiveNull) {
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
  const UInt8 byte = 'a';
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, &byte, -1, kCFStringEncodingUTF8, false), nullptr);
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, &byte, 1, 0x7777, false), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xE9", kCFStringEncodingASCII), nullptr);
}

TEST(CFStringCreate, OtherEncodings) {
  CFStringRef latin = CFStringCreateWithCString(nullptr, "\xE9t\xE9", kCFStringEncodingISOLatin1);
  EXPECT_EQ(Units(latin), (std::vector<UniChar>{0xE9, 't', 0xE9}));
  // FE FF marks the rest as big-endian and is dropped because the input is declared external. Then
  // 00 41 is 'A', and D8 3D DE 00 is kept as a surrogate pair.
  const UInt8 utf16be[] = {0xFE, 0xFF, 0x00, 'A', 0xD8, 0x3D, 0xDE, 0x00};
  CFStringRef bom =
      CFStringCreateWithBytes(nullptr, utf16be, sizeof(utf16be), kCFStringEncodingUTF16, true);
  EXPECT_EQ(Units(bom), (std::vector<UniChar>{'A', 0xD83D, 0xDE00}));
  // The encoding itself fixes the byte order here, so no mark is needed; the low byte comes first
  // and E9 00 is 00E9.
  const UInt8 utf16le[] = {'A', 0x00, 0xE9, 0x00};
  CFStringRef le =
      CFStringCreateWithBytes(nullptr, utf16le, sizeof(utf16le), kCFStringEncodingUTF16LE, false);
  EXPECT_EQ(Units(le), (std::vector<UniChar>{'A', 0xE9}));
  // Three bytes make one and a half units, and the odd byte fails the call instead of being
  // dropped.
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, utf16le, 3, kCFStringEncodingUTF16LE, false), nullptr);
  // A single 32-bit value, 1F600, has to be split into two units for storage.
  const UInt8 utf32be[] = {0x00, 0x01, 0xF6, 0x00};
  CFStringRef wide =
      CFStringCreateWithBytes(nullptr, utf32be, sizeof(utf32be), kCFStringEncodingUTF32BE, false);
  EXPECT_EQ(Units(wide), (std::vector<UniChar>{0xD83D, 0xDE00}));
  // D800 is a surrogate and so no valid UTF-32 value, even though a string may hold it as a lone
  // UTF-16 unit.
  const UInt8 surrogate32[] = {0x00, 0x00, 0xD8, 0x00};
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, surrogate32, 4, kCFStringEncodingUTF32BE, false),
            nullptr);
  CFRelease(latin);
  CFRelease(bom);
  CFRelease(le);
  CFRelease(wide);
}

TEST(CFStringCharacters, NoCopyWithNullDeallocatorBorrowsTheBuffer) {
  UniChar buffer[] = {'a', 'b'};
  // kCFAllocatorNull as the contents deallocator means that the string never frees the buffer.
  // That matters here, as the buffer is on the stack. The buffer must outlive the string.
  CFStringRef s = CFStringCreateWithCharactersNoCopy(nullptr, buffer, 2, kCFAllocatorNull);
  EXPECT_EQ(CFStringGetCharactersPtr(s), buffer);
  buffer[1] = 'z';  // the string reads the caller's storage
  EXPECT_EQ(CFStringGetCharacterAtIndex(s, 1), 'z');
  CFRelease(s);
  EXPECT_EQ(buffer[0], 'a');  // and leaves it alone on release
}

TEST(CFStringCharacters, OutOfRangeAccessIsHarmless) {
  const UniChar units[] = {'x', 'y'};
  CFStringRef s = CFStringCreateWithCharacters(nullptr, units, 2);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s, 2), 0);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s, -1), 0);
  // The sevens are markers. The range asks for units 1 and 2 of a two-unit string, and it is
  // refused as a whole: out[0] stays 7 instead of receiving 'y'.
  UniChar out[3] = {7, 7, 7};
  CFStringGetCharacters(s, CFRangeMake(1, 2), out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(CFStringGetLength(nullptr), 0);
  CFRelease(s);
}

// One conversion out of a string, with its limits and the expected outcome.
struct BytesCase {
  const char* name;
  std::vector<UniChar> units;
  CFStringEncoding encoding;
  // Written in place of a character that the encoding can't express; 0 means that the conversion
  // stops there.
  UInt8 lossByte;
  CFIndex bufferSize;
  // Counts UTF-16 units consumed, not bytes written, so a surrogate pair adds 2.
  CFIndex converted;
  std::string bytes;
};

TEST(CFStringGetBytes, LossByteAndWholeSequences) {
  // A character is written whole or not at all. With room for 2 bytes, 'a' takes one and E9 needs
  // two, so the result is one unit and "a". In ASCII a pair consumes two units but writes a single
  // loss byte. UTF-16 output lets a lone surrogate through without a loss byte, and 3 bytes of
  // room hold just one of its units.
  const BytesCase cases[] = {
      {"fits", {'a', 0xE9}, kCFStringEncodingUTF8, 0, 10, 2, "a\xC3\xA9"},
      {"two-byte cut not split", {'a', 0xE9}, kCFStringEncodingUTF8, 0, 2, 1, "a"},
      {"pair cut not split", {'a', 0xD83D, 0xDE00}, kCFStringEncodingUTF8, 0, 4, 1, "a"},
      {"pair fits exactly", {0xD83D, 0xDE00}, kCFStringEncodingUTF8, 0, 4, 2, "\xF0\x9F\x98\x80"},
      {"lone high surrogate with loss byte",
       {'a', 0xD800, 'b'},
       kCFStringEncodingUTF8,
       '?',
       10,
       3,
       "a?b"},
      {"lone low surrogate with loss byte", {0xDC00}, kCFStringEncodingUTF8, '?', 10, 1, "?"},
      {"high surrogate at end", {'a', 0xD800}, kCFStringEncodingUTF8, '?', 10, 2, "a?"},
      {"lone surrogate without loss byte stops",
       {'a', 0xD800, 'b'},
       kCFStringEncodingUTF8,
       0,
       10,
       1,
       "a"},
      {"ascii loss", {'a', 0xE9, 'b'}, kCFStringEncodingASCII, '?', 10, 3, "a?b"},
      {"ascii pair is one loss", {0xD83D, 0xDE00}, kCFStringEncodingASCII, '?', 10, 2, "?"},
      {"latin1", {0xE9, 0x20AC}, kCFStringEncodingISOLatin1, '_', 10, 2, "\xE9_"},
      {"utf16be", {'A', 0xD800}, kCFStringEncodingUTF16BE, 0, 10, 2, std::string("\0A\xD8\0", 4)},
      {"utf16le odd room", {'A', 'B'}, kCFStringEncodingUTF16LE, 0, 3, 1, std::string("A\0", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFStringRef s =
        CFStringCreateWithCharacters(nullptr, c.units.data(), static_cast<CFIndex>(c.units.size()));
    std::vector<UInt8> buffer(static_cast<std::size_t>(c.bufferSize), 0xAA);
    CFIndex used = -1;
    CFIndex converted = CFStringGetBytes(s, CFRangeMake(0, CFStringGetLength(s)), c.encoding,
                                         c.lossByte, false, buffer.data(), c.bufferSize, &used);
    EXPECT_EQ(converted, c.converted);
    // Bytes past used are not compared.
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + used), c.bytes);
    // Measuring without a buffer agrees when everything fits.
    CFIndex measured = -1;
    CFIndex measuredUnits = CFStringGetBytes(s, CFRangeMake(0, CFStringGetLength(s)), c.encoding,
                                             c.lossByte, false, nullptr, 0, &measured);
    // The counts differ when the buffer cut the text. In the "two-byte cut" case 1 unit was
    // converted, while measuring covers 2 units and 3 bytes, so the byte counts can't be compared.
    if (measuredUnits == converted) {
      EXPECT_EQ(measured, used);
    }
    CFRelease(s);
  }
}

TEST(CFStringGetBytes, ExternalUTF16StartsWithByteOrderMark) {
  CFStringRef s = CFSTR("A");
  UInt8 buffer[4];
  CFIndex used = 0;
  EXPECT_EQ(
      CFStringGetBytes(s, CFRangeMake(0, 1), kCFStringEncodingUTF16, 0, true, buffer, 4, &used), 1);
  // Two bytes for the mark and two for 'A'. The mark is not part of the string, so the call above
  // still reports one unit.
  ASSERT_EQ(used, 4);
  UInt16 bom;
  // Reading the mark as a host-order UInt16 gives FEFF only if the bytes were written in the
  // machine's own order.
  std::memcpy(&bom, buffer, 2);
  EXPECT_EQ(bom, 0xFEFF);
}

TEST(CFStringGetBytes, BadRangeConvertsNothing) {
  // Starts above zero so that the reset to 0 can be seen. The range reaches index 6 in a two-unit
  // string and is refused, not clipped.
  CFIndex used = 5;
  EXPECT_EQ(CFStringGetBytes(CFSTR("ab"), CFRangeMake(1, 5), kCFStringEncodingUTF8, 0, false,
                             nullptr, 0, &used),
            0);
  EXPECT_EQ(used, 0);
}

TEST(CFStringCString, WholeStringOrNothing) {
  CFStringRef s = FromUTF8("h\xC3\xA9");
  char buffer[8];
  EXPECT_TRUE(CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "h\xC3\xA9");
  EXPECT_FALSE(CFStringGetCString(s, buffer, 3, kCFStringEncodingUTF8));  // needs 4
  // The failed call clears the buffer, so neither the earlier text nor a cut part of the new one
  // is left.
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingASCII));
  EXPECT_TRUE(CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingISOLatin1));
  EXPECT_STREQ(buffer, "h\xE9");
  // This pointer belongs to the string and must not be used after the release below. The ASCII
  // request gets null because E9 has no ASCII form.
  EXPECT_STREQ(CFStringGetCStringPtr(s, kCFStringEncodingUTF8), "h\xC3\xA9");
  EXPECT_EQ(CFStringGetCStringPtr(s, kCFStringEncodingASCII), nullptr);
  CFRelease(s);
}

TEST(CFStringCString, MaximumSizeForEncoding) {
  // Three bytes per unit is the UTF-8 worst case: a pair takes four bytes but is two units, which
  // stays below six.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF16), 20);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingASCII), 10);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(-1, kCFStringEncodingUTF8), kCFNotFound);
  // Half the largest index times three would overflow, and this is reported as kCFNotFound instead
  // of a wrapped size.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(std::numeric_limits<CFIndex>::max() / 2,
                                              kCFStringEncodingUTF8),
            kCFNotFound);
}

TEST(CFStringCompare, OrdinalAndCaseInsensitive) {
  EXPECT_EQ(CFStringCompare(CFSTR("abc"), CFSTR("abd"), 0), kCFCompareLessThan);
  EXPECT_EQ(CFStringCompare(CFSTR("abc"), CFSTR("ab"), 0), kCFCompareGreaterThan);
  // The order follows unit values: 'A' is 41 and 'a' is 61.
  EXPECT_EQ(CFStringCompare(CFSTR("ABC"), CFSTR("abc"), 0), kCFCompareLessThan);
  EXPECT_EQ(CFStringCompare(CFSTR("ABC"), CFSTR("abc"), kCFCompareCaseInsensitive),
            kCFCompareEqualTo);
  CFStringRef copy = FromUTF8("abc");
  EXPECT_TRUE(CFEqual(copy, CFSTR("abc")));
  // Equal strings must hash alike even when one is created and the other constant, or lookups by
  // hash would miss.
  EXPECT_EQ(CFHash(copy), CFHash(CFSTR("abc")));
  EXPECT_FALSE(CFEqual(copy, CFSTR("abd")));
  EXPECT_FALSE(CFEqual(copy, nullptr));
  CFRelease(copy);
}

TEST(CFStringFind, ForwardBackwardAnchored) {
  // The words start at 0, 4 and 8. Searching backwards therefore finds the second "one", and the
  // anchored search fails for "two" because it may match only at the start.
  CFStringRef s = CFSTR("one two one");
  EXPECT_EQ(CFStringFind(s, CFSTR("one"), 0).location, 0);
  EXPECT_EQ(CFStringFind(s, CFSTR("one"), kCFCompareBackwards).location, 8);
  EXPECT_EQ(CFStringFind(s, CFSTR("two"), kCFCompareAnchored).location, kCFNotFound);
  EXPECT_EQ(CFStringFind(s, CFSTR("TWO"), kCFCompareCaseInsensitive).location, 4);
  // An empty search text counts as not found, not as a match at 0.
  EXPECT_EQ(CFStringFind(s, CFSTR(""), 0).location, kCFNotFound);
  EXPECT_TRUE(CFStringHasPrefix(s, CFSTR("one ")));
  EXPECT_TRUE(CFStringHasSuffix(s, CFSTR(" one")));
  EXPECT_FALSE(CFStringHasSuffix(s, CFSTR("two")));
}

TEST(CFMutableString, AppendInsertDeleteTrim) {
  // A maximum length of 0 sets no limit.
  CFMutableStringRef m = CFStringCreateMutable(nullptr, 0);
  CFStringAppend(m, CFSTR("  net"));
  CFStringAppendCString(m, "loc \xC3\xA9 ", kCFStringEncodingUTF8);
  CFStringAppendCString(m, "\xC3", kCFStringEncodingUTF8);  // malformed: ignored
  EXPECT_EQ(ToUTF8(m), "  netloc \xC3\xA9 ");
  CFStringTrimWhitespace(m);
  EXPECT_EQ(ToUTF8(m), "netloc \xC3\xA9");
  CFStringInsert(m, 3, CFSTR("-"));
  // After the insertion the text has nine units, with the space at 7 and E9 at 8; both are
  // removed.
  CFStringDelete(m, CFRangeMake(7, 2));
  EXPECT_EQ(ToUTF8(m), "net-loc");
  // Source and target are the same object, so its seven units must be added exactly once although
  // the string grows meanwhile.
  CFStringAppend(m, m);
  EXPECT_EQ(ToUTF8(m), "net-locnet-loc");
  // The copy must be a snapshot: replacing the text of m afterwards may not change it.
  CFStringRef frozen = CFStringCreateCopy(nullptr, m);
  CFStringReplaceAll(m, CFSTR("x"));
  EXPECT_EQ(ToUTF8(frozen), "net-locnet-loc");
  EXPECT_EQ(CFStringGetCStringPtr(m, kCFStringEncodingUTF8), nullptr);
  CFStringAppend(const_cast<CFMutableStringRef>(frozen), CFSTR("!"));  // immutable: ignored
  EXPECT_EQ(CFStringGetLength(frozen), 14);
  CFRelease(frozen);
  CFRelease(m);
}

TEST(CFMutableString, MaximumLengthIsKept) {
  CFMutableStringRef m = CFStringCreateMutable(nullptr, 3);
  CFStringAppend(m, CFSTR("ab"));
  // Two units plus two would pass the limit of 3, so the whole append is dropped; the string does
  // not become "abc".
  CFStringAppend(m, CFSTR("cd"));
  EXPECT_EQ(CFStringGetLength(m), 2);
  CFRelease(m);
}

}  // namespace
