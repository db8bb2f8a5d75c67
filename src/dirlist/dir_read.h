// Reading the current directory of the current drive into the list.
#pragma once

#include <string>

#include "cfg/settings.h"
#include "dirlist/dir_entries.h"

namespace dirlist {

// Fills the list from the disk: the parent, the sub-directories (sorted unless FileSort
// is 0), the files in FileSort order with their attribute marks, the drive entries.
// Sets *currentDosPath to "X:\\DIR". Top and Current become 1, TagCount 0.
// Returns 0, or the DOS error of a directory that cannot be read (it vanished, say).
int ReadDirectory(const cfg::Settings& s, DirListState* st, std::string* currentDosPath);

}  // namespace dirlist
