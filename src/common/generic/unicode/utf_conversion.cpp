#include "generic/unicode/utf_conversion.h"

#include "generic/unicode/ConvertUTF.h"

namespace velto::ruk::gen {
namespace {

constexpr const char kBadUTF8[] = "Bad UTF-8 sequence.";
constexpr const char kBadUTF16[] = "Bad UTF-16 sequence.";
constexpr const char kEmptyTarget[] = "Empty target buffer.";
// The most elements one character takes: four bytes, or two units.
constexpr std::size_t kLongestCharacter = 4;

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

namespace {

// Whole strings convert straight into the end of the result; a character never straddles
// two steps, since the range conversion stops before one that does not fit.
template <class Target>
void Grow(std::basic_string<Target>& result) {
  result.resize(result.size() + result.size() / 2 + 2 * kLongestCharacter);
}

template <class Source, class Target>
std::basic_string<Target> ConvertWhole(const std::basic_string<Source>& text, bool lenient,
                                       const char* badInput) {
  std::basic_string<Target> result;
  // At least one element per source element for UTF-16 to UTF-8, at most one for UTF-8 to
  // UTF-16: text of one-byte characters needs exactly this, and one conversion step.
  result.resize(text.size());
  std::size_t used = 0;
  const Source* source = text.data();
  const Source* end = source + text.size();
  while (source != end) {
    if (used == result.size()) Grow(result);
    auto [reached, written] =
        convert_utf(source, end, result.data() + used, result.data() + result.size(), lenient);
    if (reached == source) {
      // With room for any character, no progress means a sequence cut off by the end of the
      // text: stop instead of trying again forever.
      if (result.size() - used >= kLongestCharacter) throw illegal_utf_sequence(badInput);
      Grow(result);
      continue;
    }
    used = static_cast<std::size_t>(written - result.data());
    source = reached;
  }
  result.resize(used);
  return result;
}

}  // namespace

std::string convert_utf(const std::basic_string<unsigned short>& utf16, bool lenient) {
  return ConvertWhole<unsigned short, char>(utf16, lenient, kBadUTF16);
}

std::basic_string<unsigned short> convert_utf(const std::string& utf8, bool lenient) {
  return ConvertWhole<char, unsigned short>(utf8, lenient, kBadUTF8);
}

}  // namespace velto::ruk::gen
