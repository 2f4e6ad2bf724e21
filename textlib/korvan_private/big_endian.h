// Big-endian numbers and UTF-16 units of the binary dictionary form, on any host.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>

namespace korvan_private {

// Reads four bytes without a bounds check, so the caller must have made sure of them. Widening
// each byte before its shift matters, because a byte promoted to a 32-bit int cannot hold 0x80
// shifted by 24. The bytes 00 00 03 FD give 1021.
inline std::uint32_t ReadBigEndian32(const unsigned char* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
         std::uint32_t{at[3]};
}

inline std::uint16_t ReadBigEndian16(const unsigned char* at) {
  return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

inline void WriteBigEndian32(std::ostream& out, std::uint32_t value) {
  // Each cast keeps the low 8 bits, so 1021 goes out as 00 00 03 FD whatever the host's byte
  // order.
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.write(bytes, sizeof bytes);
}

inline void WriteBigEndian16(std::ostream& out, std::uint16_t value) {
  const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
  out.write(bytes, sizeof bytes);
}

inline void WriteZeros(std::ostream& out, std::uint64_t count) {
  static const char zeros[4096] = {};
  // Testing the stream as well ends the loop at the first failed write. 5000 zeros go out as 4096
  // and then 904.
  while (count > 0 && out) {
    const std::uint64_t chunk = count < sizeof zeros ? count : sizeof zeros;
    out.write(zeros, static_cast<std::streamsize>(chunk));
    count -= chunk;
  }
}

// Native-order units from big-endian bytes; `count` units are read from 2 * count bytes.
inline void BigEndianToUnits(const unsigned char* from, unsigned long count, unsigned short* to) {
  for (unsigned long i = 0; i < count; ++i) {
    to[i] = static_cast<unsigned short>((from[2 * i] << 8) | from[2 * i + 1]);
  }
}

}  // namespace korvan_private
