// The directory list's file commands: make a folder, copy, move or rename, and delete
// a folder with its contents. The prompts and questions are here; the work itself is
// the DOS layer's.
#pragma once

#include <string>

#include "cfg/settings.h"
#include "dirlist/dir_entries.h"
#include "ui/keys.h"

namespace dirlist {

// The keys of these commands.
constexpr int kKeyMakeFolder = ui::kKeyF7;
constexpr int kKeyCopy = ui::kKeyF8;
constexpr int kKeyMove = ui::kKeyF9;

// F7: asks " Folder Name:" and makes the folder. True when one was made; *made holds
// its DOS name (the list highlights it when it is listed).
bool MakeFolder(const cfg::Settings& s, std::string* made);
// F8 and F9: the tagged files or the highlighted entry go to the folder or name typed
// at " Copy To:" / " Move To:" (`target` offers the last one and keeps the new one).
// True when the directory must be read again.
bool CopyOrMove(const cfg::Settings& s, DirListState& list, bool move, std::string& target);
// DELETE on a folder: the question that names what goes, then the folder with its
// contents. True when the directory must be read again.
bool DeleteFolder(const cfg::Settings& s, const DirListState& list);
// The question of a folder's deletion, by what it holds.
std::string DeleteFolderQuestion(int64_t files, int64_t folders);
// The progress line of long work, `width` columns at most: the counts and the
// percentage always, the ESC hint where it fits.
std::string ProgressLine(const char* verb, int64_t files, int64_t totalFiles, int64_t bytes, int64_t totalBytes,
                         int width = 80);

}  // namespace dirlist
