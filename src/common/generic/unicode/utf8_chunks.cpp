#include "generic/unicode/utf8_chunks.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace velto::ruk::gen {
namespace {

// A chunk is checked whole, then converted in steps of 16 bytes read, 12 bytes looked at:
// where its characters end tells which bytes go to which unit. Steps start in the first 48
// bytes, so that all they read lies in the chunk; the next chunk starts where they stopped.
constexpr std::ptrdiff_t kChunk = 64;
constexpr unsigned kLastStepStart = 48;
constexpr unsigned kASCIIStep = 16;
// One unit per byte at most, and the last step stores up to 16 units.
constexpr std::ptrdiff_t kChunkRoom = kChunk + 16;

constexpr unsigned kWindow = 12;
// Six characters of one or two bytes, each into a 16-bit lane (one pattern per choice of
// lengths), or else four of one to three bytes, each into a 32-bit lane.
constexpr unsigned kShortCharacters = 6;
constexpr unsigned kShortPatterns = 1u << kShortCharacters;
constexpr unsigned kLongCharacters = 4;
constexpr unsigned kLongPatterns = 3 * 3 * 3 * 3;
constexpr std::uint8_t kZeroByte = 0x80;

struct StepTable {
  // By the 12 bits of "a character ends here", the pattern and the bytes it takes.
  std::uint8_t pattern[1u << kWindow];
  std::uint8_t consumed[1u << kWindow];
  // By pattern, the byte shuffle that puts each character's bytes in its lane, last byte
  // first.
  alignas(16) std::uint8_t shuffle[kShortPatterns + kLongPatterns][16];
};

constexpr StepTable MakeStepTable() {
  StepTable table{};
  for (unsigned p = 0; p < kShortPatterns; ++p) {
    for (unsigned j = 0; j < 16; ++j) table.shuffle[p][j] = kZeroByte;
    unsigned at = 0;
    for (unsigned k = 0; k < kShortCharacters; ++k) {
      const unsigned length = 1 + ((p >> k) & 1u);
      const unsigned last = at + length - 1;
      table.shuffle[p][2 * k] = static_cast<std::uint8_t>(last);
      if (length == 2) table.shuffle[p][2 * k + 1] = static_cast<std::uint8_t>(last - 1);
      at += length;
    }
  }
  for (unsigned p = 0; p < kLongPatterns; ++p) {
    auto& shuffle = table.shuffle[kShortPatterns + p];
    for (unsigned j = 0; j < 16; ++j) shuffle[j] = kZeroByte;
    unsigned digits = p;
    unsigned at = 0;
    for (unsigned k = 0; k < kLongCharacters; ++k) {
      const unsigned length = 1 + digits % 3;
      digits /= 3;
      const unsigned last = at + length - 1;
      for (unsigned b = 0; b < length; ++b)
        shuffle[4 * k + b] = static_cast<std::uint8_t>(last - b);
      at += length;
    }
  }
  for (unsigned ends = 0; ends < (1u << kWindow); ++ends) {
    unsigned lengths[kWindow] = {};
    unsigned count = 0;
    unsigned start = 0;
    for (unsigned i = 0; i < kWindow; ++i) {
      if (((ends >> i) & 1u) == 0) continue;
      lengths[count++] = i + 1 - start;
      start = i + 1;
    }
    bool shortOnes = count >= kShortCharacters;
    unsigned pattern = 0;
    unsigned consumed = 0;
    for (unsigned k = 0; shortOnes && k < kShortCharacters; ++k) {
      shortOnes = lengths[k] <= 2;
      pattern |= (lengths[k] - 1) << k;
      consumed += lengths[k];
    }
    if (!shortOnes) {
      // Well-formed text of characters up to three bytes always has four in 12 bytes; other
      // windows never occur and take nothing.
      pattern = kShortPatterns;
      consumed = 0;
      unsigned weight = 1;
      for (unsigned k = 0; k < kLongCharacters && count >= kLongCharacters; ++k) {
        if (lengths[k] > 3) {
          consumed = 0;
          break;
        }
        pattern += (lengths[k] - 1) * weight;
        weight *= 3;
        consumed += lengths[k];
      }
    }
    table.pattern[ends] = static_cast<std::uint8_t>(pattern);
    table.consumed[ends] = static_cast<std::uint8_t>(consumed);
  }
  return table;
}

constexpr StepTable kSteps = MakeStepTable();

// A bit per byte of the chunk, from the top bit of each byte of its two halves.
__attribute__((target("avx2"))) inline std::uint64_t BitsOf(__m256i low, __m256i high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32);
}

__attribute__((target("avx2"))) inline void WidenASCII16(const UTF8* source, UTF16* target) {
  _mm256_storeu_si256(
      reinterpret_cast<__m256i*>(target),
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source))));
}

// Whether the chunk holds only well-formed characters of one to three bytes, none of them a
// surrogate code point; high, cont and ends describe it for the steps.
struct ChunkBits {
  std::uint64_t high;  // bytes from 0x80
  std::uint64_t ends;  // a character ends at this byte
};

__attribute__((target("avx2"))) inline std::uint64_t Above(__m256i a, __m256i b, char limit) {
  const __m256i l = _mm256_set1_epi8(limit);
  return BitsOf(_mm256_cmpgt_epi8(a, l), _mm256_cmpgt_epi8(b, l));
}

__attribute__((target("avx2"))) inline std::uint64_t Equal(__m256i a, __m256i b,
                                                           unsigned char value) {
  const __m256i v = _mm256_set1_epi8(static_cast<char>(value));
  return BitsOf(_mm256_cmpeq_epi8(a, v), _mm256_cmpeq_epi8(b, v));
}

__attribute__((target("avx2"))) inline bool CheckChunk(__m256i a, __m256i b, ChunkBits& bits) {
  // As signed bytes, continuation bytes are -128..-65, leads of two bytes from 0xC2 -62..-33,
  // of three bytes -32..-17.
  const std::uint64_t high = bits.high;
  const std::uint64_t fromC0 = high & Above(a, b, -65);
  const std::uint64_t leads = high & Above(a, b, -63);
  const std::uint64_t leads3 = high & Above(a, b, -33);
  const std::uint64_t fromF0 = high & Above(a, b, -17);
  // 0xC0, 0xC1 (always overlong) and leads of four bytes or more are for the narrower steps.
  if (((fromC0 & ~leads) | fromF0) != 0) return false;
  const std::uint64_t cont = high & ~fromC0;
  // Every lead is followed by its continuation bytes and every continuation byte belongs to a
  // lead before it. The steps convert no character that reaches past the chunk, so a last
  // lead is left for the next chunk to judge.
  if (((leads << 1) | (leads3 << 2)) != cont) return false;
  // After 0xE0 a second byte below 0xA0 is overlong; after 0xED one from 0xA0 a surrogate.
  const std::uint64_t fromA0 = high & Above(a, b, -97);
  const std::uint64_t e0 = Equal(a, b, 0xE0);
  const std::uint64_t ed = Equal(a, b, 0xED);
  if (((e0 << 1) & cont & ~fromA0) | ((ed << 1) & fromA0)) return false;
  bits.ends = ~(cont >> 1);
  return true;
}

}  // namespace

__attribute__((target("avx2"))) void WidenChunks(const UTF8*& sourceAt, const UTF8* sourceEnd,
                                                 UTF16*& targetAt, UTF16* targetEnd) {
  // Local positions, which the units written cannot be taken to alias.
  const UTF8* source = sourceAt;
  UTF16* target = targetAt;
  const __m128i low7 = _mm_set1_epi16(0x7F);
  const __m128i shortHigh = _mm_set1_epi16(0x1F << 6);
  const __m128i low7of32 = _mm_set1_epi32(0x7F);
  const __m128i middle = _mm_set1_epi32(0x3F << 6);
  const __m128i top = _mm_set1_epi32(0x0F << 12);
  const __m128i lowHalves = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  while (sourceEnd - source >= kChunk && targetEnd - target >= kChunkRoom) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 32));
    ChunkBits bits{BitsOf(a, b), 0};
    if (bits.high == 0) {
      for (unsigned at = 0; at < kChunk; at += kASCIIStep) WidenASCII16(source + at, target + at);
      source += kChunk;
      target += kChunk;
      continue;
    }
    if (!CheckChunk(a, b, bits)) break;
    unsigned at = 0;
    while (at <= kLastStepStart) {
      if (((bits.high >> at) & 0xFFFF) == 0) {
        WidenASCII16(source + at, target);
        at += kASCIIStep;
        target += kASCIIStep;
        continue;
      }
      const unsigned window = static_cast<unsigned>(bits.ends >> at) & ((1u << kWindow) - 1);
      const unsigned pattern = kSteps.pattern[window];
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
      const __m128i lanes = _mm_shuffle_epi8(
          bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kSteps.shuffle[pattern])));
      if (pattern < kShortPatterns) {
        // Last byte, then lead: the low 7 bits of the one (a continuation byte has its 7th
        // bit clear) and the low 5 of the other.
        const __m128i units = _mm_or_si128(_mm_and_si128(lanes, low7),
                                           _mm_and_si128(_mm_srli_epi16(lanes, 2), shortHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), units);
        target += kShortCharacters;
      } else {
        // Last, middle, lead: a lead of two bytes in the middle place has its 6th bit clear.
        const __m128i values =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(lanes, low7of32),
                                      _mm_and_si128(_mm_srli_epi32(lanes, 2), middle)),
                         _mm_and_si128(_mm_srli_epi32(lanes, 4), top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_shuffle_epi8(values, lowHalves));
        target += kLongCharacters;
      }
      at += kSteps.consumed[window];
    }
    source += at;
  }
  sourceAt = source;
  targetAt = target;
}

}  // namespace velto::ruk::gen

#else

namespace velto::ruk::gen {

void WidenChunks(const UTF8*&, const UTF8*, UTF16*&, UTF16*) {}

}  // namespace velto::ruk::gen

#endif
