// The view window's operations as the main loop and the file choice call them.
// Interim bodies in view_window.cpp until the text view lands: a chosen file is
// checked and sized so that the status line is right, and the window stays empty.
#pragma once

#include "shell/program_state.h"

// Opens FileName for viewing: HaveFile 1, or -27 after the error was shown.
void OpenViewFile(ProgramState& st);
// Closes the viewed file and empties the view state.
void CloseViewFile(ProgramState& st);
// Applies a pending top-line correction of the word-wrap view.
void ApplyPendingTopShift(ProgramState& st);
// Draws the window rows with the cursor at (2,2).
void DrawViewWindow(ProgramState& st);
// The navigation commands (UP, DOWN, PGUP, PGDN, HOME, END, LEFT, RIGHT, CTRL+HOME,
// CTRL+END, CTRL+LEFT, CTRL+RIGHT) and word wrap (8).
void NavigateView(ProgramState& st, int command);
