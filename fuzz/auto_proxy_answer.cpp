// Answers of proxy auto-configuration scripts come from code downloaded from the network.
// The first byte picks the caller's host buffer size; the rest is the answer. Also feeds the
// answer through the template filler, whose output must stay one well-formed literal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoproxy_support/auto_proxy_answer.h"
#include "autoproxy_support/auto_proxy_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t hostSize = data[0];
  const char* answer = reinterpret_cast<const char*>(data + 1);
  std::size_t length = size - 1;

  // The buffer is exactly hostSize bytes so that the sanitizer sees any write past it.
  char* host = hostSize > 0 ? static_cast<char*>(std::malloc(hostSize)) : nullptr;
  char dummy = 0;
  long port = -1;
  auto outcome = velto::jep::ParseAutoProxyAnswer(answer, length, hostSize > 0 ? host : &dummy,
                                                  hostSize, &port);
  if (outcome == velto::jep::AutoProxyAnswer::kProxy) {
    if (port < 1 || port > 65535) std::abort();
    std::size_t hostLength = strnlen(host, hostSize);
    if (hostLength == 0 || hostLength >= hostSize || hostLength > 255) std::abort();
  } else if (port != -1) {
    std::abort();
  }
  std::free(host);

  std::string literal = velto::jep::QuoteScriptString(std::string(answer, length));
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') std::abort();
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(literal[i]);
    if (c < 0x20 || c > 0x7E) std::abort();
    if (c == '\\') {
      ++i;  // an escape: the next character belongs to it
    } else if (c == '"') {
      std::abort();
    }
  }
  return 0;
}
