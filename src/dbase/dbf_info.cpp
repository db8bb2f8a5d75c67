/*
 * Lays out an open table's header values and field list as padded text rows, and works out which
 * row is shown first after a key. The rows are built in one pass: a fixed heading, one row per
 * field, a closing rule, then optional extras. The scrolling functions never see the rows, only a
 * count, so InfoLastLine has to agree with the number of rows built here.
 */
#include "dbase/dbf_info.h"

#include <algorithm>

#include "dbase/dbf_code_page.h"
#include "ui/keys.h"

namespace dbase {

namespace {

std::string Line(std::string text) {
  // resize cuts as well as pads, so a long database or memo name cannot make a row wider than the
  // window.
  text.resize(kInfoLineWidth, ' ');
  return text;
}

std::string TwoDigits(int v) {
  // Keeps the last two digits, so a year held as 124 prints as "24".
  v %= 100;
  return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
}

std::string RightAligned(int v, size_t width) {
  std::string s = std::to_string(v);
  // A number wider than its column is kept whole and pushes the rest of the row to the right.
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string Rule(size_t n) { return std::string(n, '\xC4'); }

// Visual FoxPro field flags, after the decimal count.
std::string FlagsText(uint8_t flags) {
  std::string out;
  if (flags & kFieldSystem) out += " Sys";
  if (flags & kFieldNullable) out += " Null";
  if (flags & kFieldBinary) out += " Bin";
  return out;
}

}  // namespace

std::vector<std::string> BuildDbfInformation(const DbfTable& t) {
  std::vector<std::string> lines;
  lines.push_back(Line(std::string(25, ' ') + "dBASE Type: " + FormatName(t)));
  lines.push_back(Line(std::string(23, ' ') + "Last Updated: " + TwoDigits(t.year) + "." +
                       TwoDigits(t.month) + "." + TwoDigits(t.day)));
  lines.push_back(Line(std::string(24, ' ') + "Header Size: " + std::to_string(t.headerSize)));
  lines.push_back(Line(std::string(24, ' ') + "Record Size: " + std::to_string(t.recordSize)));
  lines.push_back(Line(std::string(29, ' ') + "Fields: " + std::to_string(t.fields.size())));
  lines.push_back(Line(std::string(28, ' ') + "Records: " + std::to_string(t.recordCount)));
  lines.push_back(Line(""));
  // 20 + 19 + 21 characters make this heading as wide as the 60-character rules below.
  lines.push_back(Line(std::string(5, ' ') + Rule(20) + " Field Information " + Rule(21)));
  lines.push_back(
      Line(std::string(6, ' ') + "Name                Type          Length          Decimals"));
  lines.push_back(Line(std::string(5, ' ') + Rule(60)));
  for (const DbfField& f : t.fields) {
    std::string name = f.name;
    name.resize(10, ' ');
    lines.push_back(Line(std::string(6, ' ') + name + std::string(12, ' ') + f.type +
                         std::string(13, ' ') + RightAligned(f.length, 3) + std::string(13, ' ') +
                         RightAligned(f.decimals, 3) + FlagsText(f.flags)));
  }
  lines.push_back(Line(std::string(5, ' ') + Rule(60)));
  // Below the field list, and only what a table has: the lines above stay as they
  // always were.
  std::vector<std::string> extras;
  if (t.codePage != 0)
    extras.push_back(Line(std::string(26, ' ') + "Code Page: " + CodePageName(t.codePage) +
                          (ForcedCodePage() ? " (DROVER.INI)" : "")));
  if (!t.database.empty())
    extras.push_back(Line(std::string(27, ' ') + "Database: " + t.database));
  if (t.memo.missing) {
    extras.push_back(Line(std::string(26, ' ') + "Memo File: not found"));
  } else if (!t.memo.path.empty()) {
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // the name.
    std::string name = t.memo.path.substr(t.memo.path.find_last_of("\\:") + 1);
    extras.push_back(Line(std::string(26, ' ') + "Memo File: " + name));
    extras.push_back(
        Line(std::string(25, ' ') + "Block Size: " + std::to_string(t.memo.blockSize)));
  }
  if (!extras.empty()) extras.insert(extras.begin(), Line(""));
  // The extras come to at most five rows: the blank, code page, database and two for the memo
  // file. A table with up to 4 fields therefore always ends at n + 16, whichever of them it has.
  if (t.fields.size() <= 4) extras.resize(std::max<size_t>(extras.size(), 5), Line(""));
  lines.insert(lines.end(), extras.begin(), extras.end());
  return lines;
}

// The 11 is the ten rows above the field list plus the rule below it.
int InfoLastLine(int n) { return n > 4 ? 11 + n : n + 16; }

int ScrollInformation(int top, int key, int last) {
  switch (key) {
    case ui::kKeyUp: return std::max(1, top - 1);
    // Rows top to top + 15 are visible, so with last = 20 the top row stops at 5.
    case ui::kKeyDown: return top + 15 < last ? top + 1 : top;
    case ui::kKeyPgUp: return std::max(1, top - 16);
    // With last = 20, paging down from 1 gives min(17, 5) = 5; with last = 10 the minimum is -5
    // and is raised to 1.
    case ui::kKeyPgDn: return std::max(1, std::min(top + 16, last - 15));
    case ui::kKeyHome: return 1;
    case ui::kKeyEnd: return std::max(1, last - 15);
    default: return top;
  }
}

}  // namespace dbase
