// The list window of the directory list at the right edge of the screen, its path line
// and its prompt.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "dirlist/dir_entries.h"
#include "ui/list_frame.h"

namespace dirlist {

// Shadow, frame `box`, title " DOS ", cleared inside, scroll arrows, the main frame and
// the path line on row R-1; then waits for the mouse buttons to be released.
void DrawListWindow(const cfg::Settings& s, const ui::ListBox& box, const std::string& currentDosPath);
// The path line (row R-1, `width` columns) alone; with the host name of the
// highlighted entry at its right end when that entry's name is an alias (hostName
// empty: none).
std::string PathLine(const std::string& currentDosPath, const std::string& hostName, int width = 80);
// A path line with `hostName` at its right end (empty: the line as it is).
std::string WithHostName(std::string line, const std::string& hostName);
// The host name of a list entry in the directory, when its 8.3 name is an alias of
// it; empty otherwise (an 8.3 host name, the parent, a drive).
std::string AliasedHostName(const std::string& currentDosPath, const std::string& entry);
// For each entry, the host name it is an alias of as the list shows it (code page
// 437; a sub-directory's in upper case), or empty. Empty when the directory cannot be
// read.
std::vector<std::string> LongNames(const std::string& currentDosPath, const DirListState& list);
// The texts shown for the entries in items `width` columns wide: long names in place
// of aliases, with the file's hidden or read-only mark.
std::vector<std::string> ShownEntries(const DirListState& list, const std::vector<std::string>& longNames,
                                      int width);
// The row-25 prompt by ExitOnEsc and whether anything is tagged.
std::string ListPrompt(const cfg::Settings& s, int tagCount);

}  // namespace dirlist
