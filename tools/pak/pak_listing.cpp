/*
 * Builds the listing as one string and prints nothing itself, so callers choose where it goes.
 * Comment lines come first, then the column header, one line per member, and the totals summed
 * along the way.
 */
#include "pak/pak_listing.h"

#include <cstdio>

#include "common/listing.h"

namespace pak {

// Splits at the first dot; a name without one gets an empty extension column.
std::string NameColumns(const std::string& name83) {
  size_t dot = name83.find('.');
  std::string base = dot == std::string::npos ? name83 : name83.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name83.substr(dot + 1);
  return common::Field(base, 8) + " " + common::Field(ext, 3);
}

std::string FormatListing(const std::string& title, const std::string& comment,
                          const std::vector<ListLine>& lines) {
  std::string out = "Archive: " + title + "\r\n";
  if (!comment.empty()) {
    std::string line;
    // The added newline flushes a last line that has none; a comment already ending in one gains a
    // blank line. Carriage returns are dropped because each line gets its own.
    for (char c : comment + "\n") {
      if (c == '\r') continue;
      if (c == '\n') {
        out += "  " + line + "\r\n";
        line.clear();
      } else {
        line += c == '=' ? '-' : c;
      }
    }
  }
  out += "Name          Length  Method     SF   Size now  Date      Time   CRC\r\n";
  out += "============  ========  ========  ====  ========  ========  =====  ========\r\n";
  uint64_t total = 0, packed = 0;
  for (const ListLine& l : lines) {
    total += l.length;
    packed += l.packed;
    char crc[16];
    // Pads with zeros to at least the chosen width, so 0x1f prints as "001f"; any crcDigits other
    // than 8 means four.
    std::snprintf(crc, sizeof crc, l.crcDigits == 8 ? "%08x" : "%04x", l.crc);
    out += NameColumns(l.name) + "  " + common::RightNumber(l.length, 8) + "  " + common::Field(l.method, 8) +
           "  " + common::RatioText(l.length, l.packed) + "  " + common::RightNumber(l.packed, 8) + "  " +
           common::DosDateText(l.date) + "  " + common::DosTimeText(l.time) + "  " + crc + "\r\n";
  }
  out += "        ====  ========            ====  ========\r\n";
  // The overall ratio comes from the summed sizes, so large members weigh more than in an average
  // of the lines.
  out += "Total " + common::RightNumber(lines.size(), 6) + "  " + common::RightNumber(total, 8) + "            " +
         common::RatioText(total, packed) + "  " + common::RightNumber(packed, 8) + "\r\n";
  return out;
}

}  // namespace pak
