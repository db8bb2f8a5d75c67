// The directory list's commands that other modules carry out: the DOS shell, printer
// configurations, dBASE structure creation, the slide show and archive creation.
#pragma once

#include <string>
#include <vector>

#include "dirlist/dir_entries.h"
#include "app/program_state.h"

namespace dirlist {

// What the list must do after a hooked command.
enum class AfterCommand { kRedraw, kReread, kNothing };

AfterCommand ListDosShell(ProgramState& st);
AfterCommand ListPrinterConfiguration(ProgramState& st, int mode);
AfterCommand ListCreateDbfStructure(ProgramState& st);
// Tagged entries lose their tags (the list's TagCount goes to 0).
AfterCommand ListSlideShow(ProgramState& st, DirListState& list);
// F2-F6 and CTRL+F2-F6 (the key code); the comment-file name lives while the list is open.
AfterCommand ListCreateArchive(ProgramState& st, DirListState& list, int key,
                               std::string& commentFile);

}  // namespace dirlist
