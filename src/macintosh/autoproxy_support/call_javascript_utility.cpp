/*
 * Runs one text in the sandbox: the constructor fixes the limits and describes the host object,
 * and doJavaScript hands both over with the text. TestCommand is static, so it works without any
 * state of this object.
 */
#include "autoproxy_support/call_javascript_utility.h"

#include "platform/host_lookup.h"

namespace velto::jep {

CallJavaScriptUtility::CallJavaScriptUtility(const velto::platform::ScriptSandboxLimits& limits)
    : limits_(limits),
      scriptObject_{"TestObject", "TestCommand", &CallJavaScriptUtility::TestCommand} {}

std::optional<std::string> CallJavaScriptUtility::doJavaScript(const std::string& text) const {
  velto::platform::ScriptResult result =
      velto::platform::EvaluateScriptInSandbox(text, &scriptObject_, limits_);
  // Every other outcome becomes the same empty result, so callers cannot tell a timeout from a
  // script error.
  if (result.outcome != velto::platform::ScriptOutcome::kValue) return std::nullopt;
  return result.value;
}

std::optional<std::string> CallJavaScriptUtility::TestCommand(const std::string& name) {
  if (name == "myIpAddress") return velto::platform::CurrentHostAddress();
  return velto::platform::HostAddressForName(name);
}

}  // namespace velto::jep
