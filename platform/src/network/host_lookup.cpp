/*
 * Turns host names into numeric address text and finds an address for this machine. Both lookups
 * walk a system list, keep the first usable IPv4 and IPv6 address, and prefer IPv4 wherever it
 * stands in the list. A resolver or a fixed address set through the testing functions is consulted
 * first and replaces the system lookup entirely.
 */
#include "platform/host_lookup.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace velto::platform {

namespace {

testing::HostResolver& Resolver() {
  static testing::HostResolver resolver;
  return resolver;
}

std::optional<std::string>& FixedCurrentAddress() {
  static std::optional<std::string> address;
  return address;
}

std::optional<std::string> NumericText(const sockaddr* address) {
  // INET6_ADDRSTRLEN has room for the longest text of either family, with its terminating zero.
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw = nullptr;
  if (address->sa_family == AF_INET) {
    raw = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  } else if (address->sa_family == AF_INET6) {
    raw = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  } else {
    return std::nullopt;
  }
  if (inet_ntop(address->sa_family, raw, text, sizeof(text)) == nullptr) return std::nullopt;
  return std::string(text);
}

// The address must be of family AF_INET6, as the cast does not check; the caller tests that first.
// Loopback counts here too.
bool IsLinkLocal6(const sockaddr* address) {
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
  return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
}

}  // namespace

std::optional<std::string> HostAddressForName(const std::string& name) {
  if (Resolver()) return Resolver()(name);
  // 253 characters is the longest a DNS name can be in text form. An embedded zero would make
  // c_str() end early and look up a different, shorter name.
  if (name.empty() || name.size() > 253 || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> v4, v6;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && !v4) v4 = NumericText(entry->ai_addr);
    if (entry->ai_family == AF_INET6 && !v6) v6 = NumericText(entry->ai_addr);
  }
  // NumericText has copied the addresses into strings, so the list can go before they are
  // returned.
  freeaddrinfo(found);
  return v4 ? v4 : v6;
}

// Never fails: without a usable interface address the answer is the IPv4 loopback address.
std::string CurrentHostAddress() {
  if (FixedCurrentAddress()) return *FixedCurrentAddress();
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "127.0.0.1";
  std::optional<std::string> v4, v6;
  for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    // ifa_addr can be null for an interface without an address, so it is tested before the family
    // is read.
    if (entry->ifa_addr == nullptr || !(entry->ifa_flags & IFF_UP) ||
        (entry->ifa_flags & IFF_LOOPBACK)) {
      continue;
    }
    if (entry->ifa_addr->sa_family == AF_INET && !v4) v4 = NumericText(entry->ifa_addr);
    if (entry->ifa_addr->sa_family == AF_INET6 && !v6 && !IsLinkLocal6(entry->ifa_addr)) {
      v6 = NumericText(entry->ifa_addr);
    }
  }
  freeifaddrs(interfaces);
  if (v4) return *v4;
  if (v6) return *v6;
  return "127.0.0.1";
}

namespace testing {

void SetHostResolver(HostResolver resolver) {
  Resolver() = std::move(resolver);
}

void SetCurrentHostAddress(std::optional<std::string> address) {
  FixedCurrentAddress() = std::move(address);
}

// An empty resolver function tests false, which switches HostAddressForName back to the system
// lookup.
void ResetHostLookup() {
  Resolver() = nullptr;
  FixedCurrentAddress().reset();
}

}  // namespace testing

}  // namespace velto::platform
