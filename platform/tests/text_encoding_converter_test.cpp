/*
 * Checks conversion between UTF-16 and the Mac OS byte encodings in both directions: the output,
 * the status and how much was consumed or written. Most tests go through two helpers that make a
 * converter, run one conversion into a buffer of a chosen size and dispose of the converter, so no
 * converter state carries over from one check to the next. The application encoding is
 * process-wide, so the fixture resets it after each test. A separate test outside the fixture
 * keeps many converters alive at once and replaces some of them.
 */
#include "platform/testing/text_encoding.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextEncodingConverter : public ::testing::Test {
 protected:
  void TearDown() override { velto::platform::testing::ResetTextEncoding(); }

  struct ToText {
    OSStatus status;
    std::string bytes;
    // Counted in bytes of UTF-16 input, not in characters: four ASCII characters give 8.
    ByteCount read;
  };
  // Here room is the output capacity in bytes. The result is cut to the written length whatever
  // the status, so a conversion that stops early still shows the part it completed. Pass 0 as
  // flags to turn fallbacks off.
  static ToText FromUnicode(TextEncoding encoding, const std::u16string& text, ByteCount room,
                            OptionBits flags = kUnicodeUseFallbacksMask) {
    UnicodeToTextInfo info = nullptr;
    EXPECT_EQ(CreateUnicodeToTextInfoByEncoding(encoding, &info), noErr);
    std::string out(room, '\0');
    ByteCount read = 0, written = 0;
    const OSStatus status = ConvertFromUnicodeToText(
        info, text.size() * sizeof(UniChar), reinterpret_cast<const UniChar*>(text.data()), flags,
        0, nullptr, nullptr, nullptr, room, &read, &written, out.data());
    // Disposal takes the address of the reference because it also sets it to null.
    DisposeUnicodeToTextInfo(&info);
    EXPECT_EQ(info, nullptr);
    out.resize(written);
    return {status, out, read};
  }
  // The room is given in UTF-16 units, but the call counts output in bytes, so the size is doubled
  // going in and halved coming back.
  static std::pair<OSStatus, std::u16string> ToUnicode(
      TextEncoding encoding, const std::string& bytes, ByteCount roomUnits,
      OptionBits flags = kUnicodeUseFallbacksMask) {
    TextToUnicodeInfo info = nullptr;
    EXPECT_EQ(CreateTextToUnicodeInfoByEncoding(encoding, &info), noErr);
    std::u16string out(roomUnits, u'\0');
    ByteCount read = 0, written = 0;
    const OSStatus status = ConvertFromTextToUnicode(
        info, bytes.size(), bytes.data(), flags, 0, nullptr, nullptr, nullptr,
        roomUnits * sizeof(UniChar), &read, &written, reinterpret_cast<UniChar*>(out.data()));
    DisposeTextToUnicodeInfo(&info);
    out.resize(written / sizeof(UniChar));
    return {status, out};
  }
};

TEST_F(TextEncodingConverter, ApplicationEncodingDefaultsToMacRomanAndIsConfigurable) {
  EXPECT_EQ(GetApplicationTextEncoding(), kTextEncodingMacRoman);
  velto::platform::testing::SetApplicationTextEncoding(kTextEncodingMacJapanese);
  EXPECT_EQ(GetApplicationTextEncoding(), kTextEncodingMacJapanese);
  // TearDown depends on this reset restoring the default, so it is checked here directly.
  velto::platform::testing::ResetTextEncoding();
  EXPECT_EQ(GetApplicationTextEncoding(), kTextEncodingMacRoman);
}

TEST_F(TextEncodingConverter, MacRomanBothWays) {
  // e-acute is 0x8E, the ellipsis 0xC9 and the trade mark sign 0xAA in Mac OS Roman.
  const std::u16string text = u"caf\u00e9\u2026\u2122";
  const ToText out = FromUnicode(kTextEncodingMacRoman, text, 16);
  EXPECT_EQ(out.status, noErr);
  EXPECT_EQ(out.bytes, "caf\x8e\xc9\xaa");
  EXPECT_EQ(ToUnicode(kTextEncodingMacRoman, out.bytes, 16), std::make_pair(OSStatus{noErr}, text));
}

// Zero is left out, which leaves 255 byte values. The room of 512 units is well above that, so
// surplus units would show in the size instead of being cut off.
TEST_F(TextEncodingConverter, EveryMacRomanByteHasAUnit) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const auto [status, text] = ToUnicode(kTextEncodingMacRoman, all, 512);
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(text.size(), 255u);
}

// U+4E00 has no Mac Roman byte. With fallbacks the whole text converts and the status tells that a
// substitute was used; with flags 0 the conversion stops at that character and keeps the "a"
// before it.
TEST_F(TextEncodingConverter, UnmappableCharactersUseFallbacksOnlyWhenAsked) {
  const std::u16string text = u"a\u4e00b";
  EXPECT_EQ(FromUnicode(kTextEncodingMacRoman, text, 8).status, kTECUsedFallbacksStatus);
  EXPECT_EQ(FromUnicode(kTextEncodingMacRoman, text, 8).bytes, "a?b");
  const ToText strict = FromUnicode(kTextEncodingMacRoman, text, 8, 0);
  EXPECT_EQ(strict.status, kTECUnmappableElementErr);
  EXPECT_EQ(strict.bytes, "a");
}

TEST_F(TextEncodingConverter, SurrogatesBecomeOneFallbackEach) {
  // The emoji takes two UTF-16 units but is one character, so it gives one question mark, not two.
  const std::u16string pair = u"x\U0001F600y";
  EXPECT_EQ(FromUnicode(kTextEncodingMacRoman, pair, 8).bytes, "x?y");
  // Spelled out unit by unit because a universal character name may not name a surrogate. Each
  // unpaired half gets a fallback of its own.
  const std::u16string lone = {u'x', char16_t(0xD800), u'y', char16_t(0xDC00)};
  EXPECT_EQ(FromUnicode(kTextEncodingMacRoman, lone, 8).bytes, "x?y?");
}

TEST_F(TextEncodingConverter, FullOutputKeepsWholeCharacters) {
  const ToText roman = FromUnicode(kTextEncodingMacRoman, u"abcdef", 4);
  EXPECT_EQ(roman.status, kTECOutputBufferFullStatus);
  EXPECT_EQ(roman.bytes, "abcd");
  // Only the four converted characters count as read, at two bytes each; "ef" is left for a
  // further call.
  EXPECT_EQ(roman.read, 8u);
  // Two-byte characters never split: 3 bytes of room hold one and a half.
  const ToText japanese = FromUnicode(kTextEncodingMacJapanese, u"\u65e5\u672c", 3);
  EXPECT_EQ(japanese.status, kTECOutputBufferFullStatus);
  EXPECT_EQ(japanese.bytes, "\x93\xfa");
}

TEST_F(TextEncodingConverter, DoubleByteEncodings) {
  struct Case {
    TextEncoding encoding;
    std::u16string text;
    std::string bytes;
  };
  // The Japanese bytes are split into two literals because a hex escape takes in every hex digit
  // after it, and the letter a is one.
  const Case cases[] = {
      {kTextEncodingMacJapanese, u"\u65e5\u672ca",
       "\x93\xfa\x96\x7b"
       "a"},
      {kTextEncodingMacChineseTrad, u"\u4e2d", "\xa4\xa4"},
      {kTextEncodingMacKorean, u"\ud55c", "\xc7\xd1"},
      {kTextEncodingMacChineseSimp, u"\u4e2d", "\xd6\xd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUnicode(c.encoding, c.text, 16).bytes, c.bytes) << c.encoding;
    EXPECT_EQ(ToUnicode(c.encoding, c.bytes, 16).second, c.text) << c.encoding;
  }
}

// The 0x81 is a lead byte with nothing after it. With fallbacks it becomes U+FFFD and the status
// reports the substitution; with flags 0 the same input is an error.
TEST_F(TextEncodingConverter, MalformedTextUsesReplacementOnlyWhenAsked) {
  const auto [status, text] = ToUnicode(kTextEncodingMacJapanese, "a\x81", 8);
  EXPECT_EQ(status, kTECUsedFallbacksStatus);
  EXPECT_EQ(text, u"a\ufffd");
  EXPECT_EQ(ToUnicode(kTextEncodingMacJapanese, "a\x81", 8, 0).first, kTextMalformedInputErr);
  // A lead byte with a byte that cannot follow it is one refused character, not two.
  EXPECT_EQ(ToUnicode(kTextEncodingMacJapanese,
                      "\x81\x20"
                      "b",
                      8)
                .second,
            u"\ufffdb");
}

TEST_F(TextEncodingConverter, UnicodeOutputFull) {
  // Room for two units against three characters: the first two are kept and the status tells that
  // input remains.
  const auto [status, text] = ToUnicode(kTextEncodingMacRoman, "abc", 2);
  EXPECT_EQ(status, kTECOutputBufferFullStatus);
  EXPECT_EQ(text, u"ab");
}

TEST_F(TextEncodingConverter, BadArguments) {
  UnicodeToTextInfo info = nullptr;
  EXPECT_EQ(CreateUnicodeToTextInfoByEncoding(0x7777, &info), kTextUnsupportedEncodingErr);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(CreateUnicodeToTextInfoByEncoding(kTextEncodingMacRoman, nullptr), paramErr);
  // The reference is still null here, and disposing of a null converter is reported as an error,
  // not ignored.
  EXPECT_EQ(DisposeUnicodeToTextInfo(&info), paramErr);
  // Both counts start at 1 so that the zeros expected below prove the refused call wrote them.
  ByteCount read = 1, written = 1;
  const UniChar unit = 'a';
  EXPECT_EQ(ConvertFromUnicodeToText(nullptr, sizeof unit, &unit, 0, 0, nullptr, nullptr, nullptr,
                                     4, &read, &written, nullptr),
            paramErr);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(written, 0u);
}

TEST_F(TextEncodingConverter, CreateTextEncodingKeepsTheBase) {
  EXPECT_EQ(CreateTextEncoding(kTextEncodingMacRoman, 0, 0), kTextEncodingMacRoman);
  // With a nonzero variant and format the base must still be recoverable from the combined value.
  EXPECT_EQ(GetTextEncodingBase(CreateTextEncoding(kTextEncodingMacKorean, 1, 2)),
            kTextEncodingMacKorean);
}

}  // namespace

namespace {

TEST(TextEncodingConverterReuse, ConvertersMadeAgainAndAgainStayIndependent) {
  // More live converters than are ever kept for reuse, disposed of in a mixed order.
  std::vector<UnicodeToTextInfo> infos(12, nullptr);
  for (UnicodeToTextInfo& info : infos) {
    ASSERT_EQ(CreateUnicodeToTextInfoByEncoding(kTextEncodingMacJapanese, &info), noErr);
  }
  for (int round = 0; round < 3; ++round) {
    // Replaces the converters at even places, six of the twelve, while the other six stay live
    // between them.
    for (std::size_t i = 0; i < infos.size(); i += 2) {
      DisposeUnicodeToTextInfo(&infos[i]);
      ASSERT_EQ(CreateUnicodeToTextInfoByEncoding(kTextEncodingMacJapanese, &infos[i]), noErr);
    }
    // Converts with all twelve, replaced or not, so one that shared or lost its state through
    // reuse would give wrong bytes. The text needs no fallback, which is why flags 0 still ends in
    // noErr.
    for (UnicodeToTextInfo info : infos) {
      const UniChar text[] = {0x65E5, 'a'};
      char out[8];
      ByteCount read = 0, written = 0;
      EXPECT_EQ(ConvertFromUnicodeToText(info, sizeof text, text, 0, 0, nullptr, nullptr, nullptr,
                                         sizeof out, &read, &written, out),
                noErr);
      EXPECT_EQ(std::string(out, written),
                "\x93\xfa"
                "a");
    }
  }
  for (UnicodeToTextInfo& info : infos) DisposeUnicodeToTextInfo(&info);
}

}  // namespace
