// The platform's monotonic clock. Every time the platform reports (tick counts, event times)
// comes from one replaceable source, so tests can set and advance time.
#pragma once

#include "platform/types.h"

namespace velto::platform {

// A monotonic time source counted in nanoseconds from an arbitrary origin.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual UInt64 Nanoseconds() = 0;
};

// The current source's time in nanoseconds.
UInt64 MonotonicNanoseconds();
// The current source's time in seconds (the event time of the platform).
double MonotonicSeconds();

}  // namespace velto::platform

// Ticks of 1/60 second since the clock's origin, wrapping at 2^32.
UInt32 TickCount();
