// The directory list as the file choice calls it (implemented by the directory list
// module, src/dirlist).
#pragma once

#include "app/program_state.h"

// Sets HaveFile to 1 and FileName (lower case) when a file was chosen; any other
// HaveFile means the user left the list.
void RunDirectoryList(ProgramState& st);
