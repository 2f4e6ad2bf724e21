// JavaScript evaluation for code that comes from the network: each evaluation runs in a fresh
// interpreter heap inside a forked child process with a CPU-time limit, a memory limit and a
// wall-clock deadline that the parent enforces by killing the child. The script sees only the
// ECMAScript built-ins, the host functions given here, and an `alert` that does nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace velto::platform {

struct ScriptSandboxLimits {
  double cpuSeconds = 10.0;               // rounded up to whole seconds, at least 1
  double wallSeconds = 30.0;              // the parent kills the child when it passes
  std::size_t memoryBytes = 128u << 20;   // heap of the interpreter
  std::size_t maxResultBytes = 1u << 20;  // a longer result counts as a failure
};

// One object the script may call: `<objectName>.<methodName>(text)` runs `method` (in the child)
// with the argument converted to a string; an empty optional becomes null.
struct ScriptHostObject {
  std::string objectName;
  std::string methodName;
  std::function<std::optional<std::string>(const std::string&)> method;
};

enum class ScriptOutcome {
  kValue,     // the program's completion value, converted to a string
  kNoValue,   // the program completed with undefined or null
  kError,     // compile or run-time error (text in `detail`)
  kTimedOut,  // the wall-clock deadline passed and the child was killed
  kAborted,   // the child ended without a result: a limit was hit, or it crashed
};

struct ScriptResult {
  ScriptOutcome outcome = ScriptOutcome::kAborted;
  std::string value;
  std::string detail;
};

ScriptResult EvaluateScriptInSandbox(const std::string& source, const ScriptHostObject* hostObject,
                                     const ScriptSandboxLimits& limits = {});

}  // namespace velto::platform
