// The BIOS tick counter (about 18.2 ticks a second, 0040:006C) and waits. Tests can
// switch to a manual clock that only moves when told.
#pragma once

#include <cstdint>

namespace bios {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065

uint32_t Ticks();                 // ticks since midnight, wraps at 1573040
uint64_t Microseconds();          // monotonic; follows the manual clock in tests
void SleepMicroseconds(uint64_t us);  // no busy wait; advances the manual clock
void UseManualClock(bool on);     // tests
void AdvanceManualClock(uint64_t us);

}  // namespace bios
