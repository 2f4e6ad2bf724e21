/*
 * Splits text from a memory range or a stream into zero-terminated UTF-16 lines. Make checks the
 * first two bytes for a byte order mark and picks a reader for native units, swapped units or
 * multibyte text. The readers draw their input through ReadBytes, which hides the kind of source.
 * ReadALine returns a pointer into the reader's own line buffer, which the next call overwrites,
 * and null once the data has ended. A zero unit or byte also counts as the end.
 */
#include "korvan_private/dictionary_reader.h"

#include "korvan_private/unicode_char.h"
#include "korvan_private/unicode_util.h"

#include <cstring>
#include <istream>

namespace korvan_private {
namespace {

constexpr unsigned short kByteOrderMark = 0xFEFF;
// The mark as a native read sees it when the data has the other byte order: on a little-endian
// machine the bytes FE FF read as 0xFFFE.
constexpr unsigned short kSwappedByteOrderMark = 0xFFFE;

bool EndsLine(unsigned short unit) {
  // Each of these ends a line by itself, so a CR LF pair yields an additional empty line.
  return unit == 0x000A || unit == 0x000D || unit == 0x2028 || unit == 0x2029;
}

unsigned short NativeUnit(const char* bytes) {
  unsigned short unit;
  // Copying avoids a misaligned read, as the bytes can start at any address.
  std::memcpy(&unit, bytes, sizeof unit);
  return unit;
}

}  // namespace

DictionaryReader::DictionaryReader(std::istream* in, std::string pending)
    : fStream(in), fKind(SourceKind::kStream), fPending(std::move(pending)) {}

DictionaryReader::DictionaryReader(const char* first, const char* end)
    : fKind(SourceKind::kMemory), fFirst(first), fEnd(end), fCurrent(first) {}

DictionaryReader* DictionaryReader::Make(const char* first, const char* end) {
  if (first == nullptr || end == nullptr || end - first < 2) return nullptr;
  const unsigned short mark = NativeUnit(first);
  if (mark == kByteOrderMark) return new UnicodeReader(first + 2, end);
  if (mark == kSwappedByteOrderMark) return new ByteSwapUnicodeReader(first + 2, end);
  return new MultibyteReader(first, end);
}

DictionaryReader* DictionaryReader::Make(std::istream* in, const std::string& consumed) {
  if (in == nullptr) return nullptr;
  std::string start = consumed;
  // The caller may already have taken bytes from the stream; just enough are added to test for a
  // mark.
  while (start.size() < 2) {
    const int byte = in->get();
    if (byte == std::char_traits<char>::eof()) return nullptr;
    start.push_back(static_cast<char>(byte));
  }
  const unsigned short mark = NativeUnit(start.data());
  if (mark == kByteOrderMark) return new UnicodeReader(in, start.substr(2));
  if (mark == kSwappedByteOrderMark) return new ByteSwapUnicodeReader(in, start.substr(2));
  // Without a mark the bytes tested are text, so they are handed on to be read again before the
  // stream.
  return new MultibyteReader(in, start);
}

// On entry count is the number of bytes wanted, on return the number delivered; fewer means the
// range has run out.
void DictionaryReader::ReadDataBuffer(char* into, long* count) {
  const long available = fEnd - fCurrent;
  const long taken = *count < available ? *count : available;
  if (taken > 0) {
    std::memcpy(into, fCurrent, static_cast<std::size_t>(taken));
    fCurrent += taken;
  }
  *count = taken > 0 ? taken : 0;
}

void DictionaryReader::ReadDataStream(char* into, long* count) {
  long taken = 0;
  while (taken < *count && fPendingAt < fPending.size()) into[taken++] = fPending[fPendingAt++];
  while (taken < *count) {
    const int byte = fStream->get();
    if (byte == std::char_traits<char>::eof()) break;
    into[taken++] = static_cast<char>(byte);
  }
  *count = taken;
}

bool DictionaryReader::ReadBytes(char* into, long count) {
  if (fKind == SourceKind::kMemory) {
    if (fEnd - fCurrent < count) {
      // A short range is used up without copying, so later reads fail too.
      fCurrent = fEnd;
      return false;
    }
    std::memcpy(into, fCurrent, static_cast<std::size_t>(count));
    fCurrent += count;
    return true;
  }
  long read = count;
  ReadDataStream(into, &read);
  return read == count;
}

bool UnicodeReader::ReadACharacter(unsigned short& unit) {
  char bytes[2];
  // A final odd byte is no complete unit and ends the data.
  if (!ReadBytes(bytes, 2)) return true;
  unit = NativeUnit(bytes);
  return unit == 0;
}

bool ByteSwapUnicodeReader::ReadACharacter(unsigned short& unit) {
  const bool end = UnicodeReader::ReadACharacter(unit);
  // Zero is the same in both byte orders, so the end test made before the swap still holds.
  unit = UnicodeChar::ByteSwap(unit);
  return end;
}

unsigned short* UnicodeReader::ReadALine() {
  fLine.SetLength(0);
  unsigned short unit = 0;
  for (;;) {
    if (ReadACharacter(unit)) {
      // A last line without a line end is still returned; null comes only when nothing was
      // collected.
      if (fLine.Length() == 0) return nullptr;
      break;
    }
    if (EndsLine(unit)) break;
    fLine.Append(unit);
  }
  fLine.Append(0);
  return fLine.Data();
}

MultibyteReader::MultibyteReader(std::istream* in, std::string pending)
    : DictionaryReader(in, std::move(pending)) {}

MultibyteReader::MultibyteReader(const char* first, const char* end)
    : DictionaryReader(first, end) {}

bool MultibyteReader::ReadAByte(unsigned char& byte) {
  char read;
  if (!ReadBytes(&read, 1)) return true;
  byte = static_cast<unsigned char>(read);
  return byte == 0;
}

unsigned short* MultibyteReader::ReadALine() {
  fBytes.SetLength(0);
  unsigned char byte = 0;
  for (;;) {
    if (ReadAByte(byte)) {
      if (fBytes.Length() == 0) return nullptr;
      break;
    }
    // Lines are split on raw bytes before conversion, so 0x2028 and 0x2029 do not end a line here
    // as they do in UnicodeReader.
    if (byte == '\n' || byte == '\r') break;
    fBytes.Append(byte);
  }
  fLine.SetLength(0);
  if (fBytes.Length() > 0)
    UnicodeUtil::StringToUnicode(fBytes.Data(), fBytes.Length(), fLine, nullptr);
  fLine.Append(0);
  return fLine.Data();
}

}  // namespace korvan_private
