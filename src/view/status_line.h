// The status line of the main screen on the bar row.
#pragma once

#include "view/view_context.h"

namespace view {

// Clears the last three rows (the window's last, the frame's and the bar), redraws
// the frame, and writes the file name, Menu, CAPTURE, WW and the size on the bar;
// forgets a held drag button.
void DrawStatusLine(const Context& st);

}  // namespace view
