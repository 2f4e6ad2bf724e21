#include "generic/unicode/utf8_chunks.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace velto::ruk::gen {
namespace {

// A chunk is checked whole, then converted in a fixed number of steps, each of which looks at
// 12 bytes (where the characters in them end tells which bytes go to which unit), reads 16 and
// takes at most 12; the next chunk starts where they stopped. A count of steps that does not
// depend on the text keeps the loop free of branches that would often be mispredicted.
constexpr std::ptrdiff_t kChunk = kUTF8ChunkSize;
constexpr unsigned kWindow = 12;
constexpr unsigned kStepRead = 16;
constexpr unsigned kStepsPerRun = 3;
constexpr unsigned kSplitFrom = 22;
static_assert(kSplitFrom + 2 + (kStepsPerRun - 1) * kWindow + kStepRead <= kChunk,
              "every step reads and looks inside the chunk");
// One unit per byte at most, and the last step stores up to 16 units.
constexpr std::ptrdiff_t kChunkRoom = kChunk + 16;

// Six characters of one or two bytes, each into a 16-bit lane (one pattern per choice of
// lengths), or else four of one to three bytes, each into a 32-bit lane.
constexpr unsigned kShortCharacters = 6;
constexpr unsigned kShortPatterns = 1u << kShortCharacters;
constexpr unsigned kLongCharacters = 4;
// Long patterns of fewer characters end a run of steps that stops at a given byte: by count,
// where the patterns of that many characters begin among the long ones.
constexpr unsigned kLongPatternsOf[kLongCharacters + 2] = {
    0, 1, 1 + 3, 1 + 3 + 9, 1 + 3 + 9 + 27, 1 + 3 + 9 + 27 + 81};
constexpr unsigned kLongPatterns = kLongPatternsOf[kLongCharacters + 1];
constexpr std::uint8_t kZeroByte = 0x80;

struct Pattern {
  // The byte shuffle that puts each character's bytes in its lane, last byte first.
  std::uint8_t shuffle[16];
  // All ones for the short reading, zeros for the long one.
  std::uint8_t isShort[16];
};

struct StepTable {
  // By the 12 bits of "a character ends here": where its pattern is in patterns (in bytes),
  // then the bytes it takes and the units it writes, a byte each.
  std::uint32_t step[1u << kWindow];
  alignas(32) Pattern patterns[kShortPatterns + kLongPatterns];
};

constexpr StepTable MakeStepTable() {
  StepTable table{};
  for (unsigned p = 0; p < kShortPatterns; ++p) {
    auto& shuffle = table.patterns[p].shuffle;
    for (unsigned j = 0; j < 16; ++j) {
      shuffle[j] = kZeroByte;
      table.patterns[p].isShort[j] = 0xFF;
    }
    unsigned at = 0;
    for (unsigned k = 0; k < kShortCharacters; ++k) {
      const unsigned length = 1 + ((p >> k) & 1u);
      const unsigned last = at + length - 1;
      shuffle[2 * k] = static_cast<std::uint8_t>(last);
      if (length == 2) shuffle[2 * k + 1] = static_cast<std::uint8_t>(last - 1);
      at += length;
    }
  }
  for (unsigned count = 0; count <= kLongCharacters; ++count) {
    for (unsigned p = kLongPatternsOf[count]; p < kLongPatternsOf[count + 1]; ++p) {
      auto& shuffle = table.patterns[kShortPatterns + p].shuffle;
      for (unsigned j = 0; j < 16; ++j) shuffle[j] = kZeroByte;
      unsigned digits = p - kLongPatternsOf[count];
      unsigned at = 0;
      for (unsigned k = 0; k < count; ++k) {
        const unsigned length = 1 + digits % 3;
        digits /= 3;
        const unsigned last = at + length - 1;
        for (unsigned b = 0; b < length; ++b)
          shuffle[4 * k + b] = static_cast<std::uint8_t>(last - b);
        at += length;
      }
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
    unsigned units = kShortCharacters;
    if (!shortOnes) {
      // Well-formed text of characters up to three bytes has four in 12 bytes, unless the run
      // of steps stops before; other windows never occur and take nothing.
      units = count < kLongCharacters ? count : kLongCharacters;
      pattern = kShortPatterns + kLongPatternsOf[units];
      consumed = 0;
      unsigned weight = 1;
      for (unsigned k = 0; k < units; ++k) {
        if (lengths[k] > 3) {
          pattern = kShortPatterns;
          consumed = 0;
          units = 0;
          break;
        }
        pattern += (lengths[k] - 1) * weight;
        weight *= 3;
        consumed += lengths[k];
      }
    }
    table.step[ends] =
        pattern * static_cast<unsigned>(sizeof(Pattern)) | consumed << 16 | units << 24;
  }
  return table;
}

constexpr StepTable kSteps = MakeStepTable();

// The constants of a step, loaded where they are used rather than made anew in every step.
struct StepConstants {
  std::uint16_t low7[8];
  std::uint16_t shortHigh[8];
  std::uint32_t low7of32[4];
  std::uint32_t middle[4];
  std::uint32_t top[4];
  std::uint8_t lowHalves[16];
};
alignas(16) constexpr StepConstants kStepConstants = {
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x7C0, 0x7C0, 0x7C0, 0x7C0, 0x7C0, 0x7C0, 0x7C0, 0x7C0},
    {0x7F, 0x7F, 0x7F, 0x7F},
    {0xFC0, 0xFC0, 0xFC0, 0xFC0},
    {0xF000, 0xF000, 0xF000, 0xF000},
    {0, 1, 4, 5, 8, 9, 12, 13, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};

template <class T>
__attribute__((target("avx2"))) inline __m128i Load(const T& constant) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&constant));
}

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

// The bytes below a limit, as signed bytes: a limit below zero finds bytes from 0x80 only. A
// compare the other way round would be made a minimum and a compare.
__attribute__((target("avx2"))) inline std::uint64_t Below(__m256i a, __m256i b, char limit) {
  const __m256i l = _mm256_set1_epi8(limit);
  return BitsOf(_mm256_cmpgt_epi8(l, a), _mm256_cmpgt_epi8(l, b));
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
  // Leads of four bytes or more, and then 0xC0 and 0xC1 (always overlong), are for the
  // narrower steps. The first are asked about alone first: text with a character beyond the
  // Basic Multilingual Plane every line or so would otherwise pay for a whole check in vain.
  if ((high & ~Below(a, b, -16)) != 0) return false;
  const std::uint64_t cont = Below(a, b, -64);
  const std::uint64_t belowC2 = Below(a, b, -62);
  const std::uint64_t belowE0 = Below(a, b, -32);
  if ((belowC2 & ~cont) != 0) return false;
  const std::uint64_t leads = high & ~belowC2;
  const std::uint64_t leads3 = high & ~belowE0;
  // Every lead is followed by its continuation bytes and every continuation byte belongs to a
  // lead before it. The steps convert no character that reaches past the chunk, so a last
  // lead is left for the next chunk to judge.
  if (((leads << 1) | (leads3 << 2)) != cont) return false;
  // After 0xE0 a second byte below 0xA0 is overlong; after 0xED one from 0xA0 a surrogate.
  const std::uint64_t belowA0 = Below(a, b, -96);
  const std::uint64_t e0 = Equal(a, b, 0xE0);
  const std::uint64_t ed = Equal(a, b, 0xED);
  if (((e0 << 1) & belowA0) | ((ed << 1) & cont & ~belowA0)) return false;
  bits.ends = ~(cont >> 1);
  return true;
}

// One step at byte at of the chunk, with ends the bits of "a character ends here".
__attribute__((target("avx2,popcnt"))) inline void Step(const UTF8* source, std::uint64_t ends,
                                                        unsigned& at, UTF16*& target,
                                                        const StepTable& steps,
                                                        const StepConstants& k) {
  const unsigned window = static_cast<unsigned>(ends >> at) & ((1u << kWindow) - 1);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
  // Twelve characters ending in twelve bytes are twelve ASCII bytes.
  if (window == (1u << kWindow) - 1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_cvtepu8_epi16(bytes));
    at += kWindow;
    target += kWindow;
    return;
  }
  const std::uint32_t entry = steps.step[window];
  const Pattern& pattern = *reinterpret_cast<const Pattern*>(
      reinterpret_cast<const char*>(steps.patterns) + (entry & 0xFFFF));
  const __m128i lanes = _mm_shuffle_epi8(bytes, Load(pattern.shuffle));
  // Both readings, then the one the pattern is for: which one varies from step to step
  // in text of mixed scripts, where a branch would often be mispredicted.
  // Short: last byte, then lead: the low 7 bits of the one (a continuation byte has its
  // 7th bit clear) and the low 5 of the other.
  const __m128i shortUnits =
      _mm_or_si128(_mm_and_si128(lanes, Load(k.low7)),
                   _mm_and_si128(_mm_srli_epi16(lanes, 2), Load(k.shortHigh)));
  // Long: last, middle, lead: a lead of two bytes in the middle place has its 6th bit clear.
  const __m128i longValues =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(lanes, Load(k.low7of32)),
                                _mm_and_si128(_mm_srli_epi32(lanes, 2), Load(k.middle))),
                   _mm_and_si128(_mm_srli_epi32(lanes, 4), Load(k.top)));
  const __m128i longUnits = _mm_shuffle_epi8(longValues, Load(k.lowHalves));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                   _mm_blendv_epi8(longUnits, shortUnits, Load(pattern.isShort)));
  target += entry >> 24;
  at += (entry >> 16) & 0xFF;
}

// Runs of characters of one length, as whole lines of Cyrillic or of Japanese are, need no
// table: where they end is known, so each character's bytes sit at fixed places.
constexpr std::uint64_t EndsEvery(unsigned period) {
  std::uint64_t ends = 0;
  for (unsigned i = period - 1; i < 64; i += period) ends |= std::uint64_t{1} << i;
  return ends;
}
constexpr std::uint64_t kEndsOfTwos = EndsEvery(2);
constexpr std::uint64_t kEndsOfThrees = EndsEvery(3);
// Bytes 0 to 62 of a chunk are known to end a character or not; whether the last one does
// depends on the next chunk, so a run is never counted past it (which also keeps the count
// defined where all 64 bits agree).
constexpr std::uint64_t kLastEndUnknown = std::uint64_t{1} << 63;

// The bytes at the start of a chunk that hold whole characters of the period's length only.
inline unsigned RunOf(std::uint64_t ends, std::uint64_t periodEnds) {
  return static_cast<unsigned>(__builtin_ctzll((ends ^ periodEnds) | kLastEndUnknown));
}

// Sixteen characters of two bytes into 16 units: a lane holds the lead in its low byte.
__attribute__((target("avx2"))) inline void WidenTwos32(const UTF8* source, UTF16* target) {
  const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  const __m256i lead = _mm256_slli_epi16(_mm256_and_si256(lanes, _mm256_set1_epi16(0x1F)), 6);
  const __m256i last = _mm256_and_si256(_mm256_srli_epi16(lanes, 8), _mm256_set1_epi16(0x3F));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_or_si256(lead, last));
}

__attribute__((target("avx2"))) inline void WidenTwos16(const UTF8* source, UTF16* target) {
  const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  const __m128i lead = _mm_slli_epi16(_mm_and_si128(lanes, _mm_set1_epi16(0x1F)), 6);
  const __m128i last = _mm_and_si128(_mm_srli_epi16(lanes, 8), _mm_set1_epi16(0x3F));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_or_si128(lead, last));
}

// Ten characters of three bytes, five from each of two 15-byte halves, into 10 units; writes
// 13. One shuffle puts the last byte low and the middle one high in a lane, the other the lead
// high, whose low four bits a shift by four leaves on top.
__attribute__((target("avx2"))) inline void WidenThrees30(const UTF8* source, UTF16* target) {
  const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(source + 15),
                                            reinterpret_cast<const __m128i*>(source));
  const __m256i lastTwo = _mm256_shuffle_epi8(
      bytes, _mm256_setr_epi8(2, 1, 5, 4, 8, 7, 11, 10, 14, 13, -1, -1, -1, -1, -1, -1, 2, 1, 5, 4,
                              8, 7, 11, 10, 14, 13, -1, -1, -1, -1, -1, -1));
  const __m256i leads = _mm256_shuffle_epi8(
      bytes, _mm256_setr_epi8(-1, 0, -1, 3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1, -1, 0, -1,
                              3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1));
  const __m256i units = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(lastTwo, _mm256_set1_epi16(0x3F)),
                      _mm256_and_si256(_mm256_srli_epi16(lastTwo, 2), _mm256_set1_epi16(0xFC0))),
      _mm256_slli_epi16(leads, 4));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm256_castsi256_si128(units));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 5), _mm256_extracti128_si256(units, 1));
}

// Whether a checked chunk starts with a run of one length long enough to be worth a step.
inline bool StartsWithRun(std::uint64_t ends) {
  constexpr std::uint64_t threes = (std::uint64_t{1} << 30) - 1;
  constexpr std::uint64_t twos = (std::uint64_t{1} << 32) - 1;
  return ((ends ^ kEndsOfThrees) & threes) == 0 || ((ends ^ kEndsOfTwos) & twos) == 0;
}

// Converts the run of one length at the start of a checked chunk, if it is long enough to be
// worth a step, and moves both positions past it; false where there is none. Kept out of the
// loop of the steps, which it would otherwise slow down for text it never serves.
__attribute__((target("avx2"), noinline)) bool WidenRun(const UTF8*& source, std::uint64_t ends,
                                                        UTF16*& target) {
  const unsigned threes = RunOf(ends, kEndsOfThrees);
  if (threes >= 30) {
    WidenThrees30(source, target);
    unsigned taken = 30;
    if (threes >= 60) {
      WidenThrees30(source + 30, target + 10);
      taken = 60;
    }
    source += taken;
    target += taken / 3;
    return true;
  }
  // A shorter run of two-byte characters, as a long Russian word makes, is not worth checking
  // the rest of the chunk again.
  const unsigned twos = RunOf(ends, kEndsOfTwos);
  if (twos < 32) return false;
  WidenTwos32(source, target);
  unsigned taken = 32;
  if (twos >= 48) {
    WidenTwos16(source + 32, target + 16);
    taken = 48;
  }
  source += taken;
  target += taken / 2;
  return true;
}
}  // namespace

__attribute__((target("avx2,popcnt"))) void WidenChunks(const UTF8*& sourceAt,
                                                        const UTF8* sourceEnd, UTF16*& targetAt,
                                                        UTF16* targetEnd) {
  // Local positions, which the units written cannot be taken to alias.
  const UTF8* source = sourceAt;
  UTF16* target = targetAt;
  // The constants are read from memory, by an address the compiler is not to see through:
  // made anew from immediates in every step, they would cost more than the step itself.
  const StepConstants* constants = &kStepConstants;
  __asm__("" : "+r"(constants));
  const StepConstants& k = *constants;
  const StepTable* steps = &kSteps;
  __asm__("" : "+r"(steps));
  while (sourceEnd - source >= kChunk && targetEnd - target >= kChunkRoom) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 32));
    ChunkBits bits{BitsOf(a, b), 0};
    if (bits.high == 0) {
      for (unsigned at = 0; at < kChunk; at += kStepRead) WidenASCII16(source + at, target + at);
      source += kChunk;
      target += kChunk;
      continue;
    }
    if (!CheckChunk(a, b, bits)) break;
    if (StartsWithRun(bits.ends) && WidenRun(source, bits.ends, target)) continue;
    // Two runs of steps, neither waiting for the other: the first from the start of the chunk
    // to the first character that starts from byte 22 on, the second from there. The first
    // stops there exactly; the second writes where the characters before it leave off, after
    // the first in program order, so that it also writes again whatever the first stored past
    // its end. Where the first did not get there, the chunk ends with it.
    const std::uint64_t starts = (bits.ends << 1) | 1u;
    const unsigned split =
        static_cast<unsigned>(__builtin_ctzll(starts & (~std::uint64_t{0} << kSplitFrom)));
    const std::uint64_t before = (std::uint64_t{1} << split) - 1;
    UTF16* firstTarget = target;
    UTF16* secondTarget = target + __builtin_popcountll(starts & before);
    unsigned first = 0;
    unsigned second = split;
    for (unsigned step = 0; step < kStepsPerRun; ++step) {
      Step(source, bits.ends & before, first, firstTarget, *steps, k);
    }
    for (unsigned step = 0; step < kStepsPerRun; ++step) {
      Step(source, bits.ends, second, secondTarget, *steps, k);
    }
    const bool joined = first == split;
    source += joined ? second : first;
    target = joined ? secondTarget : firstTarget;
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
