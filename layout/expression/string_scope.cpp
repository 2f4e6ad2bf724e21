#include "layout/expression/string_scope.h"

#include <cstring>
#include <new>

namespace velto::tolv {

char* CStringScope::AddString(char const* text, uint32_t length) {
  // Computed in 64 bits so a length near the top of the range cannot wrap to a tiny block.
  const uint64_t needed = static_cast<uint64_t>(length) + 1;
  if (needed > fLeft) {
    if (needed > UINT32_MAX) throw std::bad_alloc();
    const uint32_t size = VROMax(kBlockSize, static_cast<uint32_t>(needed));
    linear_array<char, deallocate_array<char*>> block(new char[size]);
    char* start = block.get();
    fBlocks.push_back(block);
    fWrite = start;
    fLeft = size;
  }
  char* copy = fWrite;
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  fWrite += needed;
  fLeft -= static_cast<uint32_t>(needed);
  return copy;
}

}  // namespace velto::tolv
