// The widest vector instructions the conversions of bytes and text may use, asked of the
// processor once. Tests lower the limit to run the narrower paths on a processor that has
// the wider ones too.
#pragma once

namespace velto::ruk::gen {

enum class VectorISA {
  scalar = 0,  // no byte shuffle: SSE2 at most
  ssse3 = 1,   // 16-byte byte shuffle
  avx2 = 2,    // 32-byte vectors, and the bit count instruction that comes with them
};

// What this processor has, capped by the limit tests set.
VectorISA UsableVectorISA();
// Caps what UsableVectorISA answers; VectorISA::avx2 lifts the cap again.
void LimitVectorISAForTesting(VectorISA widest);

}  // namespace velto::ruk::gen
