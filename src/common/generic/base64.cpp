#include "generic/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12-bit value, so a group of 3 bytes takes two lookups.
struct PairTable {
  std::array<char, 2 * 4096> pairs{};
  constexpr PairTable() {
    for (int i = 0; i < 4096; ++i) {
      pairs[2 * i] = kAlphabet[i >> 6];
      pairs[2 * i + 1] = kAlphabet[i & 63];
    }
  }
};
constexpr PairTable kPairs;

// The 6-bit value of each character, placed at its position in a 24-bit group; characters
// outside the alphabet carry a bit above the group so four lookups test validity at once.
constexpr std::uint32_t kInvalid = 0x01000000u;
struct DecodeTables {
  std::array<std::array<std::uint32_t, 256>, 4> shifted{};
  constexpr DecodeTables() {
    for (auto& table : shifted) table.fill(kInvalid);
    for (int v = 0; v < 64; ++v) {
      auto c = static_cast<unsigned char>(kAlphabet[v]);
      for (int position = 0; position < 4; ++position) {
        shifted[position][c] = static_cast<std::uint32_t>(v) << (18 - 6 * position);
      }
    }
  }
};
constexpr DecodeTables kDecode;

void PutPair(char* out, std::uint32_t twelveBits) {
  std::memcpy(out, &kPairs.pairs[2 * twelveBits], 2);
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
  if (bytes == nullptr || length == 0) return std::string();
  std::string text(4 * ((static_cast<std::size_t>(length) + 2) / 3), '\0');
  char* out = text.data();
  const unsigned char* in = bytes;
  const unsigned char* end = bytes + length;
  while (end - in >= 3) {
    std::uint32_t group = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    PutPair(out, group >> 12);
    PutPair(out + 2, group & 0xFFF);
    in += 3;
    out += 4;
  }
  if (end - in == 2) {
    std::uint32_t group = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8);
    PutPair(out, group >> 12);
    out[2] = kAlphabet[(group >> 6) & 63];
    out[3] = '=';
  } else if (end - in == 1) {
    PutPair(out, std::uint32_t{in[0]} << 4);
    out[2] = '=';
    out[3] = '=';
  }
  return text;
}

std::string base64_decode(const std::string& text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::string bytes((size / 4) * 3 + 3, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  const auto& d = kDecode.shifted;

  std::size_t i = 0;
  while (size - i >= 4) {
    std::uint32_t group = d[0][in[i]] | d[1][in[i + 1]] | d[2][in[i + 2]] | d[3][in[i + 3]];
    if (group & kInvalid) break;
    out[0] = static_cast<unsigned char>(group >> 16);
    out[1] = static_cast<unsigned char>(group >> 8);
    out[2] = static_cast<unsigned char>(group);
    out += 3;
    i += 4;
  }
  // The last, incomplete or stopped group: the characters before the first unusable one.
  std::uint32_t group = 0;
  int count = 0;
  while (i < size && count < 4) {
    std::uint32_t value = d[count][in[i]];
    if (value & kInvalid) break;
    group |= value;
    ++count;
    ++i;
  }
  if (count >= 2) *out++ = static_cast<unsigned char>(group >> 16);
  if (count >= 3) *out++ = static_cast<unsigned char>(group >> 8);
  bytes.resize(static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(bytes.data())));
  return bytes;
}
