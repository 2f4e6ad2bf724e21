// Test control of the platform clock: a manual clock that only moves when told to.
#pragma once

#include "platform/clock.h"

namespace velto::platform::testing {

// Replaces the system clock with a manual one standing at the given time.
void UseManualClock(UInt64 nanoseconds = 0);
// Sets the manual clock so that TickCount() reads ticks (switching to it when needed).
void SetTickCount(UInt32 ticks);
void AdvanceTicks(UInt32 ticks);
void AdvanceNanoseconds(UInt64 nanoseconds);
// Installs any source (not owned; it must outlive its use). Null restores the system clock.
void SetClockSource(ClockSource* source);
// Back to the system's monotonic clock.
void ResetClock();

}  // namespace velto::platform::testing
