// UTF-8 <-> UTF-16 conversion of arbitrary bytes: whole strings in both modes, ranges into
// small destinations, and agreement with the platform's own strict decoder.
#include "generic/unicode/utf_conversion.h"

#include "platform/cf_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using velto::ruk::gen::convert_utf;
using velto::ruk::gen::illegal_utf_sequence;
using U16 = std::basic_string<unsigned short>;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Converting range by range into a small destination gives what the whole string gives.
U16 ConvertInSteps(const std::string& text, std::size_t room, bool lenient) {
  U16 result;
  unsigned short buffer[8];
  const char* source = text.data();
  const char* end = source + text.size();
  while (source != end) {
    auto [reached, written] = convert_utf(source, end, buffer, buffer + room, lenient);
    if (reached == source) throw illegal_utf_sequence("Bad UTF-8 sequence.");
    result.append(buffer, written);
    source = reached;
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // At least two units: room for any one character.
  const std::size_t room = size == 0 ? 2 : 2 + data[0] % 7;

  bool strictOk = true;
  U16 strict;
  try {
    strict = convert_utf(text, false);
  } catch (const illegal_utf_sequence&) {
    strictOk = false;
  }

  // The platform's strings accept exactly the well-formed UTF-8 and hold the same units.
  CFStringRef string = CFStringCreateWithBytes(nullptr, data, static_cast<CFIndex>(size),
                                               kCFStringEncodingUTF8, false);
  Check((string != nullptr) == strictOk);
  if (string != nullptr) {
    Check(CFStringGetLength(string) == static_cast<CFIndex>(strict.size()));
    for (std::size_t i = 0; i < strict.size(); ++i) {
      Check(CFStringGetCharacterAtIndex(string, static_cast<CFIndex>(i)) == strict[i]);
    }
    CFRelease(string);
  }

  for (bool lenient : {false, true}) {
    bool wholeOk = true;
    U16 whole;
    try {
      whole = convert_utf(text, lenient);
    } catch (const illegal_utf_sequence&) {
      wholeOk = false;
    }
    bool stepsOk = true;
    U16 steps;
    try {
      steps = ConvertInSteps(text, room, lenient);
    } catch (const illegal_utf_sequence&) {
      stepsOk = false;
    }
    Check(wholeOk == stepsOk);
    if (!wholeOk) continue;
    Check(whole == steps);
    if (!lenient) Check(convert_utf(whole, false) == text);  // well-formed text round-trips
  }

  // The same bytes read as UTF-16 units: either mode ends, lenient never throws.
  U16 units(size / 2, 0);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units[i / 2] = static_cast<unsigned short>(data[i] | (data[i + 1] << 8));
  }
  std::string utf8 = convert_utf(units, true);
  try {
    Check(convert_utf(units, false) == utf8);
  } catch (const illegal_utf_sequence&) {
  }
  return 0;
}
