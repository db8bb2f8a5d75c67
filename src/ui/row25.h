// Row 25: the prompts, progress texts and notices that replace the status line, and the main frame.
#pragma once

#include <string_view>

#include "ui/look.h"

namespace ui {

// A prompt, progress text or notice on row 25, padded to 80 columns, in HMBarColor.
void ShowRow25Text(const ui::Look& s, std::string_view text);
// The main frame (1,1)-(24,80) in Border and BorderColor.
void DrawFrame(const ui::Look& s);

}  // namespace ui
