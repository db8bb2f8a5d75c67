// F2-F6 and CTRL+F2-CTRL+F6 in the directory list: the archive name and comment-file
// prompts, then the archive is built from the tagged files or the current one.
#pragma once

#include <string>

#include "cfg/settings.h"
#include "dirlist/dir_entries.h"
#include "dirlist/list_hooks.h"

namespace arch {

// The key code picks the type; the archive name is offered again next time, the
// comment-file name lives while the list is open. Tagged entries lose their tags.
dirlist::AfterCommand CreateArchiveCommand(const cfg::Settings& s, std::string& archiveName,
                                           dirlist::DirListState& list, int key, std::string& commentFile);

}  // namespace arch
