// The view window: a text file of any size through one block of at most 8192 bytes
// (text_block.h), or a dBASE table one record at a time; opening, drawing and the
// scrolling commands of the main loop.
#pragma once

#include <string>
#include <string_view>

#include "app/program_state.h"

// Opens FileName for viewing and draws it: HaveFile 1, or -27 after the error was shown.
void OpenViewFile(ProgramState& st);
// Closes the viewed file (the dBASE table too, leaving dBASE mode) and empties the block.
void CloseViewFile(ProgramState& st);
// Adds a pending top-line correction of the word-wrap view to Top.
void ApplyPendingTopShift(ProgramState& st);
// Draws the window rows with the cursor at (2,2).
void DrawViewWindow(ProgramState& st);
// The navigation commands (UP, DOWN, PGUP, PGDN, HOME, END, LEFT, RIGHT, CTRL+HOME,
// CTRL+END, CTRL+LEFT, CTRL+RIGHT) and word wrap (8).
void NavigateView(ProgramState& st, int command);

// The end-of-line character FileEOLChar ("ext:code,ext:code") gives the extension;
// -1 when it names none.
int EolCharFor(std::string_view fileEolChar, std::string_view extension);
