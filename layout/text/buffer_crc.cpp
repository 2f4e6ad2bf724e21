/*
 * Computes a reflected CRC-32 one byte at a time, from a 256-entry table that is built at compile
 * time and so is ready before any start-up code runs.
 */
#include "layout/text/uutilities.h"

namespace velto::tolv {

namespace {

constexpr std::array<uint32_t, 256> MakeCRCTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

constinit const std::array<uint32_t, 256> UUtilities::sCRCTable = MakeCRCTable();

uint32_t UUtilities::CalculateBufferCRC(unsigned long length, const unsigned char* data) {
  uint32_t value = 0xFFFFFFFFu;
  if (data == nullptr) return value;
  for (unsigned long i = 0; i < length; ++i) {
    value = (value >> 8) ^ sCRCTable[(value ^ data[i]) & 0xFF];
  }
  // The register is returned without a final inversion, so null or empty data gives 0xFFFFFFFF.
  return value;
}

}  // namespace velto::tolv
