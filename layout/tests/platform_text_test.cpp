/*
 * Checks text conversion between UTF-8 and the application's text encoding in both directions, and
 * from CFStrings to UTF-8. The encoding and the simulated converter failures are state outside the
 * fixture, so each test sets what it needs and TearDown resets it. Only after that reset are the
 * live converters counted, and none may be left. The failure rules differ: a character the
 * encoding lacks becomes a question mark, malformed UTF-8 throws, and a conversion the platform
 * cannot do gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "generic/unicode/utf_conversion.h"
#include "layout/text/uutilities.h"
#include "platform/testing/text_encoding.h"

namespace velto::tolv {
namespace {

using platform::testing::LiveTECConverterCount;
using platform::testing::SetApplicationTextEncoding;
using platform::testing::SetCorruptConverterConversions;

class PlatformTextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::testing::ResetTextEncoding();
    EXPECT_EQ(LiveTECConverterCount(), 0u);
  }
};

// The same text twice: as UTF-8 and as the bytes it has in the given encoding.
struct TextCase {
  TextEncoding encoding;
  const char* utf8;
  const char* platform;
};

TEST_F(PlatformTextTest, ConvertsBothWaysInTheApplicationEncoding) {
  const TextCase cases[] = {
      {kTextEncodingMacRoman, "", ""},
      {kTextEncodingMacRoman, "caf\xC3\xA9 \xE2\x80\xA2", "caf\x8E \xA5"},
      {kTextEncodingISOLatin1, "caf\xC3\xA9", "caf\xE9"},
      {kTextEncodingWindowsLatin1, "\xE2\x82\xAC 5", "\x80 5"},
      {kTextEncodingMacJapanese, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
  };
  for (const TextCase& c : cases) {
    SetApplicationTextEncoding(c.encoding);
    EXPECT_EQ(UUtilities::UTF8ToPlatform(c.utf8), c.platform) << c.utf8;
    EXPECT_EQ(UUtilities::PlatformToUTF8(c.platform), c.utf8) << c.utf8;
  }
  // The last row's encoding, MacJapanese, is still set; the letter x is the same byte there, so
  // all 1000 must come back unchanged.
  const std::string longText(1000, 'x');
  EXPECT_EQ(UUtilities::UTF8ToPlatform(longText), longText);
  EXPECT_EQ(UUtilities::PlatformToUTF8(longText), longText);
}

// One question mark stands for a whole character, not for each byte: the four-byte emoji gives
// just one. Only this direction is tested, since a question mark cannot be turned back.
TEST_F(PlatformTextTest, CharactersTheEncodingCannotHoldBecomeQuestionMarks) {
  const TextCase cases[] = {
      {kTextEncodingMacRoman,
       "a\xE4\xB8\x80"
       "b",
       "a?b"},
      {kTextEncodingMacRoman, "\xF0\x9F\x98\x80 smile \xF0\x9F\x98\x80", "? smile ?"},
      {kTextEncodingMacRoman, "\xED\xA0\x80x", "?x"},  // a lone surrogate
      {kTextEncodingISOLatin1, "\xE2\x82\xAC\xE2\x82\xAC", "??"},
  };
  for (const TextCase& c : cases) {
    SetApplicationTextEncoding(c.encoding);
    EXPECT_EQ(UUtilities::UTF8ToPlatform(c.utf8), c.platform) << c.utf8;
  }
}

TEST_F(PlatformTextTest, BadInputGivesNothingOrTheUnicodeError) {
  SetApplicationTextEncoding(kTextEncodingMacJapanese);
  // The good letters before the bad byte are dropped as well; no partial text is returned.
  EXPECT_EQ(UUtilities::PlatformToUTF8("ok\x81"), "");  // a lead byte without its pair
  EXPECT_THROW(UUtilities::UTF8ToPlatform("bad \xFF"), ruk::gen::illegal_utf_sequence);
  // An encoding the platform cannot convert at all.
  SetApplicationTextEncoding(0x7777);
  EXPECT_EQ(UUtilities::PlatformToUTF8("text"), "");
  EXPECT_EQ(UUtilities::UTF8ToPlatform("text"), "");
}

// The number set is how many of the next conversions report a corrupt converter. A call tries
// once, then once more with a new converter, so a single failure stays hidden from the caller.
TEST_F(PlatformTextTest, ACorruptConverterIsReplacedOnceOnly) {
  SetCorruptConverterConversions(1);
  EXPECT_EQ(UUtilities::PlatformToUTF8("caf\x8E"), "caf\xC3\xA9");
  SetCorruptConverterConversions(1);
  EXPECT_EQ(UUtilities::UTF8ToPlatform("caf\xC3\xA9"), "caf\x8E");

  // A converter that stays corrupt ends the call instead of being replaced again and again.
  SetCorruptConverterConversions(3);
  // This call uses up two of the three failures and gives up; the next meets the third and
  // succeeds on its second try.
  EXPECT_EQ(UUtilities::PlatformToUTF8("abc"), "");
  EXPECT_EQ(UUtilities::UTF8ToPlatform("abc"), "abc");  // the third answer was the last
  SetCorruptConverterConversions(2);
  // Both failures fall in this one call, which leaves the converter in the next line working.
  EXPECT_EQ(UUtilities::UTF8ToPlatform("abc"), "");
  EXPECT_EQ(UUtilities::PlatformToUTF8("abc"), "abc");
}

TEST_F(PlatformTextTest, CFStringsComeOutAsUTF8UpToTheirFirstNul) {
  const UniChar withNul[] = {'a', 0x00E9, 0, 'z'};
  CFStringRef string = CFStringCreateWithCharacters(nullptr, withNul, 4);
  std::string out = "old";
  MacCFStringToUTF8(string, out);
  EXPECT_EQ(out, "a\xC3\xA9");
  CFRelease(string);

  const UniChar lone[] = {0xD800, 'x'};
  string = CFStringCreateWithCharacters(nullptr, lone, 2);
  MacCFStringToUTF8(string, out);
  // The unpaired surrogate is written as three bytes of its own, not replaced, and the text after
  // it is kept.
  EXPECT_EQ(out, "\xED\xA0\x80x");
  CFRelease(string);

  // The string still holds the previous result, so an empty source has to clear it. CFSTR makes a
  // constant, which needs no release.
  MacCFStringToUTF8(CFSTR(""), out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace velto::tolv
