#include "generic/unicode/ConvertUTF.h"

#include <cstddef>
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
        if (second > 0x8F) return false;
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
    int extra = trailingBytesForUTF8[*source];
    if (extra >= sourceEnd - source) {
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
