/*
 * Measures and converts text between UTF-16 and bytes, through Core Foundation strings for UTF-8
 * and through the Text Encoding Converter for the application's encoding. The static procedures of
 * UnicodeConversion pick the path from the encoding id, and a null encoding means the
 * application's. Each call on the converter path builds its own FromUnicode or ToUnicode, so no
 * converter state carries over to the next call. Inside, converter failures travel as
 * OSStatusException; the procedures catch them and hand back a status code, with 0 for success.
 */
#include "korvan_private/unicode_conversion.h"

#include "korvan/as_err_exception.h"
#include "platform/cf_string.h"

#include <climits>
#include <memory>

namespace korvan_private {
namespace {

constexpr OSStatus kOutputBufferFull = kTECOutputBufferFullStatus;

// Conversions here ask for fallback mappings, so the status that reports their use counts as
// success.
bool IsSuccess(OSStatus status) {
  return status == noErr || status == kTECUsedFallbacksStatus;
}

// Every id but the application encoding's is UTF-8, for measuring and converting alike, so
// that a size always matches its conversion.
bool IsUTF8(const korvan::EncodingInfo* encoding) {
  return encoding != nullptr && encoding->id != korvan::kApplicationEncodingID;
}

// Only a full output buffer keeps its own code, which lets callers tell truncated text from text
// that cannot be converted.
ConversionStatus StatusOfConverterFailure(const OSStatusException& failure) {
  return failure.Status() == kOutputBufferFull ? ASErrException::kBufferTooSmall
                                               : ASErrException::kConversionFailed;
}

// Owns a platform string for the length of one procedure call.
class ScopedString {
 public:
  explicit ScopedString(CFStringRef string) : fString(string) {}
  ScopedString(const ScopedString&) = delete;
  ScopedString& operator=(const ScopedString&) = delete;
  // Runs on the early error returns too. The null test matters because creation can fail and
  // CFRelease must not be given null.
  ~ScopedString() {
    if (fString != nullptr) CFRelease(fString);
  }
  CFStringRef Get() const { return fString; }

 private:
  CFStringRef fString;
};

// Bytes that are no well-formed UTF-8 make no string.
CFStringRef StringFromUTF8(const unsigned char* bytes, unsigned long count) {
  // CFIndex is signed, so a larger count would turn negative in the cast.
  if (count > static_cast<unsigned long>(LONG_MAX)) return nullptr;
  return CFStringCreateWithBytes(kCFAllocatorDefault, bytes, static_cast<CFIndex>(count),
                                 kCFStringEncodingUTF8, false);
}

// The caller's units, borrowed without a copy.
CFStringRef StringOverUnits(const unsigned short* units, unsigned long count) {
  if (count > static_cast<unsigned long>(LONG_MAX)) return nullptr;
  // kCFAllocatorNull as the deallocator keeps the release from freeing the caller's units, which
  // have to stay alive and unchanged while the string exists.
  return CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, units, static_cast<CFIndex>(count),
                                            kCFAllocatorNull);
}

// Stands in for a character that UTF-8 cannot express, such as a lone surrogate. Measuring and
// converting both pass it, so their byte counts agree.
constexpr UInt8 kLossByte = '?';

}  // namespace

FromUnicode::FromUnicode()
    : fEncoding(CreateTextEncoding(GetTextEncodingBase(GetApplicationTextEncoding()), 0, 0)) {
  // When this fails and the constructor throws, the destructor does not run; no converter has been
  // created, so nothing is left to dispose of.
  const OSStatus status = CreateUnicodeToTextInfoByEncoding(fEncoding, &fInfo);
  if (status != noErr) throw OSStatusException(status);
}

FromUnicode::~FromUnicode() {
  if (fInfo != nullptr) DisposeUnicodeToTextInfo(&fInfo);
}

// The four East Asian Mac encodings use one or two bytes a character; other encodings are sized at
// one byte.
unsigned long FromUnicode::MaxBytesPerChar() const {
  switch (GetTextEncodingBase(fEncoding)) {
    case kTextEncodingMacJapanese:
    case kTextEncodingMacChineseTrad:
    case kTextEncodingMacKorean:
    case kTextEncodingMacChineseSimp:
      return 2;
    default:
      return 1;
  }
}

// Finds the size by really converting into a scratch buffer and counting the output. Ten units in
// a two-byte encoding get 2 * 10 + 1 = 21 bytes of room; if 14 are produced the result is 15. The
// extra 1 is the terminator's, so 0 stays free to mean failure, including a scratch buffer that
// filled up.
unsigned long FromUnicode::GetSize(const unsigned short* units, unsigned long count) {
  const unsigned long perChar = MaxBytesPerChar();
  // Keeps perChar * count + 1 from wrapping around to a small allocation.
  if (count > (ULONG_MAX - 1) / perChar) return 0;
  const unsigned long capacity = perChar * count + 1;
  std::unique_ptr<unsigned char[]> scratch(new unsigned char[capacity]);
  unsigned long written = 0;
  try {
    Convert(units, count, scratch.get(), capacity, written);
  } catch (const OSStatusException&) {
    return 0;
  }
  return written + 1;
}

void FromUnicode::Convert(const unsigned short* units, unsigned long count, unsigned char* out,
                          unsigned long capacity, unsigned long& written) {
  written = 0;
  if (count == 0) return;
  // The converter takes its input length in bytes, and count * 2 must not wrap.
  if (count > ULONG_MAX / 2) throw OSStatusException(paramErr);
  ByteCount read = 0;
  ByteCount produced = 0;
  const OSStatus status =
      ConvertFromUnicodeToText(fInfo, count * 2, units, kUnicodeUseFallbacksMask, 0, nullptr,
                               nullptr, nullptr, capacity, &read, &produced, out);
  // Stored before the status is judged, so a partial result is reported on failure as well.
  written = produced;
  if (!IsSuccess(status)) throw OSStatusException(status, produced);
}

ToUnicode::ToUnicode() {
  const TextEncoding encoding =
      CreateTextEncoding(GetTextEncodingBase(GetApplicationTextEncoding()), 0, 0);
  const OSStatus status = CreateTextToUnicodeInfoByEncoding(encoding, &fInfo);
  if (status != noErr) throw OSStatusException(status);
}

ToUnicode::~ToUnicode() {
  if (fInfo != nullptr) DisposeTextToUnicodeInfo(&fInfo);
}

// Counts characters by stepping over the bytes: the first byte of a pair moves 2, anything else 1.
// Three bytes holding one single and one pair give 2. A first byte at the very end counts as one
// character and ends the loop past count.
unsigned long ToUnicode::GetSize(const unsigned char* bytes, unsigned long count) {
  unsigned long characters = 0;
  // Each step starts at a character boundary, so the byte is judged on its own.
  for (unsigned long offset = 0; offset < count; ++characters) {
    const char* at = reinterpret_cast<const char*>(bytes) + offset;
    offset += CharacterByteTypeAt(at, 0, smCurrentScript) == smFirstByte ? 2 : 1;
  }
  return characters;
}

unsigned long ToUnicode::Convert(const unsigned char* bytes, unsigned long count,
                                 unsigned short* out, unsigned long capacity) {
  if (count == 0) return 0;
  // The room goes to the converter in bytes, so the capacity is cut to what doubles without
  // wrapping.
  if (capacity > ULONG_MAX / 2) capacity = ULONG_MAX / 2;
  ByteCount read = 0;
  ByteCount produced = 0;
  const OSStatus status =
      ConvertFromTextToUnicode(fInfo, count, bytes, kUnicodeUseFallbacksMask, 0, nullptr, nullptr,
                               nullptr, capacity * 2, &read, &produced, out);
  if (!IsSuccess(status)) throw OSStatusException(status, produced / 2);
  return produced / 2;
}

ConversionStatus UnicodeConversion::ToUnicodeSize(const unsigned char* bytes, unsigned long count,
                                                  unsigned long* units,
                                                  const korvan::EncodingInfo* encoding) {
  *units = 0;
  if (count == 0) return 0;
  if (bytes == nullptr) return ASErrException::kBadParameter;
  if (IsUTF8(encoding)) {
    ScopedString string(StringFromUTF8(bytes, count));
    if (string.Get() == nullptr) return ASErrException::kConversionFailed;
    *units = static_cast<unsigned long>(CFStringGetLength(string.Get()));
    return 0;
  }
  try {
    ToUnicode converter;
    *units = converter.GetSize(bytes, count);
  } catch (const OSStatusException&) {
    return ASErrException::kConversionFailed;
  }
  return 0;
}

ConversionStatus UnicodeConversion::ConvertToUnicode(const unsigned char* bytes,
                                                     unsigned long count, unsigned short* units,
                                                     unsigned long capacity, unsigned long* written,
                                                     const korvan::EncodingInfo* encoding) {
  *written = 0;
  if (count == 0) return 0;
  if (bytes == nullptr) return ASErrException::kBadParameter;
  if (IsUTF8(encoding)) {
    ScopedString string(StringFromUTF8(bytes, count));
    if (string.Get() == nullptr) return ASErrException::kConversionFailed;
    const CFIndex length = CFStringGetLength(string.Get());
    // Checked before any unit is copied, as CFStringGetCharacters takes no capacity of its own.
    if (static_cast<unsigned long>(length) > capacity) return ASErrException::kBadParameter;
    CFStringGetCharacters(string.Get(), CFRangeMake(0, length), units);
    *written = static_cast<unsigned long>(length);
    return 0;
  }
  try {
    ToUnicode converter;
    *written = converter.Convert(bytes, count, units, capacity);
  } catch (const OSStatusException& failure) {
    *written = failure.Written();
    return StatusOfConverterFailure(failure);
  }
  return 0;
}

ConversionStatus UnicodeConversion::FromUnicodeSize(const unsigned short* units,
                                                    unsigned long count, unsigned long* bytes,
                                                    const korvan::EncodingInfo* encoding) {
  *bytes = 0;
  // Empty text still needs its terminator, hence 1 and not 0.
  if (count == 0 || units == nullptr) {
    *bytes = 1;
    return 0;
  }
  if (IsUTF8(encoding)) {
    ScopedString string(StringOverUnits(units, count));
    if (string.Get() == nullptr) return ASErrException::kConversionFailed;
    CFIndex used = 0;
    // With no buffer the call only measures: é followed by A takes 2 + 1 bytes, and the terminator
    // makes 4.
    CFStringGetBytes(string.Get(), CFRangeMake(0, CFStringGetLength(string.Get())),
                     kCFStringEncodingUTF8, kLossByte, false, nullptr, 0, &used);
    *bytes = static_cast<unsigned long>(used) + 1;
    return 0;
  }
  try {
    FromUnicode converter;
    *bytes = converter.GetSize(units, count);
  } catch (const OSStatusException&) {
    return ASErrException::kConversionFailed;
  }
  // GetSize signals a failed conversion by 0 and not by an exception, so it is turned into a
  // status here.
  return *bytes == 0 ? ASErrException::kConversionFailed : 0;
}

ConversionStatus UnicodeConversion::ConvertFromUnicode(const unsigned short* units,
                                                       unsigned long count, unsigned char* bytes,
                                                       unsigned long capacity,
                                                       unsigned long* written,
                                                       const korvan::EncodingInfo* encoding) {
  *written = 0;
  if (units == nullptr || count == 0) return 0;
  if (IsUTF8(encoding)) {
    ScopedString string(StringOverUnits(units, count));
    if (string.Get() == nullptr) return ASErrException::kConversionFailed;
    CFIndex used = 0;
    const CFIndex room =
        capacity > static_cast<unsigned long>(LONG_MAX) ? LONG_MAX : static_cast<CFIndex>(capacity);
    CFStringGetBytes(string.Get(), CFRangeMake(0, CFStringGetLength(string.Get())),
                     kCFStringEncodingUTF8, kLossByte, false, bytes, room, &used);
    *written = static_cast<unsigned long>(used);
    return 0;
  }
  try {
    FromUnicode converter;
    converter.Convert(units, count, bytes, capacity, *written);
  } catch (const OSStatusException& failure) {
    *written = failure.Written();
    return StatusOfConverterFailure(failure);
  }
  return 0;
}

}  // namespace korvan_private
