// The status line of the main screen on the bar row.
#pragma once

#include <string>

#include "view/view_context.h"

namespace view {

// Clears the last three rows (the window's last, the frame's and the bar), redraws
// the frame, and writes the file name, Menu, CAPTURE, WW and the size on the bar;
// on a bar wider than 80 columns also the host name of a file shown by its alias,
// between the size and Col:. Forgets a held drag button.
void DrawStatusLine(const Context& st);
// The name on disk (in page 437) of the viewed file when FileName is its alias; empty
// for an 8.3 name and for an archive member.
std::string ViewedHostName(const Context& st);

}  // namespace view
