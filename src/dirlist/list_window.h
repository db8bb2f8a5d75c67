// The list window of the directory list at the right edge of the screen, its path line
// and its prompt.
#pragma once

#include <string>

#include "config/settings.h"

namespace dirlist {

constexpr int kListTop = 4, kListLeft = 63, kListRows = 17;

// Shadow, frame, title " DOS ", cleared inside, scroll arrows, the main frame and the
// path line on row 24; then waits for the mouse buttons to be released.
void DrawListWindow(const cfg::Settings& s, const std::string& currentDosPath);
// The path line (row 24) alone; with the host name of the highlighted entry at its
// right end when that entry's name is an alias (hostName empty: none).
std::string PathLine(const std::string& currentDosPath, const std::string& hostName);
// An 80-column path line with `hostName` at its right end (empty: the line as it is).
std::string WithHostName(std::string line, const std::string& hostName);
// The host name of a list entry in the directory, when its 8.3 name is an alias of
// it; empty otherwise (an 8.3 host name, the parent, a drive).
std::string AliasedHostName(const std::string& currentDosPath, const std::string& entry);
// The row-25 prompt by ExitOnEsc and whether anything is tagged.
std::string ListPrompt(const cfg::Settings& s, int tagCount);

}  // namespace dirlist
