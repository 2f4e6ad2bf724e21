// The default conversion procedures: UTF-8 through the platform's strings, the application's
// text encoding through the platform's text encoding converter.
#pragma once

#include "korvan/encoding_info.h"
#include "korvan_private/unicode_util.h"
#include "platform/text_encoding.h"

namespace korvan_private {

// A platform status from the converters; it never leaves the default procedures.
class OSStatusException {
 public:
  explicit OSStatusException(OSStatus status, unsigned long written = 0)
      : fStatus(status), fWritten(written) {}
  OSStatus Status() const { return fStatus; }
  // What the conversion wrote before it failed.
  unsigned long Written() const { return fWritten; }

 private:
  OSStatus fStatus;
  unsigned long fWritten;
};

// Converts UTF-16 to the application's text encoding.
class FromUnicode {
 public:
  FromUnicode();
  FromUnicode(const FromUnicode&) = delete;
  FromUnicode& operator=(const FromUnicode&) = delete;
  ~FromUnicode();

  unsigned long MaxBytesPerChar() const;
  // The converted byte count plus 1, or 0 when the text cannot be converted.
  unsigned long GetSize(const unsigned short* units, unsigned long count);
  void Convert(const unsigned short* units, unsigned long count, unsigned char* out,
               unsigned long capacity, unsigned long& written);

 private:
  UnicodeToTextInfo fInfo = nullptr;
  TextEncoding fEncoding;
};

// Converts the application's text encoding to UTF-16.
class ToUnicode {
 public:
  ToUnicode();
  ToUnicode(const ToUnicode&) = delete;
  ToUnicode& operator=(const ToUnicode&) = delete;
  ~ToUnicode();

  // The number of characters, two-byte characters counting once.
  unsigned long GetSize(const unsigned char* bytes, unsigned long count);
  // Returns the units written.
  unsigned long Convert(const unsigned char* bytes, unsigned long count, unsigned short* out,
                        unsigned long capacity);

 private:
  TextToUnicodeInfo fInfo = nullptr;
};

class UnicodeConversion {
 public:
  static ConversionStatus ToUnicodeSize(const unsigned char* bytes, unsigned long count,
                                        unsigned long* units, const korvan::EncodingInfo* encoding);
  static ConversionStatus ConvertToUnicode(const unsigned char* bytes, unsigned long count,
                                           unsigned short* units, unsigned long capacity,
                                           unsigned long* written,
                                           const korvan::EncodingInfo* encoding);
  static ConversionStatus FromUnicodeSize(const unsigned short* units, unsigned long count,
                                          unsigned long* bytes,
                                          const korvan::EncodingInfo* encoding);
  static ConversionStatus ConvertFromUnicode(const unsigned short* units, unsigned long count,
                                             unsigned char* bytes, unsigned long capacity,
                                             unsigned long* written,
                                             const korvan::EncodingInfo* encoding);
};

}  // namespace korvan_private
