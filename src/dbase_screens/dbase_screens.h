// The dBASE commands that need the screen: the information window of the open table
// and the creation of a new table from a structure typed in the editor.
#pragma once

#include "app/program_state.h"

// CTRL+F1 in dBASE mode: the header and the fields in a scrolling window.
void ShowDbfInformation(ProgramState& st);
// CTRL+B: name, structure file in the editor, question, new table.
void CreateDbfCommand(ProgramState& st);
