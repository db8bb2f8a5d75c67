/*
 * Reads names and ports out of "@" entry lines and builds blank-padded list items of one width
 * from a whole file.
 */
#include "cfg/printer_entries.h"

#include "cfg/text_line_reader.h"
#include "platform/dos/dos_names.h"

namespace cfg {

namespace {

constexpr int kItemWidth = 17;
constexpr size_t kMaxItems = 100;

}  // namespace

std::string TrimRight(std::string s) {
  // For a line of blanks only, npos + 1 wraps to 0 and everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The line must hold an "@", since substr throws at npos; CollectItems checks this first. A ":"
// ahead of the "@" does not end the key.
std::string EntryKeyText(const std::string& line) {
  const size_t at = line.find('@');
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon < at) return line.substr(at);
  return line.substr(at, colon - at);
}

std::string EntryPort(const std::string& entryLine) {
  const size_t colon = entryLine.find(':');
  if (colon == std::string::npos) return "LPT1";
  const std::string port = dos::UpperAscii(TrimRight(entryLine.substr(colon + 1)));
  if (port == "PRN" || port == "LPT2" || port == "LPT3") return port;
  return "LPT1";
}

std::string EntryItem(const std::string& entryLine) {
  const std::string up = dos::UpperAscii(entryLine);
  std::string name = EntryKeyText(up).substr(1);
  // "@hp:LPT2" gives "HP" padded to 12, a blank and "lpt2": 12 + 1 + 4 = 17.
  name.resize(12, ' ');
  const size_t colon = up.find(':');
  std::string port = colon == std::string::npos ? "lpt1" : dos::LowerAscii(up.substr(colon + 1, 4));
  std::string item = name + " " + port;
  item.resize(kItemWidth, ' ');
  return item;
}

std::vector<std::string> CollectItems(const std::string& configPath, bool withDefault) {
  std::vector<std::string> items;
  if (withDefault) items.push_back(std::string("DEFAULT").append(kItemWidth - 7, ' '));
  bool end = false;
  while (!end && items.size() < kMaxItems) {
    const std::string line = ReadTextLine(configPath, &end);
    if (line.find('@') != std::string::npos) items.push_back(EntryItem(line));
  }
  // Stopping at the item limit can leave the file short of its end, so the reading is closed here.
  if (!end) CloseTextLine(&end);
  return items;
}

}  // namespace cfg
