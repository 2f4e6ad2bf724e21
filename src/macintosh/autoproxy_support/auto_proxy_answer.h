// Reading the answer of a proxy auto-configuration script. By the convention of such scripts
// the answer is a list of entries separated by semicolons, tried in order: "PROXY host:port"
// names a proxy, "DIRECT" a direct connection; other kinds (SOCKS and the like) are not
// proxies this framework can use.
#pragma once

#include <cstddef>

namespace velto::jep {

enum class AutoProxyAnswer {
  kProxy,    // the first entry names a proxy: host and port are set
  kNoProxy,  // the first entry is DIRECT, another kind, or names no host and port
  kInvalid,  // the first entry is a proxy that cannot be used: not ASCII, a host that does
             // not fit, a port outside 1 to 65535
};

// Reads the first entry of `answer` (`length` bytes, no terminator needed). For kProxy, `host`
// receives the host (zero-terminated, at most hostSize - 1 bytes and at most 255) and `port`
// the port; otherwise neither is written. Null `host` or `port`, or a `hostSize` of 0, give
// kInvalid.
AutoProxyAnswer ParseAutoProxyAnswer(const char* answer, std::size_t length, char* host,
                                     std::size_t hostSize, long* port);

}  // namespace velto::jep
