/*
 * Takes the first entry of a script's answer apart as views into the caller's bytes: it is cut at
 * the semicolon, trimmed, tested for the PROXY keyword and split into host and port. Checks run
 * from the kind of entry to its details, so an entry of another kind is reported as no proxy
 * before its characters are looked at. Host and port are written together at the very end, once
 * nothing can fail any more.
 */
#include "autoproxy_support/auto_proxy_answer.h"

#include <cstring>
#include <string_view>

namespace velto::jep {

namespace {

// The work buffer of the host is 256 bytes, whatever the caller's buffer.
constexpr std::size_t kWorkBufferSize = 256;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `a` is folded to upper case, so `b` must be given in upper case: "proxy" matches "PROXY".
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// Five digits at most keep the value at or below 99999, so it cannot overflow. Leading zeros count
// too: "08080" gives 8080, "008080" fails.
bool ParsePort(std::string_view text, long& port) {
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

AutoProxyAnswer ParseAutoProxyAnswer(const char* answer, std::size_t length, char* host,
                                     std::size_t hostSize, long* port) {
  if (host == nullptr || port == nullptr || hostSize == 0) return AutoProxyAnswer::kInvalid;
  if (answer == nullptr) return AutoProxyAnswer::kNoProxy;
  std::string_view text(answer, length);
  std::string_view entry = Trim(text.substr(0, text.find(';')));

  std::size_t blank = 0;
  while (blank < entry.size() && !IsBlank(entry[blank])) ++blank;
  if (!EqualsIgnoringCase(entry.substr(0, blank), "PROXY")) return AutoProxyAnswer::kNoProxy;
  std::string_view address = Trim(entry.substr(blank));
  // This also turns away an empty address, which front() below relies on.
  if (address.find(':') == std::string_view::npos) return AutoProxyAnswer::kNoProxy;

  for (char c : address) {
    if (static_cast<unsigned char>(c) > 0x7F || static_cast<unsigned char>(c) <= ' ' || c == 0) {
      return AutoProxyAnswer::kInvalid;
    }
  }
  std::string_view name;
  std::string_view portText;
  if (address.front() == '[') {  // an IPv6 literal keeps its brackets
    std::size_t close = address.find(']');
    if (close == std::string_view::npos || close + 1 >= address.size() ||
        address[close + 1] != ':') {
      return AutoProxyAnswer::kInvalid;
    }
    // For "[::1]:8080" the bracket closes at 4, so the name is "[::1]" and the port text starts at
    // 6.
    name = address.substr(0, close + 1);
    portText = address.substr(close + 2);
  } else {
    std::size_t colon = address.find(':');
    name = address.substr(0, colon);
    portText = address.substr(colon + 1);
  }
  long value = 0;
  // The `>=` leaves room for the terminating zero.
  if (name.empty() || name.size() >= hostSize || name.size() >= kWorkBufferSize ||
      !ParsePort(portText, value)) {
    return AutoProxyAnswer::kInvalid;
  }
  std::memcpy(host, name.data(), name.size());
  host[name.size()] = '\0';
  *port = value;
  return AutoProxyAnswer::kProxy;
}

}  // namespace velto::jep
