#include "layout/dialog/string_map.h"

#include <array>

namespace velto::tolv {
namespace {

// Computed at compile time, so every map shares one table with no first-use race.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t CrcUpdate(std::uint32_t crc, const void* bytes, std::ptrdiff_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::ptrdiff_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

}  // namespace velto::tolv
