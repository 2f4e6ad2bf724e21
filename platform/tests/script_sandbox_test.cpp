/*
 * Runs JavaScript sources through EvaluateScriptInSandbox and checks how each one ends: with a
 * value, without one, with an error, or stopped by a limit. Each call takes the source, an
 * optional host object and the limits, and returns an outcome with the value or a detail text. The
 * tests start from ShortLimits and change just the limits they are about.
 */
#include "platform/script_sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace velto::platform {
namespace {

// The CPU limit lies below the wall clock limit, so a script that only computes normally meets the
// CPU limit first. Memory is 16 << 20 = 16,777,216 bytes.
ScriptSandboxLimits ShortLimits() {
  ScriptSandboxLimits limits;
  limits.cpuSeconds = 1;
  limits.wallSeconds = 3;
  limits.memoryBytes = 16u << 20;
  return limits;
}

struct ValueCase {
  const char* source;
  const char* value;
};

TEST(ScriptSandbox, CompletionValueComesBackAsText) {
  const ValueCase cases[] = {
      {"'DIRECT'", "DIRECT"},
      {"1 + 2", "3"},
      {"function f(a, b) { return a % b; } f(17, 5)", "2"},
      {"var s = 'a\\u00e9'; s", "a\xc3\xa9"},
      {"typeof Duktape + ',' + typeof require + ',' + typeof alert",
       "undefined,undefined,function"},
      {"alert('hello'); 'after alert'", "after alert"},
      {"typeof JSON.stringify + typeof Math.max + typeof RegExp", "functionfunctionfunction"},
  };
  for (const auto& c : cases) {
    ScriptResult result = EvaluateScriptInSandbox(c.source, nullptr, ShortLimits());
    EXPECT_EQ(result.outcome, ScriptOutcome::kValue) << c.source << ": " << result.detail;
    EXPECT_EQ(result.value, c.value) << c.source;
  }
}

TEST(ScriptSandbox, UndefinedAndErrorsAreDistinguished) {
  // A var statement completes with undefined. Both that and null count as no value, not as the
  // texts "undefined" or "null".
  EXPECT_EQ(EvaluateScriptInSandbox("var x = 1;", nullptr, ShortLimits()).outcome,
            ScriptOutcome::kNoValue);
  EXPECT_EQ(EvaluateScriptInSandbox("null", nullptr, ShortLimits()).outcome,
            ScriptOutcome::kNoValue);
  // A source that does not parse and one that throws give the same outcome; the detail text tells
  // them apart.
  ScriptResult syntax = EvaluateScriptInSandbox("function (", nullptr, ShortLimits());
  EXPECT_EQ(syntax.outcome, ScriptOutcome::kError);
  EXPECT_NE(syntax.detail.find("SyntaxError"), std::string::npos) << syntax.detail;
  ScriptResult thrown = EvaluateScriptInSandbox("throw new Error('boom')", nullptr, ShortLimits());
  EXPECT_EQ(thrown.outcome, ScriptOutcome::kError);
  EXPECT_NE(thrown.detail.find("boom"), std::string::npos);
}

TEST(ScriptSandbox, HostObjectIsCallable) {
  ScriptHostObject host{"TestObject", "TestCommand",
                        [](const std::string& name) -> std::optional<std::string> {
                          if (name == "known") return std::string("10.0.0.7");
                          // An empty optional reaches the script as null, which the string
                          // concatenation turns into "null".
                          return std::nullopt;
                        }};
  ScriptResult result = EvaluateScriptInSandbox(
      "TestObject.TestCommand('known') + '|' + TestObject.TestCommand('other')", &host,
      ShortLimits());
  ASSERT_EQ(result.outcome, ScriptOutcome::kValue) << result.detail;
  EXPECT_EQ(result.value, "10.0.0.7|null");
}

TEST(ScriptSandbox, HostSurvivesScriptsThatNeverEnd) {
  ScriptSandboxLimits limits = ShortLimits();
  limits.cpuSeconds = 30;  // the wall clock fires first
  limits.wallSeconds = 0.5;
  auto start = std::chrono::steady_clock::now();
  ScriptResult result = EvaluateScriptInSandbox("for (;;) {}", nullptr, limits);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.outcome, ScriptOutcome::kTimedOut);
  // Well below the 30 CPU seconds allowed, so a pass means the wall clock stopped the script.
  EXPECT_LT(elapsed, std::chrono::seconds(5));

  limits.cpuSeconds = 1;  // now the CPU limit ends the child
  limits.wallSeconds = 20;
  start = std::chrono::steady_clock::now();
  result = EvaluateScriptInSandbox("while (true) {}", nullptr, limits);
  elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.outcome, ScriptOutcome::kAborted);
  // Likewise below the 20 second deadline, so here it was not the wall clock.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(ScriptSandbox, HostSurvivesScriptsThatExhaustMemory) {
  // The first source keeps adding strings of 99,999 characters, each made different by the
  // appended length. The second doubles its string, which after 24 rounds would be 2^24
  // characters, as many as the memory limit has bytes.
  const char* sources[] = {
      "var a = []; for (;;) a.push(new Array(100000).join('x') + a.length);",
      "var s = 'x'; for (;;) s = s + s;",
  };
  // The memory or CPU limit must end these, not the wall clock: on a busy machine the child
  // gets its CPU second only slowly, so the deadline is far off here.
  ScriptSandboxLimits limits = ShortLimits();
  limits.wallSeconds = 30;
  for (const char* source : sources) {
    ScriptResult result = EvaluateScriptInSandbox(source, nullptr, limits);
    // Either outcome will do: the script may fail with an error or its process may be ended.
    EXPECT_TRUE(result.outcome == ScriptOutcome::kError ||
                result.outcome == ScriptOutcome::kAborted)
        << source;
  }
  // The host is fine afterwards.
  EXPECT_EQ(EvaluateScriptInSandbox("'still here'", nullptr, ShortLimits()).value, "still here");
}

TEST(ScriptSandbox, OverlongResultIsRefused) {
  ScriptSandboxLimits limits = ShortLimits();
  limits.maxResultBytes = 64;
  // Joining 100 empty elements gives 99 characters, more than the 64 bytes allowed. The test does
  // not fix which failure is reported, only that no value is.
  ScriptResult result = EvaluateScriptInSandbox("new Array(100).join('y')", nullptr, limits);
  EXPECT_NE(result.outcome, ScriptOutcome::kValue);
}

}  // namespace
}  // namespace velto::platform
