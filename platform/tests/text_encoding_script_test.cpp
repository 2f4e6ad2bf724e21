/*
 * Checks how a byte of a string is classed under a script, as a single byte or as the first or
 * last half of a two-byte character, and how a number becomes a length-prefixed decimal string.
 */
#include "platform/testing/text_encoding.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TextEncodingScript, SingleByteScriptsHaveOnlySingleBytes) {
  const char text[] =
      "\x93\xfa"
      "a";
  for (SInt16 i = 0; i < 3; ++i) EXPECT_EQ(CharacterByteType(text, i, smRoman), smSingleByte);
}

TEST(TextEncodingScript, JapaneseLeadAndTrailBytes) {
  // Two kanji whose second bytes could themselves lead, then a single byte.
  const char text[] =
      "\x93\xfa\x96\x96"
      "a\x81";
  // The fourth byte, 0x96, could lead but is a last byte because the third already leads, so the
  // answer depends on the bytes before it. The closing 0x81 counts as a first byte though no
  // character follows.
  const SInt16 expected[] = {smFirstByte, smLastByte,   smFirstByte,
                             smLastByte,  smSingleByte, smFirstByte};
  for (SInt16 i = 0; i < 6; ++i) {
    EXPECT_EQ(CharacterByteType(text, i, smJapanese), expected[i]) << i;
  }
}

TEST(TextEncodingScript, SystemScriptFollowsTheApplicationEncoding) {
  const char text[] = "\xa4\xa4";
  EXPECT_EQ(CharacterByteType(text, 0, smSystemScript), smSingleByte);
  velto::platform::testing::SetApplicationTextEncoding(kTextEncodingMacChineseTrad);
  EXPECT_EQ(CharacterByteType(text, 0, smSystemScript), smFirstByte);
  EXPECT_EQ(CharacterByteType(text, 1, smCurrentScript), smLastByte);
  // There is no fixture here to undo the process-wide setting.
  velto::platform::testing::ResetTextEncoding();
}

TEST(TextEncodingScript, LeadByteRangesOfTheOtherScripts) {
  // 0xA0 lies just below the Korean lead bytes and 0xA1 is among them, while Traditional Chinese
  // already accepts 0xA0.
  const char korean[] = "\xa0\xa1";
  EXPECT_EQ(CharacterByteType(korean, 0, smKorean), smSingleByte);
  EXPECT_EQ(CharacterByteType(korean, 1, smKorean), smFirstByte);
  EXPECT_EQ(CharacterByteType(korean, 1, smSimpChinese), smFirstByte);
  EXPECT_EQ(CharacterByteType(korean, 0, smTradChinese), smFirstByte);
}

TEST(TextEncodingScript, NumToString) {
  struct Case {
    SInt32 number;
    std::string text;
  };
  const Case cases[] = {
      {0, "0"}, {7, "7"}, {-12, "-12"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    unsigned char out[256];
    NumToString(c.number, out);
    // The first byte holds the length and the text follows it: -12 is stored as 3, '-', '1', '2'.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text);
  }
}

}  // namespace
