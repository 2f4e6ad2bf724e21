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
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

}  // namespace velto::platform
