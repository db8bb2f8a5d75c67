// Key lookup in the lines read from the configuration file: keys match case-
// insensitively by prefix of the text before the first "=", first match wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cfg {

// The value text after the first "=" of the first matching line; false when none.
bool FindIniValue(const std::vector<std::string>& lines, std::string_view key,
                  std::string* value);
// A missing key gives 0; "&H" values are hexadecimal; the result wraps to 16 bits.
int16_t GetIniNumber(const std::vector<std::string>& lines, std::string_view key);
// A missing key gives ""; trailing blanks and NULs are removed, leading blanks stay.
std::string GetIniString(const std::vector<std::string>& lines, std::string_view key);
// The number conversion on its own (leading blanks, sign, digits up to the first
// other character, "&H" hexadecimal).
int16_t IniNumberValue(std::string_view value);

}  // namespace cfg
