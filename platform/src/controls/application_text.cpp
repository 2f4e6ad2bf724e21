/*
 * Converts between UTF-16 and the application's 8-bit encoding with a converter made for each call
 * and disposed of before returning, writing into a buffer sized for the longest result and then
 * cutting it to the length written.
 */
#include "controls/application_text.h"

#include "platform/text_encoding.h"

namespace velto::platform {

std::string ToApplicationText(const std::u16string& text) {
  if (text.empty()) return {};
  UnicodeToTextInfo info = nullptr;
  if (CreateUnicodeToTextInfoByEncoding(GetApplicationTextEncoding(), &info) != noErr) {
    // Without a converter each UTF-16 unit becomes one '?', so a surrogate pair gives two.
    return std::string(text.size(), '?');
  }
  // A double-byte encoding takes at most two bytes per unit.
  std::string out(text.size() * 2 + 2, '\0');
  ByteCount read = 0;
  ByteCount written = 0;
  // Input and output lengths count bytes, hence the multiplication by the unit size.
  ConvertFromUnicodeToText(info, text.size() * sizeof(char16_t),
                           reinterpret_cast<const UniChar*>(text.data()), kUnicodeUseFallbacksMask,
                           0, nullptr, nullptr, nullptr, out.size(), &read, &written, out.data());
  DisposeUnicodeToTextInfo(&info);
  out.resize(written);
  return out;
}

std::u16string FromApplicationText(const unsigned char* bytes, size_t size) {
  if (!bytes || size == 0) return {};
  TextToUnicodeInfo info = nullptr;
  if (CreateTextToUnicodeInfoByEncoding(GetApplicationTextEncoding(), &info) != noErr) return {};
  std::u16string out(size, u'\0');  // never more units than bytes
  ByteCount read = 0;
  ByteCount written = 0;
  ConvertFromTextToUnicode(info, size, bytes, kUnicodeUseFallbacksMask, 0, nullptr, nullptr,
                           nullptr, out.size() * sizeof(char16_t), &read, &written,
                           reinterpret_cast<UniChar*>(out.data()));
  DisposeTextToUnicodeInfo(&info);
  // written is in bytes too: 6 bytes make 3 units.
  out.resize(written / sizeof(char16_t));
  return out;
}

}  // namespace velto::platform
