/*
 * Supplies monotonic time in nanoseconds, seconds and 60ths of a second from one replaceable
 * source. Readings go through gSource, which starts at the system clock and which the testing
 * functions point at a manual clock or a caller's own. Seconds and ticks are computed from
 * nanoseconds at each reading, so no separate tick counter has to be kept in step.
 */
#include "platform/clock.h"
#include "platform/testing/clock_testing.h"

#include <time.h>

namespace velto::platform {
namespace {

constexpr UInt64 kNanosecondsPerSecond = 1000000000ull;
constexpr UInt64 kTicksPerSecond = 60;

class SystemClock final : public ClockSource {
 public:
  UInt64 Nanoseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<UInt64>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<UInt64>(now.tv_nsec);
  }
};

class ManualClock final : public ClockSource {
 public:
  UInt64 Nanoseconds() override { return now; }
  UInt64 now = 0;
};

SystemClock gSystemClock;
ManualClock gManualClock;
ClockSource* gSource = &gSystemClock;

// The first nanosecond at which the tick count reaches ticks, so setting and reading agree.
UInt64 NanosecondsForTicks(UInt64 ticks) {
  // Rounds up, as rounding down would read back one tick short: tick 1 becomes 16666667 ns, which
  // converts to 1, while 16666666 converts to 0.
  return (ticks * kNanosecondsPerSecond + kTicksPerSecond - 1) / kTicksPerSecond;
}

UInt64 TicksForNanoseconds(UInt64 ns) {
  // Split so that large nanosecond counts never overflow.
  return (ns / kNanosecondsPerSecond) * kTicksPerSecond +
         (ns % kNanosecondsPerSecond) * kTicksPerSecond / kNanosecondsPerSecond;
}

}  // namespace

UInt64 MonotonicNanoseconds() {
  return gSource->Nanoseconds();
}

double MonotonicSeconds() {
  return static_cast<double>(MonotonicNanoseconds()) / static_cast<double>(kNanosecondsPerSecond);
}

namespace testing {

void UseManualClock(UInt64 nanoseconds) {
  gManualClock.now = nanoseconds;
  gSource = &gManualClock;
}

void SetTickCount(UInt32 ticks) {
  UseManualClock(NanosecondsForTicks(ticks));
}

void AdvanceTicks(UInt32 ticks) {
  // Starts the manual clock from the present reading, so the time does not jump when the source
  // changes.
  if (gSource != &gManualClock) UseManualClock(gSource->Nanoseconds());
  // Advance by whole ticks from the current tick boundary so the count moves exactly.
  UInt64 current = TicksForNanoseconds(gManualClock.now);
  // The part of a tick already elapsed is dropped: from 20000000 ns (tick 1), one tick more gives
  // 33333334 ns (tick 2).
  gManualClock.now = NanosecondsForTicks(current + ticks);
}

void AdvanceNanoseconds(UInt64 nanoseconds) {
  if (gSource != &gManualClock) UseManualClock(gSource->Nanoseconds());
  gManualClock.now += nanoseconds;
}

void SetClockSource(ClockSource* source) {
  // The source is borrowed and must outlive its use here.
  gSource = source != nullptr ? source : &gSystemClock;
}

void ResetClock() {
  gSource = &gSystemClock;
}

}  // namespace testing
}  // namespace velto::platform

UInt32 TickCount() {
  using namespace velto::platform;
  // The cast wraps the count to 0 after 2^32 ticks, about 828 days.
  return static_cast<UInt32>(TicksForNanoseconds(MonotonicNanoseconds()));
}
