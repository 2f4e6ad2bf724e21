#include "generic/unicode/utf_conversion.h"

#include "generic/unicode/ConvertUTF.h"

namespace velto::ruk::gen {
namespace {

constexpr const char kBadUTF8[] = "Bad UTF-8 sequence.";
constexpr const char kBadUTF16[] = "Bad UTF-16 sequence.";
constexpr const char kEmptyTarget[] = "Empty target buffer.";
constexpr std::size_t kChunkSize = 256;

ConversionFlags FlagsFor(bool lenient) {
  return lenient ? lenientConversion : strictConversion;
}

}  // namespace

std::pair<char const*, unsigned short*> convert_utf(char const* sourceBegin, char const* sourceEnd,
                                                    unsigned short* targetBegin,
                                                    unsigned short* targetEnd, bool lenient) {
  std::pair<char const*, unsigned short*> reached(sourceBegin, targetBegin);
  if (sourceBegin == sourceEnd) return reached;
  if (targetBegin == targetEnd) throw illegal_utf_sequence(kEmptyTarget);
  auto* source = reinterpret_cast<const UTF8*>(sourceBegin);
  UTF16* target = targetBegin;
  ConversionResult result = ConvertUTF8toUTF16(&source, reinterpret_cast<const UTF8*>(sourceEnd),
                                               &target, targetEnd, FlagsFor(lenient));
  if (result == sourceIllegal) throw illegal_utf_sequence(kBadUTF8);
  reached.first = reinterpret_cast<char const*>(source);
  reached.second = target;
  return reached;
}

std::pair<unsigned short const*, char*> convert_utf(unsigned short const* sourceBegin,
                                                    unsigned short const* sourceEnd,
                                                    char* targetBegin, char* targetEnd,
                                                    bool lenient) {
  std::pair<unsigned short const*, char*> reached(sourceBegin, targetBegin);
  if (sourceBegin == sourceEnd) return reached;
  if (targetBegin == targetEnd) throw illegal_utf_sequence(kEmptyTarget);
  const UTF16* source = sourceBegin;
  auto* target = reinterpret_cast<UTF8*>(targetBegin);
  ConversionResult result = ConvertUTF16toUTF8(
      &source, sourceEnd, &target, reinterpret_cast<UTF8*>(targetEnd), FlagsFor(lenient));
  if (result == sourceIllegal) throw illegal_utf_sequence(kBadUTF16);
  reached.first = source;
  reached.second = reinterpret_cast<char*>(target);
  return reached;
}

std::string convert_utf(const std::basic_string<unsigned short>& utf16, bool lenient) {
  std::string result;
  char chunk[kChunkSize];
  const unsigned short* source = utf16.data();
  const unsigned short* end = source + utf16.size();
  while (source != end) {
    auto [reached, written] = convert_utf(source, end, chunk, chunk + kChunkSize, lenient);
    if (reached == source) throw illegal_utf_sequence(kBadUTF16);  // no progress: never loop
    result.append(chunk, written);
    source = reached;
  }
  return result;
}

std::basic_string<unsigned short> convert_utf(const std::string& utf8, bool lenient) {
  std::basic_string<unsigned short> result;
  unsigned short chunk[kChunkSize];
  const char* source = utf8.data();
  const char* end = source + utf8.size();
  while (source != end) {
    auto [reached, written] = convert_utf(source, end, chunk, chunk + kChunkSize, lenient);
    // Only a sequence cut off by the end of the text stops the conversion without progress.
    if (reached == source) throw illegal_utf_sequence(kBadUTF8);
    result.append(chunk, written);
    source = reached;
  }
  return result;
}

}  // namespace velto::ruk::gen
