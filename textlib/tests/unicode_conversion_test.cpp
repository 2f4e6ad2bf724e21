/*
 * Checks the conversion between UTF-16 strings and 8-bit text, in UTF-8 and in the application
 * encoding, along with the character tests beside it. Most cases fill a ZString from bytes,
 * measure it and read it back through a buffer of chosen size, looking at truncation, termination
 * and error codes. Conversion procedures, compare procedure, default encoding and application
 * encoding are process-wide, so the fixture restores them after each test. A null encoding
 * argument stands for the default, which is the application encoding until a test sets another.
 */
#include "korvan_private/unicode_conversion.h"
#include "korvan/zstring.h"
#include "korvan_private/unicode_char.h"
#include "korvan_private/unicode_util.h"
#include "platform/testing/text_encoding.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using korvan::EncodingInfo;
using korvan_private::UnicodeChar;
using korvan_private::UnicodeUtil;
using korvan_private::ZString;
using namespace textlib_test;

// Must outlive the tests: SetDefaultEncoding keeps the pointer itself, as the address comparison
// in DefaultEncodingAndCompareProc shows.
EncodingInfo gUTF8 = {korvan::kUTF8EncodingID};
EncodingInfo gApplication = {korvan::kApplicationEncodingID};

class UnicodeConversion : public ::testing::Test {
 protected:
  // Null puts the built-in procedure or default back. Without this, a test that installs its own
  // procedure or encoding would change the results of those that run after it in the same process.
  void TearDown() override {
    UnicodeUtil::SetConversionProcs(nullptr, nullptr, nullptr, nullptr);
    UnicodeUtil::SetCompareProc(nullptr);
    UnicodeUtil::SetDefaultEncoding(nullptr);
    velto::platform::testing::ResetTextEncoding();
  }

  // The buffer is filled with 0x7F and is four bytes longer than the size passed on. If the
  // conversion wrote no terminator, the filler would show up in the returned string and fail the
  // comparison.
  static std::string CString(const ZString& s, unsigned long size, EncodingInfo* e,
                             bool throwWhenTooSmall = false) {
    std::string out(size + 4, '\x7f');
    s.BackDoorGetCString(out.data(), size, throwWhenTooSmall, e);
    return std::string(out.c_str());
  }
};

TEST_F(UnicodeConversion, DecimalDigits) {
  // The values sit at the edges of digit ranges: U+0F29 is 9 but U+0F2A is no digit, and U+0BE6
  // gives -1 although U+0BE7 is 1. Superscripts count as digits, so U+00B2 is 2.
  const std::pair<unsigned short, int> cases[] = {
      {0x0039, 9}, {0xFF15, 5},  {0x00B2, 2}, {0x2079, 9}, {0x2071, -1}, {0x0BE6, -1},
      {0x0BE7, 1}, {0x0041, -1}, {0x0F29, 9}, {0x0E50, 0}, {0x00B9, 1},  {0x0F2A, -1},
  };
  for (auto [unit, digit] : cases) EXPECT_EQ(UnicodeChar::GetDecimalDigit(unit), digit) << unit;
}

TEST_F(UnicodeConversion, SignsAndWhiteSpace) {
  for (unsigned short unit : {0x000B, 0x200B, 0x0020, 0x00A0, 0x2028, 0x3000, 0xFEFF}) {
    EXPECT_TRUE(UnicodeChar::IsWhiteSpace(unit)) << unit;
  }
  // U+0085 and U+180E are not white space here, nor is U+200C, although its neighbour U+200B is.
  // Other white space tests may disagree, so don't swap one in.
  for (unsigned short unit : {0x0085, 0x180E, 0x0041, 0x200C}) {
    EXPECT_FALSE(UnicodeChar::IsWhiteSpace(unit)) << unit;
  }
  EXPECT_TRUE(UnicodeChar::IsMinusSign(0x2212));
  EXPECT_TRUE(UnicodeChar::IsPlusSign(0xFF0B));
  EXPECT_FALSE(UnicodeChar::IsPlusSign(0x002D));
  EXPECT_EQ(UnicodeChar::ByteSwap(0x1234), 0x3412);
}

TEST_F(UnicodeConversion, Utf8BothWays) {
  ZString s;
  // Ten bytes: three for "caf", two for é, one blank and four for the emoji. The size below is 11
  // because it counts the terminator.
  s.BackDoorMakeFromCString("caf\xc3\xa9 \xf0\x9f\x98\x80", 10, &gUTF8);
  EXPECT_EQ(Text(s), u"caf\u00e9 \U0001F600");
  EXPECT_EQ(s.BackDoorGetCStringSize(&gUTF8), 11u);
  EXPECT_EQ(CString(s, 11, &gUTF8), "caf\xc3\xa9 \xf0\x9f\x98\x80");
}

TEST_F(UnicodeConversion, Utf8OutputIsCutAtACharacterBoundary) {
  const ZString s = Z(u"a\u00e9\U0001F600");
  // The text needs 1, 2 and 4 bytes plus a terminator. Size 3 leaves room for 2 bytes, which would
  // split é, so just "a" is written; size 7 leaves 6, one short of the emoji. With size 4 the
  // throw flag is set and the cut still raises nothing, unlike in the application encoding.
  EXPECT_EQ(CString(s, 3, &gUTF8), "a");
  EXPECT_EQ(CString(s, 4, &gUTF8, true), "a\xc3\xa9");
  EXPECT_EQ(CString(s, 7, &gUTF8), "a\xc3\xa9");
}

TEST_F(UnicodeConversion, LoneSurrogateBecomesAQuestionMark) {
  // Built unit by unit, since a string literal can't name a lone surrogate.
  const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
  EXPECT_EQ(CString(Z(lone), 8, &gUTF8), "a?b");
}

TEST_F(UnicodeConversion, MalformedUtf8IsRefused) {
  ZString s = Z(u"old");
  // In turn: a lead byte with nothing after it, an overlong form, an encoded surrogate, and a bad
  // byte after good text. The last shows that the string is replaced only once the whole input has
  // converted.
  for (const std::string bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "ok\xff"}) {
    EXPECT_EQ(ErrorOf([&] { s.BackDoorMakeFromCString(bad.data(), bad.size(), &gUTF8); }), kHuh);
    EXPECT_EQ(Text(s), u"old");
  }
}

TEST_F(UnicodeConversion, ApplicationEncodingBothWays) {
  ZString s;
  s.BackDoorAssignCString("caf\x8e \xc9", &gApplication);
  EXPECT_EQ(Text(s), u"caf\u00e9 \u2026");
  EXPECT_EQ(s.BackDoorGetCStringSize(nullptr), 7u);
  EXPECT_EQ(CString(s, 7, nullptr), "caf\x8e \xc9");
  unsigned char pascal[8];
  // Eight bytes hold the length byte and the six characters. A Pascal string carries its length in
  // front, so the check reads pascal[0] and needs no terminator.
  s.BackDoorGetPascalString(pascal, sizeof pascal, true, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal + 1), pascal[0]), "caf\x8e \xc9");
}

TEST_F(UnicodeConversion, ApplicationEncodingBufferTooSmall) {
  const ZString s = Z(u"abcdef");
  // 'BUFF' is swallowed without the flag, and the output is terminated in both cases.
  EXPECT_EQ(CString(s, 4, nullptr), "abc");
  // Size 4 holds three characters and the zero. The output is already complete when the exception
  // arrives, so a caller that catches it can use the cut text.
  char out[4];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetCString(out, sizeof out, true, nullptr); }), kBUFF);
  EXPECT_STREQ(out, "abc");
  // One length byte leaves room for two characters, so the length ends up as 2, not 6.
  unsigned char pascal[3] = {0xFF, 0, 0};
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetPascalString(pascal, 3, true, nullptr); }), kBUFF);
  EXPECT_EQ(pascal[0], 2);
  // A null buffer is treated as one that is too small: an error with the flag, silence without it.
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetCString(nullptr, 4, true, nullptr); }), kBUFF);
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetCString(nullptr, 4, false, nullptr); }), 0);
}

TEST_F(UnicodeConversion, SizeZeroWritesNothing) {
  const ZString s = Z(u"abc");
  // With size 0 there is no room even for a terminator or a length byte, so the marker values have
  // to survive.
  char out[2] = {'x', 'x'};
  s.BackDoorGetCString(out, 0, false, nullptr);
  s.BackDoorGetCString(out, 0, false, &gUTF8);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetCString(out, 0, true, &gUTF8); }), kBUFF);
  unsigned char pascal[1] = {0x55};
  s.BackDoorGetPascalString(pascal, 0, false, nullptr);
  EXPECT_EQ(pascal[0], 0x55);
}

TEST_F(UnicodeConversion, PascalLengthIsClampedTo255) {
  // The length byte can't exceed 255. The buffer has room for all 300 characters, so it is the
  // format that cuts the text here.
  const ZString s = Z(std::u16string(300, u'z'));
  unsigned char pascal[400];
  s.BackDoorGetPascalString(pascal, sizeof pascal, false, &gUTF8);
  EXPECT_EQ(pascal[0], 255);
  EXPECT_EQ(pascal[255], 'z');
}

TEST_F(UnicodeConversion, UnconvertibleTextMeasuresAsAFailure) {
  // Measuring a text the application encoding cannot hold used to give 0 and let callers
  // wrap size - 1; the converter uses fallbacks, so a converter that cannot be set up is
  // what fails here.
  velto::platform::testing::SetApplicationTextEncoding(0x7777);
  const ZString s = Z(u"abc");
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetCStringSize(nullptr); }), kHuh);
  EXPECT_EQ(ErrorOf([&] { CString(s, 8, nullptr); }), kHuh);
  // The failed assignment must leave the old text in place.
  ZString target = Z(u"kept");
  EXPECT_EQ(ErrorOf([&] { target.BackDoorAssignCString("abc", nullptr); }), kHuh);
  EXPECT_EQ(Text(target), u"kept");
}

TEST_F(UnicodeConversion, UnmappableCharactersUseFallbacks) {
  EXPECT_EQ(CString(Z(u"a\u4e00b"), 8, nullptr), "a?b");
}

TEST_F(UnicodeConversion, DoubleByteApplicationEncoding) {
  velto::platform::testing::SetApplicationTextEncoding(kTextEncodingMacJapanese);
  ZString s;
  // The literal is split because a hexadecimal escape runs on as far as it can and would swallow
  // the "a".
  s.BackDoorAssignCString(
      "\x93\xfa\x96\x7b"
      "a",
      nullptr);
  EXPECT_EQ(Text(s), u"\u65e5\u672ca");
  // Two bytes for each kanji, one for "a" and one for the terminator.
  EXPECT_EQ(s.BackDoorGetCStringSize(nullptr), 6u);
  EXPECT_EQ(CString(s, 6, nullptr),
            "\x93\xfa\x96\x7b"
            "a");
  // A lead byte at the end counts as one character and takes one unit.
  s.BackDoorAssignCString("a\x93", nullptr);
  EXPECT_EQ(Text(s), u"a\ufffd");
  // A lead byte followed by a byte that cannot end the pair is one character too.
  s.BackDoorAssignCString("\x81\x20z", nullptr);
  EXPECT_EQ(Text(s), u"\ufffdz");
}

TEST_F(UnicodeConversion, LengthComesFromWhatTheConverterWrote) {
  // The size procedure promises more units than the conversion writes.
  UnicodeUtil::SetConversionProcs(
      [](const unsigned char*, unsigned long count, unsigned long* units,
         const EncodingInfo*) -> korvan_private::ConversionStatus {
        *units = count * 4;
        return 0;
      },
      nullptr, nullptr, nullptr);
  EXPECT_FALSE(UnicodeUtil::UsingDefaultConverters());
  ZString s;
  // The procedure claims 8 units for these 2 bytes. The string must take its length from the
  // conversion, or six units of leftover buffer would join the text.
  s.BackDoorAssignCString("ab", nullptr);
  EXPECT_EQ(Text(s), u"ab");
  UnicodeUtil::SetConversionProcs(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(UnicodeUtil::UsingDefaultConverters());
}

TEST_F(UnicodeConversion, ReplacedProcedureStatusIsTheCode) {
  UnicodeUtil::SetConversionProcs(
      nullptr, nullptr,
      [](const unsigned short*, unsigned long, unsigned long*,
         const EncodingInfo*) -> korvan_private::ConversionStatus { return -4242; },
      nullptr);
  // The procedure's own status comes through as the exception code and is not mapped to the
  // general conversion failure.
  EXPECT_EQ(ErrorOf([] { Z(u"x").BackDoorGetCStringSize(nullptr); }), -4242);
}

TEST_F(UnicodeConversion, Utf8DestinationTooSmallIsParm) {
  // Room for one unit while the three bytes need three. At this level the error is a returned
  // status, not an exception.
  korvan_private::Buffer<unsigned short> buffer(1);
  unsigned long written = 0;
  EXPECT_EQ(
      korvan_private::UnicodeConversion::ConvertToUnicode(
          reinterpret_cast<const unsigned char*>("abc"), 3, buffer.Data(), 1, &written, &gUTF8),
      kPARM);
}

TEST_F(UnicodeConversion, DefaultEncodingAndCompareProc) {
  UnicodeUtil::SetDefaultEncoding(&gUTF8);
  EXPECT_EQ(UnicodeUtil::CheckForDefaultEncoding(nullptr), &gUTF8);
  ZString s;
  s.BackDoorAssignCString("\xc3\xa9", nullptr);
  EXPECT_EQ(Text(s), u"\u00e9");
  UnicodeUtil::SetCompareProc(
      [](const unsigned short*, unsigned long, const unsigned short*, unsigned long) { return 0; });
  // Holds only because the installed procedure calls everything equal; the two strings have
  // separate payloads, so the comparison does reach it.
  EXPECT_EQ(Z(u"a"), Z(u"b"));
}

TEST_F(UnicodeConversion, PublicMakeFromCStringKeepsTheOldTextOnFailure) {
  korvan::ZString s;
  s.AssignCString("old", nullptr);
  // The public class gives the same promise as the private one: a failed conversion leaves the
  // earlier text readable.
  EXPECT_EQ(ErrorOf([&] { s.MakeFromCString("\xff", 1, &gUTF8); }), kHuh);
  char out[8];
  s.GetCString(out, sizeof out, true, nullptr);
  EXPECT_STREQ(out, "old");
}

}  // namespace
