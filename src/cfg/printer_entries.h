// The named printer configurations kept in the configuration file: their entry lines
// and what the last one sent left behind.
#pragma once

#include <string>
#include <vector>

namespace cfg {

// What the last configuration found for sending left behind, for the printouts.
struct PrinterState {
  std::string Port = "LPT1";              // PRN, LPT1, LPT2 or LPT3
  std::vector<std::string> SetupLines;    // at most 10
};

// The line less its trailing blanks.
std::string TrimRight(std::string s);
// The text from the first "@" up to the first ":" of the line (or its end).
std::string EntryKeyText(const std::string& line);
// The port of an entry line: the text after ":", upper case; anything but PRN, LPT2
// and LPT3 (and no ":") gives LPT1.
std::string EntryPort(const std::string& entryLine);
// The 17-character list item of an entry line.
std::string EntryItem(const std::string& entryLine);
// The list items of the file's entries (at most 100), after a DEFAULT item if asked.
std::vector<std::string> CollectItems(const std::string& configPath, bool withDefault);

}  // namespace cfg
