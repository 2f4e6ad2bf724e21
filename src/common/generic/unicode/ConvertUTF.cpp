#include "generic/unicode/ConvertUTF.h"

#include "generic/unicode/utf8_chunks.h"
#include "generic/vector_isa.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace velto::ruk::gen {
namespace {

constexpr UTF32 kReplacementCharacter = 0xFFFD;
constexpr UTF32 kMaxBMP = 0xFFFF;
constexpr UTF32 kMaxLegalUTF32 = 0x10FFFF;
constexpr UTF32 kMaxFourByteValue = 0x1FFFFF;
constexpr UTF32 kHighSurrogateStart = 0xD800;
constexpr UTF32 kHighSurrogateEnd = 0xDBFF;
constexpr UTF32 kLowSurrogateStart = 0xDC00;
constexpr UTF32 kLowSurrogateEnd = 0xDFFF;
constexpr int kHalfShift = 10;
constexpr UTF32 kHalfBase = 0x10000;
constexpr UTF32 kHalfMask = 0x3FF;

bool IsSurrogate(UTF32 ch) {
  return ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd;
}
bool IsHigh(UTF32 ch) {
  return ch >= kHighSurrogateStart && ch <= kHighSurrogateEnd;
}
bool IsLow(UTF32 ch) {
  return ch >= kLowSurrogateStart && ch <= kLowSurrogateEnd;
}

// Writes the two units of a code point above the Basic Multilingual Plane.
inline void WritePair(UTF32 ch, UTF16* target) {
  ch -= kHalfBase;
  target[0] = static_cast<UTF16>((ch >> kHalfShift) + kHighSurrogateStart);
  target[1] = static_cast<UTF16>((ch & kHalfMask) + kLowSurrogateStart);
}

// Reads the character at source, a pair as one code point, and how many units it took. An
// unpaired surrogate is false in strict mode and taken as it stands otherwise; a high one that
// ends the source is always taken.
inline bool ReadUTF16(const UTF16* source, const UTF16* sourceEnd, ConversionFlags flags, UTF32& ch,
                      int& units) {
  ch = *source;
  units = 1;
  if (IsHigh(ch)) {
    if (source + 1 < sourceEnd) {
      UTF32 next = source[1];
      if (IsLow(next)) {
        ch = ((ch - kHighSurrogateStart) << kHalfShift) + (next - kLowSurrogateStart) + kHalfBase;
        units = 2;
      } else if (flags == strictConversion) {
        return false;
      }
    }
  } else if (IsLow(ch) && flags == strictConversion) {
    return false;
  }
  return true;
}

// The two- and three-byte forms of a code point known to need them.
inline void EncodeTwo(UTF32 ch, UTF8* target) {
  target[0] = static_cast<UTF8>(0xC0 | (ch >> 6));
  target[1] = static_cast<UTF8>(0x80 | (ch & 0x3F));
}
inline void EncodeThree(UTF32 ch, UTF8* target) {
  target[0] = static_cast<UTF8>(0xE0 | (ch >> 12));
  target[1] = static_cast<UTF8>(0x80 | ((ch >> 6) & 0x3F));
  target[2] = static_cast<UTF8>(0x80 | (ch & 0x3F));
}

// Widens the ASCII run at the start of the source; returns the bytes copied. Most text is
// mostly ASCII, so this is where the time goes.
std::size_t CopyASCII(const UTF8* source, std::size_t count, UTF16* target) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < count && source[i] < 0x80; ++i) target[i] = source[i];
  return i;
}

// Narrows the ASCII run at the start of the source; returns the units copied.
std::size_t CopyASCII(const UTF16* source, std::size_t count, UTF8* target) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
    __m128i any = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < count && source[i] < 0x80; ++i) target[i] = static_cast<UTF8>(source[i]);
  return i;
}

// Copies the ASCII run at the start of the source as far as there is room; false when there
// is none.
template <typename From, typename To>
inline bool CopyASCIIRun(const From*& source, const From* sourceEnd, To*& target, To* targetEnd) {
  if (target >= targetEnd) return false;
  auto sourceLeft = static_cast<std::size_t>(sourceEnd - source);
  auto targetLeft = static_cast<std::size_t>(targetEnd - target);
  std::size_t copied = CopyASCII(source, sourceLeft < targetLeft ? sourceLeft : targetLeft, target);
  source += copied;
  target += copied;
  return true;
}

#if !defined(__SSE2__)
// Widens 8 bytes into 8 units when they are all ASCII; false (nothing written) otherwise.
bool WidenASCII8(const UTF8* source, UTF16* target) {
  std::uint64_t word;
  std::memcpy(&word, source, sizeof(word));
  if ((word & 0x8080808080808080ull) != 0) return false;
  for (int i = 0; i < 8; ++i) target[i] = source[i];
  return true;
}
#endif

// Narrows 8 units into 8 bytes when they are all ASCII; false (nothing written) otherwise.
bool NarrowASCII8(const UTF16* source, UTF8* target) {
#if defined(__SSE2__)
  __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(units, units));
#else
  for (int i = 0; i < 8; ++i) {
    if (source[i] >= 0x80) return false;
  }
  for (int i = 0; i < 8; ++i) target[i] = static_cast<UTF8>(source[i]);
#endif
  return true;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Whether any of the next 8 units is a surrogate.
bool HasSurrogate8(const UTF16* source) {
#if defined(__SSE2__)
  __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))) != 0;
#else
  for (int i = 0; i < 8; ++i) {
    if (IsSurrogate(source[i])) return true;
  }
  return false;
#endif
}

// Writes the UTF-8 form of a code point of the Basic Multilingual Plane that is no surrogate
// as one 4-byte store (room for 4 bytes needed) and returns its length.
inline std::size_t EncodeBMP(UTF32 ch, UTF8* target) {
  const UTF32 two = (0xC0 | (ch >> 6)) | ((0x80 | (ch & 0x3F)) << 8);
  const UTF32 three =
      (0xE0 | (ch >> 12)) | ((0x80 | ((ch >> 6) & 0x3F)) << 8) | ((0x80 | (ch & 0x3F)) << 16);
  const UTF32 word = ch < 0x80 ? ch : ch < 0x800 ? two : three;
  std::memcpy(target, &word, sizeof(word));
  return 1 + static_cast<std::size_t>(ch >= 0x80) + static_cast<std::size_t>(ch >= 0x800);
}
#endif

// Writes the four bytes of a surrogate pair's code point and returns 4.
inline std::size_t EncodePair(UTF32 high, UTF32 low, UTF8* target) {
  const UTF32 cp =
      ((high - kHighSurrogateStart) << kHalfShift) + (low - kLowSurrogateStart) + kHalfBase;
  target[0] = static_cast<UTF8>(0xF0 | (cp >> 18));
  target[1] = static_cast<UTF8>(0x80 | ((cp >> 12) & 0x3F));
  target[2] = static_cast<UTF8>(0x80 | ((cp >> 6) & 0x3F));
  target[3] = static_cast<UTF8>(0x80 | (cp & 0x3F));
  return 4;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Encodes a block of eight units that holds surrogates: pairs are written here (one may end
// just past the block); false at an unpaired surrogate, which is left for the careful step.
// Needs room for 25 bytes.
inline bool NarrowBlockWithPairs(const UTF16*& source, const UTF16* sourceEnd, UTF8*& target) {
  const UTF16* blockEnd = source + 8;
  while (source < blockEnd) {
    const UTF32 ch = *source;
    if (!IsSurrogate(ch)) {
      target += EncodeBMP(ch, target);
      ++source;
      continue;
    }
    if (!IsHigh(ch) || sourceEnd - source < 2 || !IsLow(source[1])) return false;
    target += EncodePair(ch, source[1], target);
    source += 2;
  }
  return true;
}

// Encodes block by block while there is room for the longest result: all-ASCII blocks are
// narrowed at once, others encoded unit by unit without branching on the length, which text
// of mixed scripts would make unpredictable. Returns at the end of the room or at an unpaired
// surrogate.
void NarrowBlocks(const UTF16*& sourceAt, const UTF16* sourceEnd, UTF8*& targetAt,
                  UTF8* targetEnd) {
  // Local positions: the bytes written could otherwise alias them.
  const UTF16* source = sourceAt;
  UTF8* target = targetAt;
  while (sourceEnd - source >= 8 && targetEnd - target >= 8 * 3 + 1) {
    if (NarrowASCII8(source, target)) {
      source += 8;
      target += 8;
      continue;
    }
    if (!HasSurrogate8(source)) {
      for (int i = 0; i < 8; ++i) target += EncodeBMP(source[i], target);
      source += 8;
      continue;
    }
    if (!NarrowBlockWithPairs(source, sourceEnd, target)) break;
  }
  sourceAt = source;
  targetAt = target;
}
#endif

#if defined(__SSE2__)
// For four characters of 1 to 3 bytes, each held in a 32-bit lane, the byte shuffle that
// gathers their bytes at the front, and how many there are. The index has a bit per lane for
// "at least two bytes" in its low half and one for "three bytes" in its high half.
struct PackTable {
  alignas(16) std::uint8_t shuffle[256][16];
  std::uint8_t count[256];
};

constexpr PackTable MakePackTable() {
  PackTable table{};
  for (unsigned index = 0; index < 256; ++index) {
    unsigned n = 0;
    for (unsigned lane = 0; lane < 4; ++lane) {
      const unsigned bytes = 1 + ((index >> lane) & 1u) + ((index >> (lane + 4)) & 1u);
      for (unsigned b = 0; b < bytes; ++b)
        table.shuffle[index][n++] = static_cast<std::uint8_t>(4 * lane + b);
    }
    table.count[index] = static_cast<std::uint8_t>(n);
    for (unsigned j = n; j < 16; ++j) table.shuffle[index][j] = 0x80;  // a zero byte
  }
  return table;
}

constexpr PackTable kPack = MakePackTable();

struct BitCountTable {
  std::uint8_t count[256];
  constexpr std::uint8_t operator[](unsigned bits) const { return count[bits]; }
};

constexpr BitCountTable MakeBitCountTable() {
  BitCountTable table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned b = bits; b != 0; b &= b - 1) ++table.count[bits];
  }
  return table;
}

// The number of bits set in each byte value.
constexpr BitCountTable kBitCount = MakeBitCountTable();

// The same with the byte shuffle of processors that have one: a block of eight units of the
// Basic Multilingual Plane is encoded in all its lengths at once, each unit's bytes in a 32-bit
// lane, and the lanes are packed together four at a time.
__attribute__((target("ssse3"))) void NarrowBlocksShuffled(const UTF16*& sourceAt,
                                                           const UTF16* sourceEnd, UTF8*& targetAt,
                                                           UTF8* targetEnd) {
  const UTF16* source = sourceAt;
  UTF8* target = targetAt;
  const __m128i zero = _mm_setzero_si128();
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i mark = _mm_set1_epi16(0x80);
  while (sourceEnd - source >= 8 && targetEnd - target >= 32) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i notASCII = _mm_set1_epi16(static_cast<short>(0xFF80));
    // Sixteen ASCII units in a row are narrowed at once; the test is for two blocks, so that
    // it rarely passes in text of other scripts, where a test that sometimes passes costs
    // more than it saves.
    if (sourceEnd - source >= 16) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8));
      if (_mm_movemask_epi8(
              _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(u, next), notASCII), zero)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(u, next));
        source += 16;
        target += 16;
        continue;
      }
    }
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(u, notASCII), zero);
    const __m128i top = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800)));
    const unsigned surrogates = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))));
    const __m128i belowTwo = _mm_cmpeq_epi16(top, zero);  // below 0x800
    // Bytes 1 and 2 of each length, then the chosen ones: the low 16 bits of a lane hold
    // bytes 1 and 2, the high 16 bits byte 3.
    const __m128i last = _mm_or_si128(_mm_and_si128(u, low6), mark);
    const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), low6), mark);
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)),
                                     _mm_slli_epi16(last, 8));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0)),
                                       _mm_slli_epi16(middle, 8));
    const __m128i multi =
        _mm_or_si128(_mm_and_si128(belowTwo, two), _mm_andnot_si128(belowTwo, three));
    const __m128i first = _mm_or_si128(_mm_and_si128(ascii, u), _mm_andnot_si128(ascii, multi));
    const __m128i third = _mm_andnot_si128(belowTwo, last);
    // One bit per unit for "at least two bytes", then one for "three bytes".
    const unsigned lengths = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_andnot_si128(ascii, _mm_set1_epi16(-1)),
                                          _mm_andnot_si128(belowTwo, _mm_set1_epi16(-1)))));
    const unsigned lowIndex = (lengths & 0x0F) | ((lengths >> 4) & 0xF0);
    const unsigned highIndex = ((lengths >> 4) & 0x0F) | ((lengths >> 8) & 0xF0);
    const auto pack = [](unsigned index) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[index]));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                     _mm_shuffle_epi8(_mm_unpacklo_epi16(first, third), pack(lowIndex)));
    target += kPack.count[lowIndex];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                     _mm_shuffle_epi8(_mm_unpackhi_epi16(first, third), pack(highIndex)));
    if (surrogates == 0) {
      target += kPack.count[highIndex];
      source += 8;
      continue;
    }
    // The units before the first surrogate are kept (the bytes written past them are written
    // again later), then a pair is encoded here; an unpaired surrogate leaves for the careful
    // step.
    target -= kPack.count[lowIndex];
    const unsigned before = static_cast<unsigned>(__builtin_ctz(surrogates)) / 2;
    const unsigned kept = (1u << before) - 1;
    target += before + kBitCount[lengths & kept] + kBitCount[(lengths >> 8) & kept];
    source += before;
    if (!IsHigh(source[0]) || sourceEnd - source < 2 || !IsLow(source[1])) break;
    target += EncodePair(source[0], source[1], target);
    source += 2;
  }
  sourceAt = source;
  targetAt = target;
}
#endif

// Converts a well-formed character of four bytes; false (nothing moved) for anything else.
// Needs 4 readable bytes and room for 2 units.
inline bool WidenFourBytes(const UTF8*& source, UTF16*& target) {
  const UTF32 lead = source[0];
  const UTF32 b1 = source[1];
  const UTF32 b2 = source[2];
  const UTF32 b3 = source[3];
  UTF32 ch = ((lead & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
  if ((((b1 | (b2 << 8) | (b3 << 16)) & 0xC0C0C0) != 0x808080) | (lead < 0xF0) | (lead > 0xF4) |
      (ch < kHalfBase) | (ch > kMaxLegalUTF32))
    return false;
  WritePair(ch, target);
  target += 2;
  source += 4;
  return true;
}

#if defined(__SSE2__)
// What one step over a block of UTF-8 did.
enum class BlockStep {
  converted,  // a run of characters was converted
  stopped,    // the block starts with a character of four bytes or an impossible lead byte
  failed,     // the block holds something ill-formed, or a surrogate code point
  decoded,    // the values are ready in a DecodedBlock, to be written out
};

// The values of a block of UTF-8, for eight positions each, as if a character started at every
// position; starts marks the positions where one does.
struct DecodedBlock {
  __m128i low;
  __m128i high;
  unsigned starts;
  unsigned consumed;  // the bytes of the characters that start in the block
};

// Converts the characters of one, two and three bytes at the start of the next 16 bytes at
// once: the bytes are classified 16 at a time, the structure of the sequences is checked with
// bit masks, every position's value is computed as if a character started there, and the
// values at the positions where characters do start are written out. A character that
// begins in the block may end in the two bytes after it. Needs 18 readable bytes and room for
// 16 units; on stopped and failed nothing has moved, on decoded the caller writes the values
// out.
inline BlockStep DecodeBlock(const UTF8*& source, UTF16*& target, DecodedBlock& block) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (high == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(v, zero));
    source += 16;
    target += 16;
    return BlockStep::converted;
  }
  // The same bytes seen from the next two positions: the bytes that follow each position.
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 1));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2));
  // As signed bytes: continuation bytes 0x80-0xBF are -128..-65, leads 0xC2-0xDF are -62..-33,
  // leads 0xE0-0xEF are -32..-17.
  const __m128i contLimit = _mm_set1_epi8(-64);
  const auto mask = [](__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); };
  const unsigned cont = mask(_mm_cmplt_epi8(v, contLimit));
  const unsigned cont1 = mask(_mm_cmplt_epi8(v1, contLimit));
  const unsigned cont2 = mask(_mm_cmplt_epi8(v2, contLimit));
  const unsigned lead2 = mask(
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32))));
  const unsigned lead3 = mask(
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-33)), _mm_cmplt_epi8(v, _mm_set1_epi8(-16))));
  // The block is cut before the first byte of any other kind (leads of four bytes, 0xC0, 0xC1,
  // 0xF5-0xFF), which the caller deals with.
  const unsigned other = high & ~(cont | lead2 | lead3);
  const unsigned length = other == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(other));
  if (length == 0) return BlockStep::stopped;
  const unsigned window = (1u << length) - 1;
  const unsigned l2 = lead2 & window;
  const unsigned l3 = lead3 & window;
  // Every lead is followed by its continuation bytes, and every continuation byte belongs to
  // a lead before it; after 0xE0 the second byte is at least 0xA0 (else overlong), after 0xED
  // below 0xA0 (else a surrogate).
  const unsigned claimed = ((l2 | l3) << 1) | (l3 << 2);
  const __m128i overlong = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                         _mm_cmplt_epi8(v1, _mm_set1_epi8(-96)));
  const __m128i surrogate = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                          _mm_cmpgt_epi8(v1, _mm_set1_epi8(-97)));
  const unsigned bad = (l2 & ~cont1) | (l3 & ~(cont1 & cont2)) | (cont & window & ~claimed) |
                       (mask(_mm_or_si128(overlong, surrogate)) & window);
  if (bad != 0) return BlockStep::failed;

  // The value of a character starting at each position, for eight positions at a time.
  const auto decode = [](__m128i b0, __m128i b1, __m128i b2) {
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i t1 = _mm_and_si128(b1, low6);
    const __m128i t2 = _mm_and_si128(b2, low6);
    const __m128i two =
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), t1);
    const __m128i three =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(t1, 6)), t2);
    const __m128i isASCII = _mm_cmplt_epi16(b0, _mm_set1_epi16(0x80));
    const __m128i isThree = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
    const __m128i multi =
        _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, two));
    return _mm_or_si128(_mm_and_si128(isASCII, b0), _mm_andnot_si128(isASCII, multi));
  };
  block.low =
      decode(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(v1, zero), _mm_unpacklo_epi8(v2, zero));
  block.high =
      decode(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(v1, zero), _mm_unpackhi_epi8(v2, zero));
  block.starts = window & ~cont;
  // Where the next block starts is what the next block waits for, so it is worked out from the
  // leads alone. Only a whole block can hold a character that ends past it (one cut short by
  // the window failed above): a lead of two or three bytes in its last place, or one of three
  // bytes in the place before.
  const unsigned beyond =
      (((lead2 | lead3) >> 15) & 1u) + ((lead3 >> 15) & 1u) + ((lead3 >> 14) & 1u);
  block.consumed = other == 0 ? 16 + beyond : length;
  return BlockStep::decoded;
}

inline BlockStep WidenBlock(const UTF8*& source, UTF16*& target) {
  DecodedBlock block;
  const BlockStep step = DecodeBlock(source, target, block);
  if (step != BlockStep::decoded) return step;
  alignas(16) UTF16 values[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(values), block.low);
  _mm_store_si128(reinterpret_cast<__m128i*>(values + 8), block.high);
  // Every value is stored; only those at the start of a character move the output on. A fixed
  // count of steps keeps the loop free of branches that depend on the text.
  std::size_t written = 0;
  for (unsigned i = 0; i < 16; ++i) {
    target[written] = values[i];
    written += (block.starts >> i) & 1u;
  }
  source += block.consumed;
  target += written;
  return BlockStep::converted;
}

// For each pattern of character starts among eight positions, the byte shuffle that gathers
// their units at the front, and how many there are.
struct GatherTable {
  alignas(16) std::uint8_t shuffle[256][16];
  std::uint8_t count[256];
};

constexpr GatherTable MakeGatherTable() {
  GatherTable table{};
  for (unsigned starts = 0; starts < 256; ++starts) {
    unsigned n = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((starts >> i) & 1u) {
        table.shuffle[starts][2 * n] = static_cast<std::uint8_t>(2 * i);
        table.shuffle[starts][2 * n + 1] = static_cast<std::uint8_t>(2 * i + 1);
        ++n;
      }
    }
    for (unsigned j = 2 * n; j < 16; ++j) table.shuffle[starts][j] = 0x80;  // a zero byte
    table.count[starts] = static_cast<std::uint8_t>(n);
  }
  return table;
}

constexpr GatherTable kGather = MakeGatherTable();

// The same with the byte shuffle of processors that have one, eight positions per step.
__attribute__((target("ssse3"))) inline BlockStep WidenBlockShuffled(const UTF8*& source,
                                                                     UTF16*& target) {
  DecodedBlock block;
  const BlockStep step = DecodeBlock(source, target, block);
  if (step != BlockStep::decoded) return step;
  const unsigned low = block.starts & 0xFF;
  const unsigned high = block.starts >> 8;
  const auto gather = [](unsigned starts) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kGather.shuffle[starts]));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_shuffle_epi8(block.low, gather(low)));
  target += kGather.count[low];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_shuffle_epi8(block.high, gather(high)));
  target += kGather.count[high];
  source += block.consumed;
  return BlockStep::converted;
}

// The most bytes given to blocks before chunks are tried again.
constexpr std::ptrdiff_t kMostBlocksBeforeChunks = 16 * kUTF8ChunkSize;

// Converts block by block while there is room for any block; returns where the careful step
// is to take over until: the end, or the end of a block that could not be taken whole. Where
// there are chunks, they are tried first, and again some way after one that could not be
// taken: the farther the more often that happens in a row, since in text where it does (mixed
// scripts with characters of four bytes) blocks do better.
#define VELTO_WIDEN_BLOCKS(widen, chunks)                                       \
  /* Local positions, which the units written cannot be taken to alias. */      \
  const UTF8* source = sourceAt;                                                \
  UTF16* target = targetAt;                                                     \
  const UTF8* carefulUntil = sourceEnd;                                         \
  const UTF8* chunksFrom = source;                                              \
  std::ptrdiff_t chunksAfter = kUTF8ChunkSize;                                  \
  while (sourceEnd - source >= 18 && targetEnd - target >= 16) {                \
    if ((chunks) && source >= chunksFrom) {                                     \
      const UTF8* before = source;                                              \
      WidenChunks(source, sourceEnd, target, targetEnd);                        \
      chunksAfter = source - before >= kUTF8ChunkSize                           \
                        ? kUTF8ChunkSize                                        \
                        : std::min(2 * chunksAfter, kMostBlocksBeforeChunks);   \
      chunksFrom = source + chunksAfter;                                        \
      if (sourceEnd - source < 18 || targetEnd - target < 16) break;            \
    }                                                                           \
    const BlockStep step = widen(source, target);                               \
    if (step == BlockStep::converted) continue;                                 \
    if (step == BlockStep::stopped && WidenFourBytes(source, target)) continue; \
    carefulUntil = source + (step == BlockStep::stopped ? 1 : 16);              \
    break;                                                                      \
  }                                                                             \
  sourceAt = source;                                                            \
  targetAt = target;                                                            \
  return carefulUntil

const UTF8* WidenBlocks(const UTF8*& sourceAt, const UTF8* sourceEnd, UTF16*& targetAt,
                        UTF16* targetEnd) {
  VELTO_WIDEN_BLOCKS(WidenBlock, false);
}

__attribute__((target("ssse3"))) const UTF8* WidenBlocksShuffled(const UTF8*& sourceAt,
                                                                 const UTF8* sourceEnd,
                                                                 UTF16*& targetAt, UTF16* targetEnd,
                                                                 bool withChunks) {
  VELTO_WIDEN_BLOCKS(WidenBlockShuffled, withChunks);
}
#undef VELTO_WIDEN_BLOCKS

#endif

#if !defined(__SSE2__)
// Converts well-formed text while there is room for any character, without bound checks; returns
// at the first unusual character, for the careful step.
void WidenRuns(const UTF8*& source, const UTF8* sourceEnd, UTF16*& target, UTF16* targetEnd) {
  // While there is room for any character, well-formed text needs no bound checks; the
  // first unusual character leaves for the careful step below. The budget counts the
  // characters of the longest kind (4 bytes, 2 units) that surely fit, so one counter stands
  // in for both bounds. Characters of one length come in runs (words of one script), so
  // each length has a loop of its own; eight ASCII bytes in a row are widened at once.
  for (;;) {
    std::ptrdiff_t budget = (sourceEnd - source) / 4;
    if ((targetEnd - target) / 2 < budget) budget = (targetEnd - target) / 2;
    if (budget == 0) break;
    while (budget > 0) {
      UTF32 lead = source[0];
      if (lead < 0x80) {
        do {
          if (budget >= 4 && WidenASCII8(source, target)) {
            source += 8;
            target += 8;
            budget -= 4;
          } else {
            *target++ = static_cast<UTF16>(lead);
            ++source;
            --budget;
          }
          if (budget == 0) break;
          lead = source[0];
        } while (lead < 0x80);
        continue;
      }
      if (lead < 0xE0) {
        do {
          const UTF32 b1 = source[1];
          if ((lead < 0xC2) | ((b1 & 0xC0) != 0x80)) return;
          *target++ = static_cast<UTF16>(((lead & 0x1F) << 6) | (b1 & 0x3F));
          source += 2;
          if (--budget == 0) break;
          lead = source[0];
        } while (lead - 0xC0 < 0x20);
        continue;
      }
      if (lead < 0xF0) {
        do {
          const UTF32 b1 = source[1];
          const UTF32 b2 = source[2];
          const UTF32 ch = ((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
          // One test for bad continuation bytes, overlong forms and surrogates alike.
          if ((((b1 | (b2 << 8)) & 0xC0C0) != 0x8080) | (ch < 0x800) | ((ch - 0xD800) < 0x800))
            return;
          *target++ = static_cast<UTF16>(ch);
          source += 3;
          if (--budget == 0) break;
          lead = source[0];
        } while (lead - 0xE0 < 0x10);
        continue;
      }
      if (!WidenFourBytes(source, target)) return;
      --budget;
    }
  }
}
#endif

// Decodes the sequence of extra + 1 bytes at source (already found legal).
UTF32 DecodeSequence(const UTF8* source, int extra) {
  UTF32 ch = 0;
  for (int i = 0; i <= extra; ++i) {
    if (i > 0) ch <<= 6;
    ch += source[i];
  }
  return ch - offsetsFromUTF8[extra];
}

int UTF8BytesFor(UTF32 ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

void EncodeSequence(UTF32 ch, int bytes, UTF8* target) {
  constexpr UTF32 kByteMask = 0xBF;
  constexpr UTF32 kByteMark = 0x80;
  for (int i = bytes - 1; i > 0; --i) {
    target[i] = static_cast<UTF8>((ch | kByteMark) & kByteMask);
    ch >>= 6;
  }
  target[0] = static_cast<UTF8>(ch | firstByteMark[bytes]);
}

// Writes the form of ch that is bytes long where there is room for it; false where there is none.
inline bool PutSequence(UTF32 ch, int bytes, UTF8*& target, const UTF8* targetEnd) {
  if (targetEnd - target < bytes) return false;
  EncodeSequence(ch, bytes, target);
  target += bytes;
  return true;
}

}  // namespace

const char trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

const UTF32 offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                  0x03C82080UL, 0xFA082080UL, 0x82082080UL};

const UTF8 firstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool isLegalUTF8(const UTF8* source, int length) {
  if (length < 1 || length > 4) return false;
  for (int i = 2; i < length; ++i) {
    if (source[i] < 0x80 || source[i] > 0xBF) return false;
  }
  if (length >= 2) {
    UTF8 second = source[1];
    if (second > 0xBF) return false;
    switch (source[0]) {
      case 0xE0:
        if (second < 0xA0) return false;
        break;
      case 0xF0:
        if (second < 0x90) return false;
        break;
      case 0xF4:
        // Above U+10FFFF past 0x8F; and below 0x80 it is no continuation byte at all, which
        // would swallow the next character.
        if (second < 0x80 || second > 0x8F) return false;
        break;
      default:
        if (second < 0x80) return false;
    }
  }
  UTF8 lead = source[0];
  return !(lead >= 0x80 && lead < 0xC2) && lead <= 0xF4;
}

bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
  if (source >= sourceEnd) return false;
  int length = trailingBytesForUTF8[*source] + 1;
  if (length > sourceEnd - source) return false;
  return isLegalUTF8(source, length);
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF16* target = *targetStart;
#if defined(__SSE2__)
  const UTF8* carefulUntil = source;
  const VectorISA isa = UsableVectorISA();
#endif
  while (source < sourceEnd) {
#if defined(__SSE2__)
    if (source >= carefulUntil) {
      // Blocks while there is room for any block; after a block that cannot be taken whole,
      // the careful step below goes over it character by character.
      carefulUntil =
          isa >= VectorISA::ssse3
              ? WidenBlocksShuffled(source, sourceEnd, target, targetEnd, isa >= VectorISA::avx2)
              : WidenBlocks(source, sourceEnd, target, targetEnd);
    }
#else
    WidenRuns(source, sourceEnd, target, targetEnd);
#endif
    if (source >= sourceEnd) break;
    if (*source < 0x80) {
      if (!CopyASCIIRun(source, sourceEnd, target, targetEnd)) {
        result = targetExhausted;
        break;
      }
      continue;
    }
    // Well-formed two- and three-byte characters with room to spare take the short road; every
    // other case (cut, ill-formed, surrogate, full destination) goes the long way below.
    const std::ptrdiff_t left = sourceEnd - source;
    const UTF32 lead = *source;
    if (target < targetEnd && left >= 2 && lead >= 0xC2 && lead <= 0xDF &&
        (source[1] & 0xC0) == 0x80) {
      *target++ = static_cast<UTF16>(((lead & 0x1F) << 6) | (source[1] & 0x3F));
      source += 2;
      continue;
    }
    if (target < targetEnd && left >= 3 && (lead & 0xF0) == 0xE0 && (source[1] & 0xC0) == 0x80 &&
        (source[2] & 0xC0) == 0x80) {
      UTF32 ch = ((lead & 0x0F) << 12) | ((source[1] & 0x3FU) << 6) | (source[2] & 0x3FU);
      if (ch >= 0x800 && (!IsSurrogate(ch) || flags != strictConversion)) {
        *target++ = static_cast<UTF16>(ch);
        source += 3;
        continue;
      }
    }
    int extra = trailingBytesForUTF8[*source];
    if (extra >= left) {
      result = sourceExhausted;
      break;
    }
    if (!isLegalUTF8(source, extra + 1)) {
      result = sourceIllegal;
      break;
    }
    UTF32 ch = DecodeSequence(source, extra);
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    if (ch <= kMaxBMP) {
      if (IsSurrogate(ch) && flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      *target++ = static_cast<UTF16>(ch);
    } else if (ch > kMaxLegalUTF32) {
      if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      *target++ = static_cast<UTF16>(kReplacementCharacter);
    } else {
      if (targetEnd - target < 2) {
        result = targetExhausted;
        break;
      }
      WritePair(ch, target);
      target += 2;
    }
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Blocks of eight units with room for the longest result; an unpaired surrogate leaves
    // for the careful step.
#if defined(__SSE2__)
    if (UsableVectorISA() >= VectorISA::ssse3) {
      NarrowBlocksShuffled(source, sourceEnd, target, targetEnd);
    } else {
      NarrowBlocks(source, sourceEnd, target, targetEnd);
    }
#else
    NarrowBlocks(source, sourceEnd, target, targetEnd);
#endif
#endif
    // While there is room for any character, no bound checks; surrogates that form no pair
    // leave for the careful step below.
    bool backToBlocks = false;
    while (source < sourceEnd && targetEnd - target >= 3) {
      const UTF32 ch = *source;
      if (ch < 0x80) {
        *target++ = static_cast<UTF8>(ch);
        ++source;
        continue;
      }
      if (ch < 0x800) {
        EncodeTwo(ch, target);
        target += 2;
        ++source;
        continue;
      }
      if (IsSurrogate(ch)) {
        // A well-formed pair with room for it is written here; anything else is the careful
        // step's.
        if (!IsHigh(ch) || sourceEnd - source < 2 || !IsLow(source[1]) || targetEnd - target < 4)
          break;
        target += EncodePair(ch, source[1], target);
        source += 2;
        backToBlocks = true;  // the block that held the pair is likely done
        break;
      }
      EncodeThree(ch, target);
      target += 3;
      ++source;
    }
    if (backToBlocks) continue;
    if (source >= sourceEnd) break;
    UTF32 ch = *source;
    if (ch < 0x80) {
      if (!CopyASCIIRun(source, sourceEnd, target, targetEnd)) {
        result = targetExhausted;
        break;
      }
      continue;
    }
    // Characters of the Basic Multilingual Plane with room to spare take the short road.
    const std::ptrdiff_t room = targetEnd - target;
    if (ch < 0x800 && room >= 2) {
      EncodeTwo(ch, target);
      target += 2;
      ++source;
      continue;
    }
    if (!IsSurrogate(ch) && room >= 3) {
      EncodeThree(ch, target);
      target += 3;
      ++source;
      continue;
    }
    int units = 1;
    if (!ReadUTF16(source, sourceEnd, flags, ch, units)) {
      result = sourceIllegal;
      break;
    }
    int bytes = UTF8BytesFor(ch);
    if (!PutSequence(ch, bytes, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    source += units;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    UTF32 ch = *source;
    if (ch <= kMaxBMP) {
      if (IsSurrogate(ch) && flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      *target++ = static_cast<UTF16>(ch);
    } else if (ch > kMaxLegalUTF32) {
      // Strict mode notes the value and goes on with the next one.
      if (flags == strictConversion) {
        result = sourceIllegal;
      } else {
        *target++ = static_cast<UTF16>(kReplacementCharacter);
      }
    } else {
      if (targetEnd - target < 2) {
        result = targetExhausted;
        break;
      }
      WritePair(ch, target);
      target += 2;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    int units = 1;
    if (!ReadUTF16(source, sourceEnd, flags, ch, units)) {
      result = sourceIllegal;
      break;
    }
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    *target++ = ch;
    source += units;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    if (IsSurrogate(ch) && flags == strictConversion) {
      result = sourceIllegal;
      break;
    }
    int bytes = 0;
    if (ch <= kMaxFourByteValue) {
      bytes = UTF8BytesFor(ch);
    } else {
      ch = kReplacementCharacter;
      bytes = 3;
    }
    if (!PutSequence(ch, bytes, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    int extra = trailingBytesForUTF8[*source];
    if (extra >= sourceEnd - source) {
      result = sourceExhausted;
      break;
    }
    if (!isLegalUTF8(source, extra + 1)) {
      result = sourceIllegal;
      break;
    }
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    *target++ = DecodeSequence(source, extra);
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

}  // namespace velto::ruk::gen
