// The listing pak.exe prints for every archive kind it serves: member lines between
// "============  ========  " and "        ====  ========  ", the name in columns 1 to 8
// (base) and 10 to 12 (extension).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pak {

struct ListLine {
  std::string name;  // an 8.3 listing name
  uint64_t length = 0, packed = 0;
  std::string method;
  uint16_t date = 0, time = 0;
  uint32_t crc = 0;
  int crcDigits = 4;
};

// The 12 name columns: "readme   txt".
std::string NameColumns(const std::string& name83);

// The whole listing text; `comment` lines are shown above the header with any "="
// turned into "-", so that no comment line can pass for a separator.
std::string FormatListing(const std::string& title, const std::string& comment,
                          const std::vector<ListLine>& lines);

}  // namespace pak
