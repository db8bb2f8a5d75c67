// The dBASE information window's content (header values and field list of the open
// table as fixed 70-character lines) and its scrolling rules. Drawing it is the
// screen's business; these give it the rows and where they start.
#pragma once

#include <string>
#include <vector>

#include "dbase/dbf_table.h"

namespace dbase {

inline constexpr int kInfoLineWidth = 70;
inline constexpr int kInfoVisibleRows = 16;

// The information text: 11 + n lines for n fields, and five blank lines more when the
// table has 4 fields or fewer. Below the field list, after a blank line, a line for a
// code page, one for the database a Visual FoxPro table belongs to, and two for a memo
// file (one when it is missing), when the table has them
// (in place of the blank lines of a short table). Its last line is the last that may
// reach the bottom row.
std::vector<std::string> BuildDbfInformation(const DbfTable& table);
// L, the last line that may reach the bottom row: 11 + n, or n + 16 for 4 fields or
// fewer (a table without code page and memo file).
int InfoLastLine(int fieldCount);
// The first shown line after a key (event codes: -72 UP, -80 DOWN, -73 PGUP, -81 PGDN,
// -71 HOME, -79 END); other keys leave it.
int ScrollInformation(int top, int key, int lastLine);

}  // namespace dbase
