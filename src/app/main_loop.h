// The main loop: indicators, view window, one event turned into a command, dispatch.
#pragma once

#include "app/program_state.h"

namespace app {

// The classification of one event (menu, ESC, frame clicks, ENTER) into a command.
// Opens the menu when the event asks for it.
int CommandForEvent(ProgramState& st, int event, int row, int col);
// One pass; false when the program must end.
bool MainLoopPass(ProgramState& st);
void RunMainLoop(ProgramState& st);

}  // namespace app
