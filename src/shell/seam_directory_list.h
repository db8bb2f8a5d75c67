// The directory list as the file choice calls it. Until the directory list lands the
// interim body leaves HaveFile as it is: without a file the program ends as when the
// user leaves the list.
#pragma once

#include "shell/program_state.h"

// Sets HaveFile to 1 and FileName (lower case) when a file was chosen.
void RunDirectoryList(ProgramState& st);
