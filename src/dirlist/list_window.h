// The list window of the directory list at the right edge of the screen, its path line
// and its prompt.
#pragma once

#include <string>
#include <vector>

#include "cfg/settings.h"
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
// A host name (UTF-8) as list cells: the text in code page 437 with '?' for a
// character outside it (a wide one '?' and a blank), and, when there is such a
// character, the characters cell by cell as ui::ListExtras takes them (else empty).
void NameCells(const std::string& utf8, std::string* text, std::u32string* unicode);
// For each entry, the host name as the list shows it (code page 437, see NameCells;
// `unicode` receives the cells of the names that need them) when it is not the
// entry's own text: an alias's host name, or a folder whose name on disk is not in
// capitals. Empty when the directory cannot be read.
std::vector<std::string> LongNames(const std::string& currentDosPath, const DirListState& list,
                                   std::vector<std::u32string>* unicode = nullptr);
// The size and date columns shown beside each entry on a wide screen (kDetailsWidth
// columns; blank for the parent and the drives).
constexpr int kDetailsWidth = 29;
std::string DetailsText(bool isDirectory, int64_t size, int64_t modifiedSeconds);
std::vector<std::string> EntryDetails(const std::string& currentDosPath, const DirListState& list);
// The texts shown for the entries in items `width` columns wide: long names in place
// of aliases, with the file's hidden or read-only mark; with `details`, those columns
// follow the name (the item is kDetailsWidth wider). `unicodeShown` receives the
// cells of the items whose names need them.
std::vector<std::string> ShownEntries(const DirListState& list, const std::vector<std::string>& longNames,
                                      int width, const std::vector<std::string>& details = {},
                                      const std::vector<std::u32string>& unicodeNames = {},
                                      std::vector<std::u32string>* unicodeShown = nullptr);
// The folders and the files in FileSort order of the names shown (`longNames` where
// given, with the `unicode` cells of those outside the page), for a list that shows
// host names.
void SortByShownNames(DirListState& list, const std::vector<std::string>& longNames, int fileSort,
                      const std::vector<std::u32string>& unicode = {});
// The name an entry shows: its long name, else the folder's or file's own name.
std::string ShownName(const DirListState& list, const std::vector<std::string>& longNames, int position);
// The row-25 prompt by ExitOnEsc and whether anything is tagged.
std::string ListPrompt(const cfg::Settings& s, int tagCount);

}  // namespace dirlist
