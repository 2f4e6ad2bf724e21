// The bounds of one auto-configuration question: how long the download and the script may
// take together, and what the script may use. Tests shorten them.
#pragma once

#include <cstddef>

namespace velto::jep {

struct AutoProxyLimits {
  double waitSeconds = 60.0;       // download and evaluation together
  double scriptCpuSeconds = 10.0;  // CPU time of the evaluation
  std::size_t scriptMemoryBytes = 128u << 20;
  std::size_t maximumScriptBytes = 1u << 20;  // a longer download fails
};

const AutoProxyLimits& GetAutoProxyLimits();
void SetAutoProxyLimits(const AutoProxyLimits& limits);
void ResetAutoProxyLimits();

}  // namespace velto::jep
