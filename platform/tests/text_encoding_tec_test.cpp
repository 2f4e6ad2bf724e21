/*
 * Checks the converter objects that turn text from one encoding into another where exactly one
 * side is Unicode, and the mapping from scripts to encodings. A converter is created for a pair of
 * encodings, used, and then disposed of by its owner; the fixture counts the live ones after each
 * test. Unlike a conversion with fallbacks, these stop at the first character they cannot convert
 * and report how far they came. The tests also set two process-wide states, the application
 * encoding and a number of conversions that are to fail, which the fixture resets.
 */
#include "platform/testing/text_encoding.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velto::platform::testing::LiveTECConverterCount;
using velto::platform::testing::SetApplicationTextEncoding;
using velto::platform::testing::SetCorruptConverterConversions;

class TECConverter : public ::testing::Test {
 protected:
  void TearDown() override {
    velto::platform::testing::ResetTextEncoding();
    // Fails a test that leaves a converter undisposed, so each successful creation in this fixture
    // needs its matching disposal.
    EXPECT_EQ(LiveTECConverterCount(), 0u);
  }

  struct Result {
    OSStatus status;
    std::string bytes;
    ByteCount read;
  };
  // Converts from UTF-16 with a converter of its own. The call works on plain bytes in both
  // directions, so the text is passed as bytes with twice its unit count as length.
  static Result ToText(TextEncoding encoding, const std::u16string& text, ByteCount room) {
    TECObjectRef converter = nullptr;
    EXPECT_EQ(TECCreateConverter(&converter, kTextEncodingUnicodeDefault, encoding), noErr);
    std::string out(room, '\0');
    ByteCount read = 0, written = 0;
    const OSStatus status = TECConvertText(converter, reinterpret_cast<ConstTextPtr>(text.data()),
                                           text.size() * sizeof(UniChar), &read,
                                           reinterpret_cast<TextPtr>(out.data()), room, &written);
    // Clearing and disposing must succeed whatever the conversion returned, including after a full
    // buffer or a corrupt-converter error.
    EXPECT_EQ(TECClearConverterContextInfo(converter), noErr);
    EXPECT_EQ(TECDisposeConverter(converter), noErr);
    out.resize(written);
    return {status, out, read};
  }
};

TEST_F(TECConverter, ScriptsUpgradeToTheirEncodings) {
  // Latin-1 instead of the Mac Roman default, so that the results show which scripts take the
  // application encoding and which have a fixed one.
  SetApplicationTextEncoding(kTextEncodingISOLatin1);
  struct Case {
    ScriptCode script;
    OSStatus status;
    TextEncoding encoding;
  } cases[] = {
      {smSystemScript, noErr, kTextEncodingISOLatin1},
      {smCurrentScript, noErr, kTextEncodingISOLatin1},
      {kTextScriptDontCare, noErr, kTextEncodingISOLatin1},
      {smRoman, noErr, kTextEncodingISOLatin1},  // the application encoding's own script
      {smJapanese, noErr, kTextEncodingMacJapanese},
      {99, kTextUnsupportedEncodingErr, 12345},
      {-7, kTextUnsupportedEncodingErr, 12345},
  };
  for (const Case& c : cases) {
    // A marker value: the cases that fail expect to find it unchanged, which proves that the
    // output is written only on success.
    TextEncoding encoding = 12345;
    EXPECT_EQ(UpgradeScriptInfoToTextEncoding(c.script, kTextLanguageDontCare, kTextRegionDontCare,
                                              nullptr, &encoding),
              c.status)
        << c.script;
    EXPECT_EQ(encoding, c.encoding) << c.script;
  }
  EXPECT_EQ(UpgradeScriptInfoToTextEncoding(smRoman, kTextLanguageDontCare, kTextRegionDontCare,
                                            nullptr, nullptr),
            paramErr);
}

TEST_F(TECConverter, OnlyConversionsWithOneUnicodeSideExist) {
  // Starts as a non-null pointer so that the null check below proves the failed creation cleared
  // it.
  TECObjectRef converter = reinterpret_cast<TECObjectRef>(&converter);
  EXPECT_EQ(TECCreateConverter(&converter, kTextEncodingMacRoman, kTextEncodingISOLatin1),
            kTECNoConversionPathErr);
  EXPECT_EQ(converter, nullptr);
  EXPECT_EQ(
      TECCreateConverter(&converter, kTextEncodingUnicodeDefault, kTextEncodingUnicodeDefault),
      kTECNoConversionPathErr);
  // An unknown encoding is reported here as a missing conversion path, not as an unsupported
  // encoding.
  EXPECT_EQ(TECCreateConverter(&converter, kTextEncodingUnicodeDefault, 0x7777),
            kTECNoConversionPathErr);
  EXPECT_EQ(TECCreateConverter(nullptr, kTextEncodingUnicodeDefault, kTextEncodingMacRoman),
            paramErr);
  EXPECT_EQ(TECDisposeConverter(nullptr), paramErr);
  EXPECT_EQ(TECConvertText(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr), paramErr);
}

TEST_F(TECConverter, ConvertsBothWays) {
  const Result text = ToText(kTextEncodingMacRoman, u"h\u00e9llo", 32);
  EXPECT_EQ(text.status, noErr);
  EXPECT_EQ(text.bytes, "h\x8Ello");
  // Five UTF-16 units of two bytes each.
  EXPECT_EQ(text.read, 10u);

  TECObjectRef converter = nullptr;
  ASSERT_EQ(TECCreateConverter(&converter, kTextEncodingMacRoman, kTextEncodingUnicodeDefault),
            noErr);
  EXPECT_EQ(LiveTECConverterCount(), 1u);
  const std::string bytes = "h\x8Ello";
  std::u16string out(8, u'\0');
  ByteCount read = 0, written = 0;
  EXPECT_EQ(TECConvertText(converter, reinterpret_cast<ConstTextPtr>(bytes.data()), bytes.size(),
                           &read, reinterpret_cast<TextPtr>(out.data()),
                           out.size() * sizeof(char16_t), &written),
            noErr);
  // Input is counted in bytes of the source encoding, one per character here, while written counts
  // the bytes of UTF-16 and has to be halved.
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(out.substr(0, written / sizeof(char16_t)), u"h\u00e9llo");
  EXPECT_EQ(TECDisposeConverter(converter), noErr);
}

TEST_F(TECConverter, StopsAtFullOutputAndAtCharactersItCannotConvert) {
  const Result full = ToText(kTextEncodingMacRoman, u"abcdef", 4);
  EXPECT_EQ(full.status, kTECOutputBufferFullStatus);
  EXPECT_EQ(full.bytes, "abcd");
  EXPECT_EQ(full.read, 8u);

  const Result unmappable = ToText(kTextEncodingMacRoman, u"ab\u4e00cd", 32);
  EXPECT_EQ(unmappable.status, kTECUnmappableElementErr);
  EXPECT_EQ(unmappable.bytes, "ab");
  // Stops in front of U+4E00: "a" and "b" are 4 bytes, and the "cd" behind it is not converted. A
  // caller can use this count to find the offending character.
  EXPECT_EQ(unmappable.read, 4u);

  TECObjectRef converter = nullptr;
  ASSERT_EQ(TECCreateConverter(&converter, kTextEncodingMacJapanese, kTextEncodingUnicodeDefault),
            noErr);
  const std::string broken = "a\x81";  // a lead byte with nothing after it
  std::u16string out(8, u'\0');
  ByteCount read = 0, written = 0;
  EXPECT_EQ(TECConvertText(converter, reinterpret_cast<ConstTextPtr>(broken.data()), broken.size(),
                           &read, reinterpret_cast<TextPtr>(out.data()),
                           out.size() * sizeof(char16_t), &written),
            kTextMalformedInputErr);
  // The lone lead byte is not counted as read; only the "a" was consumed, giving one unit of
  // output.
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(written, sizeof(char16_t));
  TECDisposeConverter(converter);
}

TEST_F(TECConverter, CorruptStatesCanBeInjectedForTheNextConversions) {
  // Each call below makes its own converter, so the count of 2 runs across converters: two
  // conversions fail and the third works again.
  SetCorruptConverterConversions(2);
  EXPECT_EQ(ToText(kTextEncodingMacRoman, u"a", 8).status, kTECCorruptConverterErr);
  const Result second = ToText(kTextEncodingMacRoman, u"a", 8);
  EXPECT_EQ(second.status, kTECCorruptConverterErr);
  EXPECT_EQ(second.bytes, "");
  EXPECT_EQ(ToText(kTextEncodingMacRoman, u"a", 8).status, noErr);

  // A failure still pending must be dropped by the reset, or it would hit the first conversion of
  // a later test.
  SetCorruptConverterConversions(1);
  velto::platform::testing::ResetTextEncoding();
  EXPECT_EQ(ToText(kTextEncodingMacRoman, u"a", 8).status, noErr);
}

}  // namespace
