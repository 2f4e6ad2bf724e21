// The widest step of UTF-8 to UTF-16 conversion: chunks of 64 bytes of one-, two- and
// three-byte characters, for processors with AVX2.
#pragma once

#include "generic/unicode/ConvertUTF.h"

#include <cstddef>

namespace velto::ruk::gen {

// The bytes of a chunk.
constexpr std::ptrdiff_t kUTF8ChunkSize = 64;

// Converts chunk after chunk while each is well-formed text of characters of one to three
// bytes (no surrogate code points) and there is room for any chunk; returns at the first chunk
// that is not, with both positions at the start of it and nothing converted from it, so that
// the narrower steps take over there. Needs the processor to have AVX2.
void WidenChunks(const UTF8*& source, const UTF8* sourceEnd, UTF16*& target, UTF16* targetEnd);

}  // namespace velto::ruk::gen
