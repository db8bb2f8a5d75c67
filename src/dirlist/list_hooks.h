// The directory list's commands that other modules carry out: the DOS shell, printer
// configurations, dBASE structure creation, the slide show and archive creation. The
// program fills in the callbacks; the list knows none of those modules.
#pragma once

#include <functional>
#include <string>

#include "dirlist/dir_entries.h"

namespace dirlist {

// What the list must do after a hooked command.
enum class AfterCommand { kRedraw, kReread, kNothing };

struct Hooks {
  std::function<AfterCommand()> dosShell;
  std::function<AfterCommand(int mode)> printerConfiguration;
  std::function<AfterCommand()> createDbfStructure;
  // Tagged entries lose their tags (the list's TagCount goes to 0).
  std::function<AfterCommand(DirListState& list)> slideShow;
  // F2-F6 and CTRL+F2-F6 (the key code); the comment-file name lives while the list is open.
  std::function<AfterCommand(DirListState& list, int key, std::string& commentFile)> createArchive;
};

}  // namespace dirlist
