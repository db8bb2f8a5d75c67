// Row 25: the prompts, progress texts and notices that replace the status line, and the main frame.
#pragma once

#include <string_view>

#include "ui/look.h"

namespace ui {

// A prompt, progress text or notice on the bar row (row 25 of the PC screen), padded
// to the screen's width, in HMBarColor.
void ShowRow25Text(const ui::Look& s, std::string_view text);
// The main frame (1,1)-(24,80), down to the row above the bar and across the whole
// width on a larger screen, in Border and BorderColor.
void DrawFrame(const ui::Look& s);
// Blanks the inside of the main frame, (2,2)-(23,79) on the PC screen, in TextColor.
void ClearInsideFrame(const ui::Look& s);

}  // namespace ui
