/*
 * Formats listing columns and converts between Unix time and packed DOS dates. A DOS date holds
 * the years since 1980 above bit 9, the month in bits 5 to 8 and the day below; a time holds
 * hours, minutes and two-second units. Both conversions use the host's local time zone.
 */
#include "listing.h"

#include <cstdio>
#include <ctime>

namespace common {

std::string Field(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string RightNumber(uint64_t value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string DosDateText(uint16_t d) {
  char buf[16];
  // For 0x582F the fields are year 44, month 1 and day 15, giving "01-15-24".
  std::snprintf(buf, sizeof buf, "%02u-%02u-%02u", (d >> 5) & 15u, d & 31u,
                ((d >> 9) + 80u) % 100u);
  return buf;
}

std::string DosTimeText(uint16_t t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u", (t >> 11) & 31u, (t >> 5) & 63u);
  return buf;
}

void UnixToDosTime(int64_t unixTime, uint16_t* dosDate, uint16_t* dosTime) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm tm;
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) {  // DOS dates start in 1980
    tm.tm_year = 80, tm.tm_mon = 0, tm.tm_mday = 1, tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  }
  // Seven bits hold at most 127 years after 1980, so later years become 2107 with month and day
  // kept.
  if (tm.tm_year > 207) tm.tm_year = 207;
  *dosDate = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *dosTime = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

int64_t DosToUnixTime(uint16_t dosDate, uint16_t dosTime) {
  struct tm tm = {};
  tm.tm_year = (dosDate >> 9) + 80;
  tm.tm_mon = ((dosDate >> 5) & 15) - 1;
  tm.tm_mday = dosDate & 31;
  tm.tm_hour = dosTime >> 11;
  tm.tm_min = (dosTime >> 5) & 63;
  tm.tm_sec = (dosTime & 31) * 2;
  // Lets mktime work out whether daylight saving applied on that date.
  tm.tm_isdst = -1;
  // Checked first because mktime would shift a zero month or day into the previous year or month.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1) return 315532800;  // 1980-01-01
  return static_cast<int64_t>(mktime(&tm));
}

std::string RatioText(uint64_t original, uint64_t packed) {
  int pct = 0;
  // A member that did not shrink, or is empty, shows 0%; otherwise the division rounds down, so
  // 1000 packed to 334 gives 66%.
  if (original > 0 && packed < original)
    pct = static_cast<int>((original - packed) * 100 / original);
  return RightNumber(static_cast<uint64_t>(pct), 3) + "%";
}

}  // namespace common
