#include "autoproxy_support/cf_text.h"

namespace velto::jep {

std::optional<std::string> CopyUTF8(CFStringRef string) {
  if (string == nullptr) return std::nullopt;
  CFIndex length = CFStringGetLength(string);
  CFIndex used = 0;
  CFRange all = CFRangeMake(0, length);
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
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                 static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
}

}  // namespace velto::jep
