// Helpers for the fixed-column listing lines the main program parses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// `text` cut or padded with blanks to exactly `width` characters.
std::string Field(std::string_view text, size_t width);
// Right-aligned number in `width` columns (wider numbers are not cut).
std::string RightNumber(uint64_t value, size_t width);
// DOS packed date and time as "mm-dd-yy" and "hh:mm".
std::string DosDateText(uint16_t dosDate);
std::string DosTimeText(uint16_t dosTime);
// Host modification time (seconds since 1970, local time) -> DOS packed date/time.
void UnixToDosTime(int64_t unixTime, uint16_t* dosDate, uint16_t* dosTime);
int64_t DosToUnixTime(uint16_t dosDate, uint16_t dosTime);
// Percentage saved, "  0%" style, as archivers print it (4 columns).
std::string RatioText(uint64_t original, uint64_t packed);

}  // namespace common
