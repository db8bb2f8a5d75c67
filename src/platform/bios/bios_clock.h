// The BIOS tick counter (about 18.2 ticks a second, 0040:006C) and waits. Tests can
// switch to a manual clock that only moves when told.
#pragma once

#include <cstdint>

namespace bios {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
constexpr uint32_t kTicksPerDay = 1573040;                // the counter's midnight wrap
// The unit of the screen primitives' Delay: 1/44 of a tick.
constexpr double kMicrosecondsPerDelayUnit = 1e6 / kTicksPerSecond / 44.0;

uint32_t Ticks();                 // ticks since midnight, wraps at 1573040
uint64_t Microseconds();          // monotonic; follows the manual clock in tests
void SleepMicroseconds(uint64_t us);  // no busy wait; advances the manual clock
void UseManualClock(bool on);     // tests
void AdvanceManualClock(uint64_t us);
// Manual clock only: the time of day its Ticks start from (seconds after midnight).
void SetManualTimeOfDay(double secondsAfterMidnight);

// Waits `units` Delay units (1/44 tick each) without spinning; 0 or less: no wait.
void DelayUnits(int units);

}  // namespace bios
