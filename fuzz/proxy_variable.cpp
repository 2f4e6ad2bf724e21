// A proxy named by the environment ("[scheme://][user[:password]@]host[:port][/]"): the host
// taken must be a piece of the value without credentials, and a port, when there is one, a
// real port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/proxy_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string value(reinterpret_cast<const char*>(data), size);
  std::string host;
  std::optional<int> port;
  if (!velto::platform::ParseProxyVariable(value, host, port)) return 0;
  if (host.empty() || value.find(host) == std::string::npos) std::abort();
  for (char c : host) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '@' || c == '/') std::abort();
  }
  if (port && (*port < 1 || *port > 65535)) std::abort();
  return 0;
}
