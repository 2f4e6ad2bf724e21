/*
 * Converts between CFString and byte strings, giving nothing or null instead of partial text when
 * a conversion fails. Strings from the Create functions belong to the caller, who releases them.
 */
#include "autoproxy_support/cf_text.h"

#include <cstring>
#include <vector>

#include "platform/text_encoding.h"

namespace velto::jep {

std::optional<std::string> CopyUTF8(CFStringRef string) {
  if (string == nullptr) return std::nullopt;
  CFIndex length = CFStringGetLength(string);
  CFIndex used = 0;
  CFRange all = CFRangeMake(0, length);
  // Without a buffer the call only measures: "é" is one unit and sets `used` to 2. The loss byte 0
  // makes it stop at a unit it cannot encode, such as an unpaired surrogate, and the count then
  // falls short of the length.
  if (CFStringGetBytes(string, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &used) != length) {
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(used), '\0');
  CFStringGetBytes(string, all, kCFStringEncodingUTF8, 0, false,
                   reinterpret_cast<UInt8*>(text.data()), used, &used);
  text.resize(static_cast<std::size_t>(used));
  return text;
}

CFStringRef CreateStringFromUTF8(std::string_view utf8) {
  // Bytes that are not valid UTF-8 give null, which Evaluate uses as its test of the script.
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                 static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
}

CFStringRef CreateStringFromMacRoman(const char* text) {
  if (text == nullptr) return nullptr;
  TextToUnicodeInfo info = nullptr;
  if (CreateTextToUnicodeInfoByEncoding(kTextEncodingMacRoman, &info) != noErr) return nullptr;
  std::size_t length = std::strlen(text);
  // Every Mac OS Roman byte is one UTF-16 unit.
  std::vector<UniChar> units(length + 1);
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status =
      ConvertFromTextToUnicode(info, length, text, 0, 0, nullptr, nullptr, nullptr,
                               units.size() * sizeof(UniChar), &read, &written, units.data());
  // Disposed of before the status is looked at, so that failure releases it too.
  DisposeTextToUnicodeInfo(&info);
  if (status != noErr || read != length) return nullptr;
  // `written` counts bytes: three characters give 6, hence 3 units.
  return CFStringCreateWithCharacters(nullptr, units.data(),
                                      static_cast<CFIndex>(written / sizeof(UniChar)));
}

}  // namespace velto::jep
