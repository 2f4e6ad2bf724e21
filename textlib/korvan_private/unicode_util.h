// The single front door for every conversion between UTF-16 and bytes, with replaceable
// conversion and compare procedures. Failures reach callers as ASErrException.
#pragma once

#include "korvan/encoding_info.h"
#include "korvan_private/buffer.h"

#include <cstdint>

namespace korvan_private {

// Status 0 is success for every procedure; anything else is thrown as the exception's code.
using ConversionStatus = std::int32_t;
using CompareProc = int (*)(const unsigned short* a, unsigned long lengthA, const unsigned short* b,
                            unsigned long lengthB);
using ToUnicodeSizeProc = ConversionStatus (*)(const unsigned char* bytes, unsigned long count,
                                               unsigned long* units,
                                               const korvan::EncodingInfo* encoding);
// Reports the units it wrote in `written`, which is preset to `capacity`.
using ConvertToUnicodeProc = ConversionStatus (*)(const unsigned char* bytes, unsigned long count,
                                                  unsigned short* units, unsigned long capacity,
                                                  unsigned long* written,
                                                  const korvan::EncodingInfo* encoding);
using FromUnicodeSizeProc = ConversionStatus (*)(const unsigned short* units, unsigned long count,
                                                 unsigned long* bytes,
                                                 const korvan::EncodingInfo* encoding);
// Reports the bytes it wrote in `written`, also when it fails with a full buffer.
using ConvertFromUnicodeProc = ConversionStatus (*)(const unsigned short* units,
                                                    unsigned long count, unsigned char* bytes,
                                                    unsigned long capacity, unsigned long* written,
                                                    const korvan::EncodingInfo* encoding);

class UnicodeUtil {
 public:
  // A null argument restores that slot's default.
  static void SetConversionProcs(ToUnicodeSizeProc toUnicodeSize,
                                 ConvertToUnicodeProc convertToUnicode,
                                 FromUnicodeSizeProc fromUnicodeSize,
                                 ConvertFromUnicodeProc convertFromUnicode);
  static bool UsingDefaultConverters();
  static void SetCompareProc(CompareProc compare);

  // The record is kept by its pointer and must outlive its use.
  static void SetDefaultEncoding(const korvan::EncodingInfo* encoding);
  static const korvan::EncodingInfo* GetDefaultEncoding();
  static const korvan::EncodingInfo* CheckForDefaultEncoding(const korvan::EncodingInfo* e);

  static int Compare(const unsigned short* a, unsigned long lengthA, const unsigned short* b,
                     unsigned long lengthB);
  static int DefaultCompareProc(const unsigned short* a, unsigned long lengthA,
                                const unsigned short* b, unsigned long lengthB);
  static unsigned long StringLength(const unsigned short* units);
  // The result wraps around in 32 bits; false when a unit after the sign is no digit.
  static bool StringToInteger(const unsigned short* units, unsigned long length, long& result);

  static unsigned long ToUnicodeSize(const unsigned char* bytes, unsigned long count,
                                     const korvan::EncodingInfo* encoding);
  // The buffer's length becomes the number of units the conversion wrote.
  static void StringToUnicode(const unsigned char* bytes, unsigned long count,
                              Buffer<unsigned short>& buffer, const korvan::EncodingInfo* encoding);
  // The converted byte count plus room for a terminating 0; never 0.
  static unsigned long FromUnicodeSize(const unsigned short* units, unsigned long count,
                                       const korvan::EncodingInfo* encoding);
  // At most size - 1 converted bytes and a 0. The destination is terminated after whatever
  // was written also when the conversion fails, and untouched for a size of 0 ('BUFF').
  static void UnicodeToCString(const unsigned short* units, unsigned long count, char* destination,
                               unsigned long size, const korvan::EncodingInfo* encoding);
  // A length byte and at most min(size - 1, 255) converted bytes after it.
  static void UnicodeToPascalString(const unsigned short* units, unsigned long count,
                                    unsigned char* destination, unsigned long size,
                                    const korvan::EncodingInfo* encoding);
};

}  // namespace korvan_private
