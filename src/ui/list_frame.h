// The list window at the right edge of the screen that the directory list and the
// archive browser share: frame, title, scroll arrows, the main frame and the path line.
#pragma once

#include <string_view>

#include "ui/look.h"

namespace ui {

// Shadow, frame (3,62)-(21,76) with the title centred on its top, cleared inside,
// scroll arrows, the main frame (1,1)-(23,80) and `pathLine` on row 24; then waits for
// the mouse buttons to be released.
void DrawListFrame(const Look& s, std::string_view title, std::string_view pathLine);

}  // namespace ui
