// The XML document's encodings: base64, UTF-8 to and from UTF-16, and the locale encoding.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "generic/markup_stl.h"

namespace {

using M = CMarkupSTL;

// Pins down the static conversion functions of CMarkupSTL with literal inputs and outputs. Encode
// and Decode wrap the base64 calls so that tests can compare strings, and To16 does the same for
// UTF-8 to UTF-16, running the conversion once to measure and once to write. The locale tests
// depend on the character type setting of the whole process, so their fixture saves it before a
// test and puts it back afterwards.
std::string Encode(const std::string& bytes) {
  return M::EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()));
}

// The buffer must have room for all decoded bytes: DecodeBase64 answers 0 when it does not, and
// the result is then an empty string, the same as for input without data.
std::string Decode(const std::string& text, int nBuffer = 256) {
  std::vector<unsigned char> buffer(static_cast<std::size_t>(nBuffer));
  const int n = M::DecodeBase64(text, buffer.data(), nBuffer);
  return std::string(buffer.begin(), buffer.begin() + n);
}

// The text opens with a line break. At the end another follows only after a padded group or a full
// line, so abc ends without one and ab ends with one.
TEST(XmlBase64, EncodingLines) {
  EXPECT_EQ(Encode(""), "\r\n");
  EXPECT_EQ(Encode("abc"), "\r\nYWJj");
  EXPECT_EQ(Encode("ab"), "\r\nYWI=\r\n");
  EXPECT_EQ(Encode("a"), "\r\nYQ==\r\n");
  // 48 bytes fill exactly one line, which ends with a line break.
  std::string line;
  for (int i = 0; i < 16; ++i) line += "QUFB";
  EXPECT_EQ(Encode(std::string(48, 'A')), "\r\n" + line + "\r\n");
  EXPECT_EQ(Encode(std::string(51, 'A')), "\r\n" + line + "\r\nQUFB");
}

TEST(XmlBase64, LineBreakEvery64Characters) {
  const std::string bytes(100, 'A');
  const std::string text = Encode(bytes);
  std::string lines;
  for (int i = 0; i < 16; ++i) lines += "QUFB";
  // 100 bytes: two full lines of 48 bytes, then a final group of 4 bytes.
  EXPECT_EQ(text, "\r\n" + lines + "\r\n" + lines + "\r\nQUFBQQ==\r\n");
  EXPECT_EQ(Decode(text), bytes);
}

TEST(XmlBase64, Decoding) {
  unsigned char buffer[2];
  EXPECT_EQ(M::DecodeBase64("YWJj", buffer, 2), 0);
  // Without a buffer the call answers with a size to reserve. It is an upper estimate: 6 for a
  // group that decodes to 3 bytes, which fit a buffer of 3 in the next check.
  EXPECT_EQ(M::DecodeBase64("YWJj", nullptr, 0), 6);
  EXPECT_EQ(Decode("YWJj", 3), "abc");
  EXPECT_EQ(Decode(" Y W\tJ\fj\v\r\n"), "abc");
  // Fill characters count per group: a padded group in the middle loses nothing after it.
  EXPECT_EQ(Decode("YQ==YWJj"), "aabc");
  EXPECT_EQ(Decode("YWI=\r\nYWJj"), "ababc");
  EXPECT_EQ(Decode("YWJjYQ"), "abc");  // an incomplete trailing group is ignored
  EXPECT_EQ(Decode("===="), "");
}

TEST(XmlBase64, DecodingNeverWritesPastTheBuffer) {
  std::vector<unsigned char> buffer(8, 0xEE);
  // Three groups need 9 bytes; only 5 are offered, the rest is a guard.
  EXPECT_EQ(M::DecodeBase64("YWJjYWJjYWJj", buffer.data(), 5), 0);
  // The check starts behind the five bytes offered. What the refused call did to those five is
  // left open.
  for (std::size_t i = 5; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

TEST(XmlBase64, RoundTripOfRandomBytes) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Steps of 7 reach lengths with each remainder by 3, for example 0, 7 and 14, so groups with no,
  // two and one fill characters all occur.
  for (int nLen = 0; nLen < 200; nLen += 7) {
    std::string bytes;
    for (int i = 0; i < nLen; ++i) bytes += static_cast<char>(rng() & 0xFF);
    EXPECT_EQ(Decode(Encode(bytes), 512), bytes) << nLen;
  }
}

std::vector<unsigned short> To16(const std::string& utf8) {
  // A null target only counts the units. The vector is sized from that count, so the second call
  // must produce the same number or it would write past the end.
  const int n = M::UTF8To16(nullptr, utf8.c_str(), static_cast<int>(utf8.size()));
  std::vector<unsigned short> units(static_cast<std::size_t>(n));
  EXPECT_EQ(M::UTF8To16(units.data(), utf8.c_str(), static_cast<int>(utf8.size())), n);
  return units;
}

TEST(XmlUtf, Utf8To16) {
  using U = std::vector<unsigned short>;
  // A malformed sequence gives one question mark, not one for each byte. A byte that cannot
  // continue a sequence is read again as a new start, so C3 C3 A9 gives a question mark and then
  // E9. U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give
  // D83D and DE00. The literal with C3 and A is split because A would otherwise count as another
  // hex digit.
  const struct {
    const char* szName;
    std::string utf8;
    U units;
  } kCases[] = {
      {"ascii", "Ab", {'A', 'b'}},
      {"two three four", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0xD83D, 0xDE00}},
      {"encoded NUL", "\xC0\x80x", {'?', 'x'}},
      {"overlong slash", "\xC0\xAF", {'?'}},
      {"overlong three", "\xE0\x80\x80", {'?'}},
      {"overlong four", "\xF0\x80\x80\x80", {'?'}},
      {"surrogate", "\xED\xA0\x80", {'?'}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {'?'}},
      {"stray continuation", "\x80z", {'?', 'z'}},
      {"invalid lead", "\xFFz", {'?', 'z'}},
      {"missing continuation",
       "\xC3"
       "A",
       {'?', 'A'}},
      {"truncated at the end", "a\xE2\x82", {'a', '?'}},
      {"lead as continuation", "\xC3\xC3\xA9", {'?', 0xE9}},
      {"NUL stops and counts", std::string("a\0b", 3), {'a', 0}},
  };
  for (const auto& c : kCases) EXPECT_EQ(To16(c.utf8), c.units) << c.szName;
}

TEST(XmlUtf, Utf16To8) {
  // DC00 has no high half before it, the first D800 is followed by b and the second by the end, so
  // each becomes the three bytes EF BF BD. The sum is 1 + 2 + 4 + 3 + 3 + 1 + 3 = 17 bytes,
  // without a terminator.
  const unsigned short kUnits[] = {'a', 0xE9, 0xD83D, 0xDE00, 0xDC00, 0xD800, 'b', 0xD800, 0};
  const std::string expected =
      "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD"
      "b\xEF\xBF\xBD";
  EXPECT_EQ(M::UTF16To8(nullptr, kUnits, 0), static_cast<int>(expected.size()));
  char buffer[64];
  EXPECT_EQ(M::UTF16To8(buffer, kUnits, sizeof buffer), static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
  // A character that does not fit is not split; the terminator goes in when there is room.
  std::memset(buffer, 'Z', sizeof buffer);
  // The first two characters take 3 bytes and the next needs 4, which would make 7 with only 5
  // allowed. The Z filling shows that the zero at index 3 was really written.
  EXPECT_EQ(M::UTF16To8(buffer, kUnits, 5), 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\xC3\xA9\0", 4));
  EXPECT_EQ(M::UTF16To8(buffer, kUnits, 3), 3);
  EXPECT_EQ(buffer[3], '\0');
}

class XmlLocale : public ::testing::Test {
 protected:
  // A null name only asks for the current setting. The answer is copied because a later setlocale
  // call may overwrite the string it points to.
  void SetUp() override { m_saved = std::setlocale(LC_CTYPE, nullptr); }
  // Runs after a failed or skipped test as well, so the changed locale does not leak into other
  // tests of the process.
  void TearDown() override { std::setlocale(LC_CTYPE, m_saved.c_str()); }
  std::string m_saved;
};

TEST_F(XmlLocale, Utf8Locale) {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale";
  const char* szText = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(M::UTF8ToA(szText), szText);
  EXPECT_EQ(M::AToUTF8(szText), szText);
  // Bytes that are no character of the locale become '?', the rest stays.
  EXPECT_EQ(M::AToUTF8("a\xFF"
                       "b"),
            "a?b");
  EXPECT_EQ(M::UTF8ToA("a\xC0\x80"
                       "b"),
            "a?b");
}

TEST_F(XmlLocale, AsciiLocaleReplacesWhatItCannotRepresent) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
  // The two bytes of one character become a single question mark, so replacement goes by character
  // and not by byte.
  EXPECT_EQ(M::UTF8ToA("x\xC3\xA9y"), "x?y");
  EXPECT_EQ(M::UTF8ToA(nullptr), "");
  EXPECT_EQ(M::AToUTF8(nullptr), "");
  EXPECT_EQ(M::AToUTF8("plain"), "plain");
}

}  // namespace
