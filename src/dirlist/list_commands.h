// The directory list's own commands: tagging, deleting and refreshing, and the drive
// test the archive list shares.
#pragma once

#include "cfg/settings.h"
#include "dirlist/dir_entries.h"

namespace dirlist {

// SPACE or CTRL + double click: tag or untag the current entry when it is a file.
void ToggleTag(DirListState& list);
// CTRL+SPACE: untag all when anything is tagged, else tag every file.
void ToggleAllTags(DirListState& list);
// DELETE: asks " Delete [Y/n]?" and deletes the tagged files (attributes cleared
// first) or the current file. Returns true when the directory must be read again.
bool DeleteFiles(const cfg::Settings& s, DirListState& list);
// The drive test before a list acts on an entry or is left: the current drive or the
// drive of the first work directory must answer.
bool DrivesAnswer(const cfg::Settings& s);

}  // namespace dirlist
