// The status line of the main screen on row 25.
#pragma once

#include "view/view_context.h"

namespace view {

// Clears rows 23-25, redraws the frame, and writes the file name, Menu, CAPTURE, WW
// and the size; forgets a held drag button.
void DrawStatusLine(const Context& st);

}  // namespace view
