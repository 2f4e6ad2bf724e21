// Host addresses for proxy auto-configuration scripts: the address of a named host, and the
// address this computer is reached by. Tests replace the resolver so that no name ever leaves
// the machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velto::platform {

// The numeric text of the host's address (IPv4 preferred), or nothing when it has none.
std::optional<std::string> HostAddressForName(const std::string& name);

// This computer's own address: the first IPv4 address of an interface that is up and not a
// loopback (never the 127.0.1.1 that a host file may give the machine's name), else the first
// such IPv6 address, else 127.0.0.1.
std::string CurrentHostAddress();

namespace testing {
using HostResolver = std::function<std::optional<std::string>(const std::string&)>;
// A resolver used in place of the system's; an empty function restores the system's.
void SetHostResolver(HostResolver resolver);
// A fixed answer for CurrentHostAddress; nothing restores the system's.
void SetCurrentHostAddress(std::optional<std::string> address);
void ResetHostLookup();
}  // namespace testing

}  // namespace velto::platform
