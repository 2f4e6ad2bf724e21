// Runs the filled auto-configuration text off-screen, in the platform's script sandbox. The
// script can reach exactly one host object, "TestObject", whose only method "TestCommand"
// looks up addresses; alerts of the script show nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/script_sandbox.h"

namespace velto::jep {

class CallJavaScriptUtility {
 public:
  explicit CallJavaScriptUtility(const velto::platform::ScriptSandboxLimits& limits);

  // The value of the last expression of `text` as a string, or nothing when the script fails,
  // runs out of time or memory, or ends with undefined or null.
  std::optional<std::string> doJavaScript(const std::string& text) const;

  // "myIpAddress": this computer's address; any other name: that host's address, or nothing.
  static std::optional<std::string> TestCommand(const std::string& name);

 private:
  velto::platform::ScriptSandboxLimits limits_;
  velto::platform::ScriptHostObject scriptObject_;
};

}  // namespace velto::jep
