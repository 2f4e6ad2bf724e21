#include "generic/base64.h"

#include "generic/vector_isa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Encode(const std::string& bytes) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned int>(bytes.size()));
}

TEST(Base64Encode, PaddingByFinalGroup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {std::string("\xfb\xff", 2), "+/8="},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
  EXPECT_EQ(base64_encode(nullptr, 5), "");
}

TEST(Base64Decode, StopsAtTheFirstUnusableCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zm8=", "fo"},            // padded 2-byte group
      {"Zm8", "fo"},             // the same without the padding
      {"Zg", "f"},               // two characters give one byte
      {"Z", ""},                 // a single final character gives nothing
      {"Zm9v!Zm9v", "foo"},      // only the first group before the exclamation mark
      {"Zm9vYg==Zm9v", "foob"},  // nothing after the padding
      {"Zm 9v", "f"},            // a blank stops too
      {"Zm9\nv", "fo"},          // and so does a line break
      {"=Zm9v", ""},
      {"Zm9v\xC3\xA9", "foo"},  // bytes above 0x7F are no alphabet characters
      {"", ""},
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
}

TEST(Base64, RoundTripOfEveryByteAndLength) {
  std::string bytes;
  for (int i = 0; i < 256 * 3 + 2; ++i) bytes.push_back(static_cast<char>((i * 7) & 0xFF));
  for (std::size_t length = 0; length < 70; ++length) {
    std::string part = bytes.substr(0, length);
    EXPECT_EQ(base64_decode(Encode(part)), part) << length;
  }
  EXPECT_EQ(base64_decode(Encode(bytes)), bytes);
}

// The vector steps of every width give what the table-driven loops give, for every length
// around their block sizes and with an unusable character at every position.
class Base64Widths : public testing::TestWithParam<velto::ruk::gen::VectorISA> {
 protected:
  void TearDown() override { LimitVectorISAForTesting(velto::ruk::gen::VectorISA::avx2); }
};

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Characters of every kind a decoder's ranges must tell apart: the edges of each range of
// the alphabet and the bytes just outside them.
constexpr unsigned char kUnusable[] = {0x00,    0x09, '\n',    ' ',  '!',  '*',     ',',
                                       '-',     '.',  '9' + 1, '=',  '@',  'Z' + 1, '`',
                                       'z' + 1, 0x7F, 0x80,    0xAB, 0xC1, 0xFF};

TEST_P(Base64Widths, AgreeWithTheTableDrivenLoops) {
  using velto::ruk::gen::LimitVectorISAForTesting;
  using velto::ruk::gen::VectorISA;
  for (std::size_t length = 0; length < 200; ++length) {
    const std::string bytes = RandomBytes(length, static_cast<std::uint32_t>(length) + 7);
    LimitVectorISAForTesting(VectorISA::scalar);
    const std::string expected = Encode(bytes);
    LimitVectorISAForTesting(GetParam());
    const std::string text = Encode(bytes);
    ASSERT_EQ(text, expected) << length;
    ASSERT_EQ(base64_decode(text), bytes) << length;
  }
  const std::string text = Encode(RandomBytes(150, 3));
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (unsigned char bad : kUnusable) {
      std::string broken = text;
      broken[at] = static_cast<char>(bad);
      LimitVectorISAForTesting(VectorISA::scalar);
      const std::string expected = base64_decode(broken);
      LimitVectorISAForTesting(GetParam());
      ASSERT_EQ(base64_decode(broken), expected) << "at " << at << " byte " << int{bad};
      ASSERT_EQ(expected.size(), at / 4 * 3 + (at % 4 == 0 ? 0 : at % 4 - 1)) << int{bad};
    }
  }
}

TEST_P(Base64Widths, EveryCharacterOfTheAlphabetInEveryPlace) {
  using velto::ruk::gen::LimitVectorISAForTesting;
  LimitVectorISAForTesting(GetParam());
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 64 characters, rotated, decode to the same 48 bytes as one by one through the table.
  for (std::size_t shift = 0; shift < 64; ++shift) {
    const std::string text = alphabet.substr(shift) + alphabet.substr(0, shift) + alphabet;
    const std::string bytes = base64_decode(text);
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(Encode(bytes), text) << shift;
  }
  // Every byte value in every place of a group.
  std::string bytes;
  for (int i = 0; i < 256 * 3; ++i)
    bytes.push_back(static_cast<char>((i / 3 + 85 * (i % 3)) & 0xFF));
  EXPECT_EQ(base64_decode(Encode(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(, Base64Widths,
                         testing::Values(velto::ruk::gen::VectorISA::ssse3,
                                         velto::ruk::gen::VectorISA::avx2),
                         [](const testing::TestParamInfo<velto::ruk::gen::VectorISA>& width) {
                           return width.param == velto::ruk::gen::VectorISA::avx2 ? "AVX2"
                                                                                  : "SSSE3";
                         });

}  // namespace
