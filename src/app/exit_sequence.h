// Leaving the program: Quit's drive test and the clean-up before the end.
#pragma once

#include "app/program_state.h"

namespace app {

// True when the current drive answers (the caller then runs the exit sequence);
// otherwise message 71 was shown and the program goes on.
bool Quit(ProgramState& st);
// " Cleaning Up Work Space....", files closed, start-up directory current again, both
// work directories emptied and removed, screen cleared, cursor shown, break handling
// off. The caller then ends the program with status 0.
void RunExitSequence(ProgramState& st);
// Deletes every file in the directory (no trailing backslash) and removes it; with
// clearAttributes the files are made deletable first.
void RemoveWorkDirectory(const std::string& dir, bool clearAttributes);

}  // namespace app
