/*
 * Derives ticks from the time of day and keeps a separate microsecond count for measuring waits.
 * In manual mode both follow one counter, moved only by sleeps and AdvanceManualClock, so tests
 * need no real time.
 */
#include "platform/bios/bios_clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace bios {
namespace {

bool gManual = false;
uint64_t gManualUs = 0;
double gManualStartOfDay = 0;

uint64_t MonotonicUs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

double SecondsAfterMidnight() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
}

}  // namespace

uint32_t Ticks() {
  double seconds = gManual ? gManualStartOfDay + gManualUs / 1e6 : SecondsAfterMidnight();
  seconds = std::fmod(seconds, 86400.0);
  // The BIOS resets at midnight a little before the rate would reach a full day.
  double ticks = std::floor(seconds * kTicksPerSecond);
  // A full day at this rate is about 1573042.7 ticks, so for roughly the last 0.15 s the count
  // stays at 1573039.
  return ticks >= kTicksPerDay ? kTicksPerDay - 1 : uint32_t(ticks);
}

uint64_t Microseconds() { return gManual ? gManualUs : MonotonicUs(); }

void SleepMicroseconds(uint64_t us) {
  if (gManual) {
    gManualUs += us;
    return;
  }
  struct timespec req = {time_t(us / 1000000u), long(us % 1000000u) * 1000L}, rem;
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void UseManualClock(bool on) {
  gManual = on;
  gManualUs = 0;
  gManualStartOfDay = 0;
}

void AdvanceManualClock(uint64_t us) { gManualUs += us; }

void SetManualTimeOfDay(double secondsAfterMidnight) {
  // Time already elapsed is taken off because Ticks adds it again: at 10 s, asking for 50 stores
  // 40.
  gManualStartOfDay = secondsAfterMidnight - gManualUs / 1e6;
}

void DelayUnits(int units) {
  if (units <= 0) return;
  // 44 units come to 54925 microseconds, one tick.
  SleepMicroseconds(uint64_t(std::llround(units * kMicrosecondsPerDelayUnit)));
}

}  // namespace bios
