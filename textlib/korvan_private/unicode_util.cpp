/*
 * Routes each conversion and comparison through a replaceable function pointer and turns a nonzero
 * conversion status into an ASErrException. The pointers and the default encoding are shared by
 * the whole program, so a change affects later calls everywhere. Conversions first put the default
 * encoding in place of a null one, then call the procedure. Output lengths are cut to the room
 * that was given and stored before a failure is thrown, so the output is in a defined state either
 * way.
 */
#include "korvan_private/unicode_util.h"

#include "korvan/as_err_exception.h"
#include "korvan_private/unicode_char.h"
#include "korvan_private/unicode_conversion.h"

#include <algorithm>
#include <climits>

namespace korvan_private {
namespace {

// The slots start out filled and the setters never store null, so calls go through them untested.
CompareProc sCompareProc = UnicodeUtil::DefaultCompareProc;
const korvan::EncodingInfo* sDefaultEncoding = nullptr;
ToUnicodeSizeProc sToUnicodeSizeProc = UnicodeConversion::ToUnicodeSize;
ConvertToUnicodeProc sConvertToUnicodeProc = UnicodeConversion::ConvertToUnicode;
FromUnicodeSizeProc sFromUnicodeSizeProc = UnicodeConversion::FromUnicodeSize;
ConvertFromUnicodeProc sConvertFromUnicodeProc = UnicodeConversion::ConvertFromUnicode;

void ThrowOnFailure(ConversionStatus status) {
  if (status != 0) throw ASErrException(status);
}

}  // namespace

// All four slots are set on each call. Replacing one means passing the others again, since a null
// brings back the default and does not keep the present procedure.
void UnicodeUtil::SetConversionProcs(ToUnicodeSizeProc toUnicodeSize,
                                     ConvertToUnicodeProc convertToUnicode,
                                     FromUnicodeSizeProc fromUnicodeSize,
                                     ConvertFromUnicodeProc convertFromUnicode) {
  sToUnicodeSizeProc = toUnicodeSize ? toUnicodeSize : UnicodeConversion::ToUnicodeSize;
  sConvertToUnicodeProc = convertToUnicode ? convertToUnicode : UnicodeConversion::ConvertToUnicode;
  sFromUnicodeSizeProc = fromUnicodeSize ? fromUnicodeSize : UnicodeConversion::FromUnicodeSize;
  sConvertFromUnicodeProc =
      convertFromUnicode ? convertFromUnicode : UnicodeConversion::ConvertFromUnicode;
}

bool UnicodeUtil::UsingDefaultConverters() {
  return sToUnicodeSizeProc == UnicodeConversion::ToUnicodeSize &&
         sConvertToUnicodeProc == UnicodeConversion::ConvertToUnicode &&
         sFromUnicodeSizeProc == UnicodeConversion::FromUnicodeSize &&
         sConvertFromUnicodeProc == UnicodeConversion::ConvertFromUnicode;
}

void UnicodeUtil::SetCompareProc(CompareProc compare) {
  sCompareProc = compare ? compare : DefaultCompareProc;
}

void UnicodeUtil::SetDefaultEncoding(const korvan::EncodingInfo* encoding) {
  sDefaultEncoding = encoding;
}

const korvan::EncodingInfo* UnicodeUtil::GetDefaultEncoding() {
  return sDefaultEncoding;
}

// May still return null when no default is set; the default procedures take that as the
// application's encoding.
const korvan::EncodingInfo* UnicodeUtil::CheckForDefaultEncoding(const korvan::EncodingInfo* e) {
  return e != nullptr ? e : sDefaultEncoding;
}

int UnicodeUtil::Compare(const unsigned short* a, unsigned long lengthA, const unsigned short* b,
                         unsigned long lengthB) {
  return sCompareProc(a, lengthA, b, lengthB);
}

// Orders by unit value, not by language rules. The first differing unit decides; with a common
// start the shorter string comes first, so ab against abc gives 2 - 3 = -1. Surrogates sort below
// units from 0xE000 up, though their characters have higher code points.
int UnicodeUtil::DefaultCompareProc(const unsigned short* a, unsigned long lengthA,
                                    const unsigned short* b, unsigned long lengthB) {
  const unsigned long common = std::min(lengthA, lengthB);
  for (unsigned long i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  }
  // The difference of the lengths, kept within an int.
  const long difference = static_cast<long>(lengthA) - static_cast<long>(lengthB);
  return static_cast<int>(std::clamp<long>(difference, INT_MIN, INT_MAX));
}

unsigned long UnicodeUtil::StringLength(const unsigned short* units) {
  if (units == nullptr) return 0;
  unsigned long length = 0;
  while (units[length] != 0) ++length;
  return length;
}

// Digits of any script in UnicodeChar's table count, and a unit that is no digit is skipped, not a
// stop: 1,234 gives 1234 and false. A sign is accepted only as the first unit, and only as ASCII -
// or +.
bool UnicodeUtil::StringToInteger(const unsigned short* units, unsigned long length, long& result) {
  result = 0;
  if (units == nullptr || length == 0) return false;
  unsigned long i = 0;
  bool negative = false;
  if (units[0] == u'-') {
    negative = true;
    ++i;
  } else if (units[0] == u'+') {
    ++i;
  }
  // Unsigned arithmetic wraps modulo 2^32 as 32-bit signed arithmetic would.
  std::uint32_t value = 0;
  bool allDigits = true;
  for (; i < length; ++i) {
    const int digit = UnicodeChar::GetDecimalDigit(units[i]);
    if (digit < 0) {
      allDigits = false;
      continue;
    }
    value = value * 10u + static_cast<std::uint32_t>(digit);
  }
  // For -12 the value 12 becomes 0xFFFFFFF4, which reads as -12 when taken as signed. 2147483648
  // without a sign comes out as -2147483648.
  if (negative) value = 0u - value;
  result = static_cast<std::int32_t>(value);
  return allDigits;
}

unsigned long UnicodeUtil::ToUnicodeSize(const unsigned char* bytes, unsigned long count,
                                         const korvan::EncodingInfo* encoding) {
  unsigned long units = 0;
  ThrowOnFailure(sToUnicodeSizeProc(bytes, count, &units, CheckForDefaultEncoding(encoding)));
  return units;
}

void UnicodeUtil::StringToUnicode(const unsigned char* bytes, unsigned long count,
                                  Buffer<unsigned short>& buffer,
                                  const korvan::EncodingInfo* encoding) {
  // Resolved once, so that measuring and converting use the same encoding.
  const korvan::EncodingInfo* e = CheckForDefaultEncoding(encoding);
  const unsigned long needed = ToUnicodeSize(bytes, count, e);
  if (needed > buffer.Capacity()) buffer.Grow(needed);
  // A procedure that leaves this alone is taken to have filled the measured size.
  unsigned long written = needed;
  // The status is held until the length is set, so the buffer shows the partial text when a
  // failure is thrown below.
  const ConversionStatus status =
      sConvertToUnicodeProc(bytes, count, buffer.Data(), needed, &written, e);
  // Only what the converter wrote counts, never the measured size.
  buffer.SetLength(static_cast<std::uint32_t>(std::min(written, needed)));
  ThrowOnFailure(status);
}

unsigned long UnicodeUtil::FromUnicodeSize(const unsigned short* units, unsigned long count,
                                           const korvan::EncodingInfo* encoding) {
  unsigned long bytes = 0;
  ThrowOnFailure(sFromUnicodeSizeProc(units, count, &bytes, CheckForDefaultEncoding(encoding)));
  // A size without room for the terminator means the measurement failed.
  if (bytes == 0) throw ASErrException(ASErrException::kConversionFailed);
  return bytes;
}

void UnicodeUtil::UnicodeToCString(const unsigned short* units, unsigned long count,
                                   char* destination, unsigned long size,
                                   const korvan::EncodingInfo* encoding) {
  if (destination == nullptr || size == 0) throw ASErrException(ASErrException::kBufferTooSmall);
  // Room for the 0 comes off first: a size of 8 passes on 7, and the terminator lands at index 7
  // at most. A size of 1 leaves just the 0.
  const unsigned long capacity = size - 1;
  unsigned long written = 0;
  const ConversionStatus status =
      sConvertFromUnicodeProc(units, count, reinterpret_cast<unsigned char*>(destination), capacity,
                              &written, CheckForDefaultEncoding(encoding));
  // The minimum guards against a procedure that reports more than it was given room for.
  destination[std::min(written, capacity)] = '\0';
  ThrowOnFailure(status);
}

void UnicodeUtil::UnicodeToPascalString(const unsigned short* units, unsigned long count,
                                        unsigned char* destination, unsigned long size,
                                        const korvan::EncodingInfo* encoding) {
  if (destination == nullptr || size == 0) throw ASErrException(ASErrException::kBufferTooSmall);
  // The length byte holds at most 255.
  const unsigned long capacity = std::min<unsigned long>(size - 1, 255);
  unsigned long written = 0;
  const ConversionStatus status = sConvertFromUnicodeProc(
      units, count, destination + 1, capacity, &written, CheckForDefaultEncoding(encoding));
  destination[0] = static_cast<unsigned char>(std::min(written, capacity));
  ThrowOnFailure(status);
}

}  // namespace korvan_private
