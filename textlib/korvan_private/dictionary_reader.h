// Sources of dictionary text lines: UTF-16 in either byte order (after a byte-order mark) or
// 8-bit text in the application's encoding, from memory or from a stream.
#pragma once

#include "korvan_private/buffer.h"

#include <iosfwd>
#include <string>

namespace korvan_private {

class DictionaryReader {
 public:
  enum class SourceKind { kStream, kMemory };

  // Null for fewer than 2 bytes.
  static DictionaryReader* Make(const char* first, const char* end);
  // Null for a null stream or one that gives fewer than 2 bytes. `consumed` holds bytes
  // already taken from the stream that belong in front of what it still gives.
  static DictionaryReader* Make(std::istream* in, const std::string& consumed = std::string());

  DictionaryReader(const DictionaryReader&) = delete;
  DictionaryReader& operator=(const DictionaryReader&) = delete;
  virtual ~DictionaryReader() = default;

  // The next line, 0-terminated and valid until the next call, or null at the end.
  virtual unsigned short* ReadALine() = 0;

  // Up to *count bytes; *count becomes the number read (0 at the end).
  void ReadDataBuffer(char* into, long* count);
  void ReadDataStream(char* into, long* count);

 protected:
  DictionaryReader(std::istream* in, std::string pending);
  DictionaryReader(const char* first, const char* end);
  bool ReadBytes(char* into, long count);

  Buffer<unsigned short> fLine;

 private:
  std::istream* fStream = nullptr;
  SourceKind fKind;
  const char* fFirst = nullptr;
  const char* fEnd = nullptr;
  const char* fCurrent = nullptr;
  // Bytes already taken from the stream, handed out before the stream's own.
  std::string fPending;
  std::size_t fPendingAt = 0;
};

class UnicodeReader : public DictionaryReader {
 public:
  using DictionaryReader::DictionaryReader;
  unsigned short* ReadALine() override;
  // True at the end: no complete unit could be read, or the unit is 0.
  virtual bool ReadACharacter(unsigned short& unit);
};

class ByteSwapUnicodeReader : public UnicodeReader {
 public:
  using UnicodeReader::UnicodeReader;
  bool ReadACharacter(unsigned short& unit) override;
};

class MultibyteReader : public DictionaryReader {
 public:
  MultibyteReader(std::istream* in, std::string pending);
  MultibyteReader(const char* first, const char* end);
  unsigned short* ReadALine() override;
  // True at the end: no byte could be read, or the byte is 0.
  bool ReadAByte(unsigned char& byte);

 private:
  Buffer<unsigned char> fBytes;
};

}  // namespace korvan_private
