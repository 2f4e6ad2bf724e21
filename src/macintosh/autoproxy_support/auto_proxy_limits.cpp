/*
 * Keeps one process-wide set of bounds and hands it out by reference, so a later change shows
 * through references already held.
 */
#include "autoproxy_support/auto_proxy_limits.h"

namespace velto::jep {

namespace {
AutoProxyLimits gLimits;
}

const AutoProxyLimits& GetAutoProxyLimits() {
  return gLimits;
}

void SetAutoProxyLimits(const AutoProxyLimits& limits) {
  gLimits = limits;
}

void ResetAutoProxyLimits() {
  gLimits = AutoProxyLimits();
}

}  // namespace velto::jep
