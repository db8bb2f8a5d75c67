// Choosing the file to view: at start-up, and again for the Open command.
#pragma once

#include "app/program_state.h"

namespace app {

// Start-up form: true when a file is open for the main loop; false when the user left
// the directory list without one (the program ends).
bool ChooseFirstFile(ProgramState& st);
// Open command: closes the viewed file, deletes an extracted copy, and chooses again
// (archive browser, directory list, image hand-off, view). False: the program ends.
bool OpenAnotherFile(ProgramState& st);

}  // namespace app
