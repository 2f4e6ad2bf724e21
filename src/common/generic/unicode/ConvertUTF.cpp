#include "generic/unicode/ConvertUTF.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Widens the ASCII run at the start of the source; returns the bytes copied. Most text is
// mostly ASCII, so this is where the time goes.
std::size_t CopyASCIIToUTF16(const UTF8* source, std::size_t count, UTF16* target) {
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
std::size_t CopyASCIIToUTF8(const UTF16* source, std::size_t count, UTF8* target) {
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

// Widens 8 bytes into 8 units when they are all ASCII; false (nothing written) otherwise.
bool WidenASCII8(const UTF8* source, UTF16* target) {
  std::uint64_t word;
  std::memcpy(&word, source, sizeof(word));
  if ((word & 0x8080808080808080ull) != 0) return false;
#if defined(__SSE2__)
  __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                   _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
  for (int i = 0; i < 8; ++i) target[i] = source[i];
#endif
  return true;
}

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
  while (source < sourceEnd) {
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
            if ((lead < 0xC2) | ((b1 & 0xC0) != 0x80)) goto careful;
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
              goto careful;
            *target++ = static_cast<UTF16>(ch);
            source += 3;
            if (--budget == 0) break;
            lead = source[0];
          } while (lead - 0xE0 < 0x10);
          continue;
        }
        const UTF32 b1 = source[1];
        const UTF32 b2 = source[2];
        const UTF32 b3 = source[3];
        UTF32 ch = ((lead & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
        if ((((b1 | (b2 << 8) | (b3 << 16)) & 0xC0C0C0) != 0x808080) | (lead > 0xF4) |
            (ch < kHalfBase) | (ch > kMaxLegalUTF32))
          goto careful;
        ch -= kHalfBase;
        target[0] = static_cast<UTF16>((ch >> kHalfShift) + kHighSurrogateStart);
        target[1] = static_cast<UTF16>((ch & kHalfMask) + kLowSurrogateStart);
        target += 2;
        source += 4;
        --budget;
      }
    }
  careful:
    if (source >= sourceEnd) break;
    if (*source < 0x80) {
      if (target >= targetEnd) {
        result = targetExhausted;
        break;
      }
      auto sourceLeft = static_cast<std::size_t>(sourceEnd - source);
      auto targetLeft = static_cast<std::size_t>(targetEnd - target);
      std::size_t copied =
          CopyASCIIToUTF16(source, sourceLeft < targetLeft ? sourceLeft : targetLeft, target);
      source += copied;
      target += copied;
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
      ch -= kHalfBase;
      *target++ = static_cast<UTF16>((ch >> kHalfShift) + kHighSurrogateStart);
      *target++ = static_cast<UTF16>((ch & kHalfMask) + kLowSurrogateStart);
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
    // Blocks of eight units with room for the longest result: all-ASCII blocks are narrowed
    // at once, others encoded unit by unit without branching on the length, which text of
    // mixed scripts would make unpredictable.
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
      // A block with surrogates: pairs are written here (one may end just past the block);
      // an unpaired surrogate leaves for the careful step.
      const UTF16* blockEnd = source + 8;
      bool unpaired = false;
      while (source < blockEnd) {
        const UTF32 ch = *source;
        if (!IsSurrogate(ch)) {
          target += EncodeBMP(ch, target);
          ++source;
          continue;
        }
        if (!IsHigh(ch) || sourceEnd - source < 2 || !IsLow(source[1])) {
          unpaired = true;
          break;
        }
        target += EncodePair(ch, source[1], target);
        source += 2;
      }
      if (unpaired) break;
    }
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
        target[0] = static_cast<UTF8>(0xC0 | (ch >> 6));
        target[1] = static_cast<UTF8>(0x80 | (ch & 0x3F));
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
      target[0] = static_cast<UTF8>(0xE0 | (ch >> 12));
      target[1] = static_cast<UTF8>(0x80 | ((ch >> 6) & 0x3F));
      target[2] = static_cast<UTF8>(0x80 | (ch & 0x3F));
      target += 3;
      ++source;
    }
    if (backToBlocks) continue;
    if (source >= sourceEnd) break;
    UTF32 ch = *source;
    if (ch < 0x80) {
      if (target >= targetEnd) {
        result = targetExhausted;
        break;
      }
      auto sourceLeft = static_cast<std::size_t>(sourceEnd - source);
      auto targetLeft = static_cast<std::size_t>(targetEnd - target);
      std::size_t copied =
          CopyASCIIToUTF8(source, sourceLeft < targetLeft ? sourceLeft : targetLeft, target);
      source += copied;
      target += copied;
      continue;
    }
    // Characters of the Basic Multilingual Plane with room to spare take the short road.
    const std::ptrdiff_t room = targetEnd - target;
    if (ch < 0x800 && room >= 2) {
      target[0] = static_cast<UTF8>(0xC0 | (ch >> 6));
      target[1] = static_cast<UTF8>(0x80 | (ch & 0x3F));
      target += 2;
      ++source;
      continue;
    }
    if (!IsSurrogate(ch) && room >= 3) {
      target[0] = static_cast<UTF8>(0xE0 | (ch >> 12));
      target[1] = static_cast<UTF8>(0x80 | ((ch >> 6) & 0x3F));
      target[2] = static_cast<UTF8>(0x80 | (ch & 0x3F));
      target += 3;
      ++source;
      continue;
    }
    int units = 1;
    if (IsHigh(ch)) {
      // A high surrogate that ends the source is written on its own.
      if (source + 1 < sourceEnd) {
        UTF32 next = source[1];
        if (IsLow(next)) {
          ch = ((ch - kHighSurrogateStart) << kHalfShift) + (next - kLowSurrogateStart) + kHalfBase;
          units = 2;
        } else if (flags == strictConversion) {
          result = sourceIllegal;
          break;
        }
      }
    } else if (IsLow(ch) && flags == strictConversion) {
      result = sourceIllegal;
      break;
    }
    int bytes = UTF8BytesFor(ch);
    if (targetEnd - target < bytes) {
      result = targetExhausted;
      break;
    }
    EncodeSequence(ch, bytes, target);
    target += bytes;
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
      ch -= kHalfBase;
      *target++ = static_cast<UTF16>((ch >> kHalfShift) + kHighSurrogateStart);
      *target++ = static_cast<UTF16>((ch & kHalfMask) + kLowSurrogateStart);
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
    if (IsHigh(ch)) {
      if (source + 1 < sourceEnd) {
        UTF32 next = source[1];
        if (IsLow(next)) {
          ch = ((ch - kHighSurrogateStart) << kHalfShift) + (next - kLowSurrogateStart) + kHalfBase;
          units = 2;
        } else if (flags == strictConversion) {
          result = sourceIllegal;
          break;
        }
      }
    } else if (IsLow(ch) && flags == strictConversion) {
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
    if (targetEnd - target < bytes) {
      result = targetExhausted;
      break;
    }
    EncodeSequence(ch, bytes, target);
    target += bytes;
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
