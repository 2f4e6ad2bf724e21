// The converter handles over iconv. Each handle owns one iconv descriptor; every conversion
// starts from the initial shift state, so a handle can be reused for unrelated texts.
#include "platform/text_encoding.h"

#include "text_encoding_state.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The two names are kept with the descriptor because the pool files it under them on disposal.
// They are borrowed pointers, so they must outlive the handle.
struct OpaqueUnicodeToTextInfo {
  iconv_t descriptor;
  const char* to;
  const char* from;
};

struct OpaqueTextToUnicodeInfo {
  iconv_t descriptor;
  const char* to;
  const char* from;
  ScriptCode script;  // of the text side, for the width of a refused character
};

namespace {

// The value iconv_open returns on failure, also used when an encoding has no iconv name.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Converters are made and disposed of around every short conversion, and opening an iconv
// descriptor costs far more than converting a line; disposed descriptors wait here for the
// next converter between the same two encodings.
class DescriptorPool {
 public:
  ~DescriptorPool() {
    for (const Idle& idle : fIdle) iconv_close(idle.descriptor);
  }

  // Hands out a waiting descriptor for the same pair of names, or opens a new one. The entry
  // leaves the list before it is returned, so no two handles ever share a descriptor and its shift
  // state. The iconv_open call happens after the lock is released, so a slow open does not hold up
  // other threads.
  iconv_t Open(const char* to, const char* from) {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      for (std::size_t i = 0; i < fIdle.size(); ++i) {
        // The stored strings are compared by content, so equal names match even from different
        // addresses; neither argument may be null.
        if (fIdle[i].to == to && fIdle[i].from == from) {
          const iconv_t descriptor = fIdle[i].descriptor;
          fIdle.erase(fIdle.begin() + static_cast<std::ptrdiff_t>(i));
          return descriptor;
        }
      }
    }
    return iconv_open(to, from);
  }

  void Close(iconv_t descriptor, const char* to, const char* from) {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      // With kMaxIdle descriptors already waiting, a ninth is not stored and is closed for real
      // after the lock is released.
      if (fIdle.size() < kMaxIdle) {
        fIdle.push_back({to, from, descriptor});
        return;
      }
    }
    iconv_close(descriptor);
  }

 private:
  static constexpr std::size_t kMaxIdle = 8;
  struct Idle {
    std::string to;
    std::string from;
    iconv_t descriptor;
  };
  std::mutex fMutex;
  std::vector<Idle> fIdle;
};

DescriptorPool& Pool() {
  // Built on first use, which C++ makes thread-safe, and destroyed at exit, when the descriptors
  // still waiting are closed.
  static DescriptorPool pool;
  return pool;
}

iconv_t OpenDescriptor(const char* to, const char* from) {
  // This test keeps null names away from the pool's string comparison and lets callers check for
  // one failure value.
  if (to == nullptr || from == nullptr) return kNoDescriptor;
  return Pool().Open(to, from);
}

bool IsHighSurrogate(UniChar unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(UniChar unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes of UTF-16 input taken by the character that iconv refused at `in`.
size_t RefusedUnicodeCharacterBytes(const char* in, size_t left) {
  UniChar first;
  // Copied out byte by byte because `in` points into a char buffer and need not be aligned for a
  // UniChar.
  std::memcpy(&first, in, sizeof first);
  // A pair such as D83D DE00 is skipped as 4 bytes, so it yields one fallback and not two. A lone
  // surrogate, or a high one at the very end, counts as 2.
  if (IsHighSurrogate(first) && left >= 2 * sizeof(UniChar)) {
    UniChar second;
    std::memcpy(&second, in + sizeof(UniChar), sizeof second);
    if (IsLowSurrogate(second)) return 2 * sizeof(UniChar);
  }
  return sizeof(UniChar);
}

struct Conversion {
  OSStatus status = noErr;
  size_t read = 0;
  size_t written = 0;
};

// Runs iconv to the end of the input or until the output is full. A refused input unit of
// `refusedBytes(...)` bytes is replaced by `fallback` when fallbacks are allowed.
template <class RefusedBytes>
Conversion Run(iconv_t descriptor, const char* input, size_t inputLength, char* output,
               size_t outputLength, bool fallbacks, const char* fallback, size_t fallbackLength,
               OSStatus refusedStatus, RefusedBytes refusedBytes) {
  Conversion result;
  // Pooled descriptors may still carry the shift state of an earlier text, so each run begins by
  // resetting it.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input);
  size_t inLeft = inputLength;
  char* out = output;
  size_t outLeft = outputLength;
  while (inLeft > 0) {
    // Any result but -1 means that all the input was consumed. On -1, iconv has moved all four
    // values up to the point where it stopped, so the loop can go on from there.
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      result.status = kTECOutputBufferFullStatus;
      break;
    }
    // EILSEQ, or EINVAL for an incomplete character at the end of the input.
    if (!fallbacks) {
      result.status = refusedStatus;
      break;
    }
    // The fallback is written whole or not at all. When it does not fit, the refused character
    // stays unread and is left out of the read count.
    if (outLeft < fallbackLength) {
      result.status = kTECOutputBufferFullStatus;
      break;
    }
    std::memcpy(out, fallback, fallbackLength);
    out += fallbackLength;
    outLeft -= fallbackLength;
    // The skip must be at least 1 and at most inLeft: zero would refuse the same character
    // forever, and more would wrap the unsigned count.
    const size_t skip = refusedBytes(in, inLeft);
    in += skip;
    inLeft -= skip;
    // This status survives later successful rounds, so one replacement anywhere marks the whole
    // result, unless the output fills up.
    result.status = kTECUsedFallbacksStatus;
  }
  // A flush writes the closing shift sequence of stateful encodings, when there is room.
  if (result.status == noErr || result.status == kTECUsedFallbacksStatus) {
    // If the closing sequence does not fit, the status says the output is full although the read
    // count covers all the input.
    if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) {
      result.status = kTECOutputBufferFullStatus;
    }
  }
  // Derived from what is left over, so the counts also hold for a conversion that stopped part
  // way.
  result.read = inputLength - inLeft;
  result.written = outputLength - outLeft;
  return result;
}

// Returns the descriptor to the pool before the handle that holds its names is deleted. The
// caller's pointer is set to null, so disposing of it twice gives paramErr.
template <class Info>
OSStatus DisposeInfo(Info** info) {
  if (info == nullptr || *info == nullptr) return paramErr;
  Pool().Close((*info)->descriptor, (*info)->to, (*info)->from);
  delete *info;
  *info = nullptr;
  return noErr;
}

}  // namespace

TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant,
                                TextEncodingFormat format) {
  // The base takes bits 0 to 15, the variant bits 16 to 21 and the format bits 26 to 29; larger
  // values are cut to fit. Base 1 with variant 2 and format 0 gives 0x20001.
  return (base & 0xFFFF) | ((variant & 0x3F) << 16) | ((format & 0xF) << 26);
}

TextEncodingBase GetTextEncodingBase(TextEncoding encoding) {
  return encoding & 0xFFFF;
}

// The handle is null after any failure past the first check, so a caller can test either it or the
// status.
OSStatus CreateUnicodeToTextInfoByEncoding(TextEncoding encoding, UnicodeToTextInfo* info) {
  if (info == nullptr) return paramErr;
  *info = nullptr;
  const char* to = velto::platform::IconvNameOfEncoding(encoding);
  const char* from = velto::platform::IconvNativeUTF16();
  iconv_t descriptor = OpenDescriptor(to, from);
  if (descriptor == kNoDescriptor) return kTextUnsupportedEncodingErr;
  *info = new OpaqueUnicodeToTextInfo{descriptor, to, from};
  return noErr;
}

OSStatus CreateTextToUnicodeInfoByEncoding(TextEncoding encoding, TextToUnicodeInfo* info) {
  if (info == nullptr) return paramErr;
  *info = nullptr;
  const char* to = velto::platform::IconvNativeUTF16();
  const char* from = velto::platform::IconvNameOfEncoding(encoding);
  iconv_t descriptor = OpenDescriptor(to, from);
  if (descriptor == kNoDescriptor) return kTextUnsupportedEncodingErr;
  *info = new OpaqueTextToUnicodeInfo{descriptor, to, from,
                                      velto::platform::ScriptOfEncoding(encoding)};
  return noErr;
}

OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* info) {
  return DisposeInfo(info);
}
OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* info) {
  return DisposeInfo(info);
}

OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo info, ByteCount iUnicodeLen,
                                  const UniChar* iUnicodeStr, OptionBits iControlFlags,
                                  ItemCount iOffsetCount, const ByteOffset* iOffsetArray,
                                  ItemCount* oOffsetCount, ByteOffset* oOffsetArray,
                                  ByteCount iOutputBufLen, ByteCount* oInputRead,
                                  ByteCount* oOutputLen, LogicalAddress oOutputStr) {
  if (oInputRead != nullptr) *oInputRead = 0;
  if (oOutputLen != nullptr) *oOutputLen = 0;
  if (oOffsetCount != nullptr) *oOffsetCount = 0;
  // Offset mapping is not offered: a request with offsets is refused, and the returned offset
  // count is 0.
  if (info == nullptr || iOffsetCount != 0) return paramErr;
  // A trailing odd byte is ignored: 7 bytes convert as 6, and a single byte is an empty text that
  // returns noErr with both counts 0.
  const size_t inputLength = iUnicodeLen - iUnicodeLen % sizeof(UniChar);
  if (inputLength == 0) return noErr;
  if (iUnicodeStr == nullptr) return paramErr;
  if (oOutputStr == nullptr && iOutputBufLen > 0) return paramErr;
  static const char kQuestionMark = '?';
  // The counts are stored for every status, so after a full output or a refused character the
  // caller can see how far the text got.
  const Conversion result =
      Run(info->descriptor, reinterpret_cast<const char*>(iUnicodeStr), inputLength,
          static_cast<char*>(oOutputStr), iOutputBufLen, (iControlFlags & kUnicodeUseFallbacksMask),
          &kQuestionMark, 1, kTECUnmappableElementErr, RefusedUnicodeCharacterBytes);
  if (oInputRead != nullptr) *oInputRead = result.read;
  if (oOutputLen != nullptr) *oOutputLen = result.written;
  return result.status;
}

OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo info, ByteCount iSourceLen,
                                  ConstLogicalAddress iSourceStr, OptionBits iControlFlags,
                                  ItemCount iOffsetCount, const ByteOffset* iOffsetArray,
                                  ItemCount* oOffsetCount, ByteOffset* oOffsetArray,
                                  ByteCount iOutputBufLen, ByteCount* oSourceRead,
                                  ByteCount* oUnicodeLen, UniChar* oUnicodeStr) {
  if (oSourceRead != nullptr) *oSourceRead = 0;
  if (oUnicodeLen != nullptr) *oUnicodeLen = 0;
  if (oOffsetCount != nullptr) *oOffsetCount = 0;
  if (info == nullptr || iOffsetCount != 0) return paramErr;
  if (iSourceLen == 0) return noErr;
  if (iSourceStr == nullptr) return paramErr;
  // A null output is accepted only together with a zero length.
  if (oUnicodeStr == nullptr && iOutputBufLen > 0) return paramErr;
  static const UniChar kReplacement = 0xFFFD;
  // The output length is rounded down to whole UniChars, so 5 bytes of room count as 4 and no half
  // unit is ever written. The replacement is 2 bytes in native order, like the rest of the output.
  const Conversion result =
      Run(info->descriptor, static_cast<const char*>(iSourceStr), iSourceLen,
          reinterpret_cast<char*>(oUnicodeStr), iOutputBufLen - iOutputBufLen % sizeof(UniChar),
          (iControlFlags & kUnicodeUseFallbacksMask), reinterpret_cast<const char*>(&kReplacement),
          sizeof kReplacement, kTextMalformedInputErr, [info](const char* in, size_t left) {
            // A refused two-byte character is replaced whole, as the byte classes count it.
            const bool lead =
                velto::platform::IsLeadByteOfScript(static_cast<unsigned char>(*in), info->script);
            // A lead byte that ends the input has no second byte to skip, so it counts as 1 and
            // the skip stays within the text.
            return lead && left >= 2 ? size_t{2} : size_t{1};
          });
  if (oSourceRead != nullptr) *oSourceRead = result.read;
  if (oUnicodeLen != nullptr) *oUnicodeLen = result.written;
  return result.status;
}
