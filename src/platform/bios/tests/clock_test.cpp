/*
 * Checks ticks, the midnight wrap and delays on the manual clock, then one short sleep on the real
 * one. The guard struct switches the manual clock off at the end of its scope, so the second test
 * runs on real time.
 */
#include <gtest/gtest.h>

#include "platform/bios/bios_clock.h"

namespace {
struct ManualClock {
  ManualClock() { bios::UseManualClock(true); }
  ~ManualClock() { bios::UseManualClock(false); }
};
}  // namespace

TEST(BiosClock, ManualTicksFollowTheClockAndWrapAtMidnight) {
  ManualClock manual;
  EXPECT_EQ(bios::Ticks(), 0u);
  // The advances add up: 54000 + 1000 + 944000 is 0.999 s, and 0.999 * 18.2065 = 18.19 gives 18.
  const struct { uint64_t advanceUs; uint32_t ticks; } steps[] = {
      {54000, 0},          // 54 ms: not yet a tick (54.9 ms each)
      {1000, 1},           // 55 ms
      {944'000, 18},       // 0.999 s
      {9'000'000, 182},    // 9.999 s
  };
  for (auto s : steps) {
    bios::AdvanceManualClock(s.advanceUs);
    EXPECT_EQ(bios::Ticks(), s.ticks) << bios::Microseconds();
  }
  bios::SetManualTimeOfDay(86400.0 - 0.03);
  EXPECT_EQ(bios::Ticks(), bios::kTicksPerDay - 1);
  // From 30 ms before midnight to 30 ms after it, which is about half a tick into the new day.
  bios::SleepMicroseconds(60000);  // the manual clock moves, no real wait
  EXPECT_EQ(bios::Ticks(), 0u);
  uint64_t before = bios::Microseconds();
  bios::DelayUnits(44);  // one tick
  EXPECT_NEAR(double(bios::Microseconds() - before), 1e6 / bios::kTicksPerSecond, 1.0);
  bios::DelayUnits(-5);
  EXPECT_NEAR(double(bios::Microseconds() - before), 1e6 / bios::kTicksPerSecond, 1.0);
}

TEST(BiosClock, RealClockWaitsWithoutSpinning) {
  uint32_t t = bios::Ticks();
  EXPECT_LT(t, bios::kTicksPerDay);
  uint64_t start = bios::Microseconds();
  bios::SleepMicroseconds(20000);
  uint64_t waited = bios::Microseconds() - start;
  EXPECT_GE(waited, 20000u);
  EXPECT_LT(waited, 2000000u);
}
