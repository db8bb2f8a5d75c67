// Row 25: the status line of the main screen and the texts that replace it.
#pragma once

#include <string_view>

#include "app/program_state.h"

// Clears rows 23-25, redraws the frame, and writes the file name, Menu, CAPTURE, WW
// and the size; forgets a held drag button.
void DrawStatusLine(ProgramState& st);
// A prompt, progress text or notice on row 25, padded to 80 columns, in HMBarColor.
void ShowRow25Text(const cfg::Settings& s, std::string_view text);
// The main frame (1,1)-(24,80) in Border and BorderColor.
void DrawFrame(const cfg::Settings& s);
