// What the terminal's terminfo entry says about colours: the compiled entry of TERM
// from the terminfo database ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, then the
// system folders), read directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminfo {

struct ColourCaps {
  int colours = -1;             // "colors"; -1 when the entry has none
  bool setForeground = false;   // "setaf" or "setf"
  bool setBackground = false;   // "setab" or "setb"
};

// Parses a compiled entry (the legacy and the 32-bit number formats). False when the
// bytes are not one.
bool ParseEntry(std::string_view bytes, ColourCaps* out);

// The folders searched for an entry, in order, from the environment.
std::vector<std::string> SearchDirs();
// Reads TERM's entry from the first folder that has it; false when none does.
bool ReadColourCaps(std::string_view term, ColourCaps* out);

}  // namespace terminfo
