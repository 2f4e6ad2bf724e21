// Conversion between UTF-8, UTF-16 and UTF-32 code units, each routine converting from a
// source range into a destination range. Every routine advances both positions past what it
// converted; when it stops early, the source is left at the start of the character it did
// not convert and the destination after the last whole character written.
#pragma once

#include <cstdint>

namespace velto::ruk::gen {

using UTF32 = std::uint32_t;
using UTF16 = std::uint16_t;
using UTF8 = std::uint8_t;

enum ConversionResult {
  conversionOK = 0,     // the whole source was converted
  sourceExhausted = 1,  // the source ends inside a sequence
  targetExhausted = 2,  // the destination has no room for the next character
  sourceIllegal = 3,    // ill-formed input
};

enum ConversionFlags {
  strictConversion = 0,
  // Surrogate code points and unpaired surrogates pass through instead of failing.
  lenientConversion = 1,
};

// The number of bytes following each lead byte, by the lead's top bits.
extern const char trailingBytesForUTF8[256];
// For each count of following bytes, the sum of marker bits the decoder subtracts.
extern const UTF32 offsetsFromUTF8[6];
// The lead-byte marker, indexed by the sequence length 1 to 6 (index 0 is not used).
extern const UTF8 firstByteMark[7];

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
// Writes every legal code point, surrogate code points included; the flag is not used.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);

// Whether the length bytes at source form one well-formed sequence (lengths 1 to 4).
bool isLegalUTF8(const UTF8* source, int length);
// Whether the sequence starting at source is complete before sourceEnd and well-formed.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

}  // namespace velto::ruk::gen
