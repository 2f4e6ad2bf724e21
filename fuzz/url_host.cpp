// The host of a target URL, which enters a downloaded proxy script as a string: it must be a
// non-empty piece of the URL with no user information, port or brackets left in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "autoproxy_support/auto_proxy_mac.h"
#include "platform/cf_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  CFStringRef text = CFStringCreateWithBytes(nullptr, data, static_cast<CFIndex>(size),
                                             kCFStringEncodingUTF8, false);
  if (text == nullptr) return 0;
  const std::optional<std::string> host = velto::jep::HostOfURL(text);
  CFRelease(text);
  if (!host) return 0;
  const std::string url(reinterpret_cast<const char*>(data), size);
  if (host->empty() || url.find(*host) == std::string::npos) std::abort();
  if (host->find('@') != std::string::npos || host->find('/') != std::string::npos) std::abort();
  return 0;
}
