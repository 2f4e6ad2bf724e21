/*
 * Checks tick arithmetic on a clock set by hand, where results are exact, and the system clock
 * only for not running backwards.
 */
#include "platform/clock.h"
#include "platform/testing/clock_testing.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::platform::testing;

// The clock source is shared by the whole process, so a manual setting must not reach the next
// test.
class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetClock(); }
};

TEST_F(ClockTest, ManualTicksAreExact) {
  SetTickCount(1000);
  EXPECT_EQ(TickCount(), 1000u);
  AdvanceTicks(90);
  EXPECT_EQ(TickCount(), 1090u);
  EXPECT_EQ(TickCount(), 1090u);  // a manual clock stands still
  // One second is 60 ticks: 1090 + 60 = 1150.
  AdvanceNanoseconds(1000000000ull);
  EXPECT_EQ(TickCount(), 1150u);
}

TEST_F(ClockTest, TickCountWrapsAtThirtyTwoBits) {
  SetTickCount(0xFFFFFFF0u);
  // FFFFFFF0 + 20 is 100000010 in hex; the carry is lost and 10 remains.
  AdvanceTicks(0x20);
  EXPECT_EQ(TickCount(), 0x10u);
}

TEST_F(ClockTest, SecondsFollowTheSource) {
  UseManualClock(2500000000ull);
  EXPECT_DOUBLE_EQ(velto::platform::MonotonicSeconds(), 2.5);
  // 2.5 seconds times 60 ticks.
  EXPECT_EQ(TickCount(), 150u);
}

TEST_F(ClockTest, SystemClockMovesForward) {
  UInt64 first = velto::platform::MonotonicNanoseconds();
  EXPECT_GE(velto::platform::MonotonicNanoseconds(), first);
}

}  // namespace
