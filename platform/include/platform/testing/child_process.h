// Checks that must run in a process of their own: as another user (root may write any file, so
// what a user may not do only shows as someone else), or bounded in time (a call that blocks
// for ever must fail the test rather than hang it).
#pragma once

#include <functional>
#include <string>

namespace velto::platform::testing {

// The user a root test process becomes to be refused like a person.
inline constexpr unsigned kNobodyUserID = 65534;

struct ChildOptions {
  // Become kNobodyUserID first when running as root (a plain user stays who it is).
  bool asPlainUser = false;
  unsigned secondsAllowed = 10;
};

// Runs check in a forked child and answers what it found wrong ("" when nothing), or a text
// saying that the child hung past its time or died.
std::string InChildProcess(const std::function<std::string()>& check, ChildOptions options = {});

}  // namespace velto::platform::testing
