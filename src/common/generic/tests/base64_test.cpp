#include "generic/base64.h"

#include <gtest/gtest.h>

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

}  // namespace
