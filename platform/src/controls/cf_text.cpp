/*
 * Copies text between CFStrings, UTF-16 and UTF-8; conversions between the two encodings pass
 * through a temporary CFString that is released before returning.
 */
#include "controls/cf_text.h"

namespace velto::platform {

std::u16string ToUTF16(CFStringRef string) {
  const CFIndex length = CFStringGetLength(string);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length), u'\0');
  CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

CFStringRef NewCFString(const std::u16string& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.data()),
                                      static_cast<CFIndex>(text.size()));
}

void AssignRetained(CFStringRef& slot, CFStringRef value) {
  // The retain comes first, so assigning the string already in the slot cannot free it in between.
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

}  // namespace velto::platform

namespace velto::platform {

std::string ToUTF8(CFStringRef string) {
  const CFIndex length = CFStringGetLength(string);
  if (length <= 0) return {};
  CFIndex used = 0;
  // The first call has no buffer and only counts bytes; the second fills a string of exactly that
  // size. A single U+00E9 has length 1 but needs 2 bytes. Units with no UTF-8 form become '?' in
  // both calls.
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0,
                   &used);
  std::string out(static_cast<size_t>(used), '\0');
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                   reinterpret_cast<UInt8*>(out.data()), used, &used);
  out.resize(static_cast<size_t>(used));
  return out;
}

std::string ToUTF8(const std::u16string& text) {
  CFStringRef string = NewCFString(text);
  std::string out = ToUTF8(string);
  if (string) CFRelease(string);
  return out;
}

std::u16string FromUTF8(std::string_view utf8) {
  CFStringRef string =
      CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                              static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
  // Invalid bytes leave string null, and ToUTF16 is relied on to give an empty text for it.
  std::u16string out = ToUTF16(string);
  if (string) CFRelease(string);
  return out;
}

}  // namespace velto::platform
