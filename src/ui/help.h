// The help window: 123 lines of 70 characters in a scrolling pop-up over the main
// screen, restored exactly when it closes. On a larger screen it is centred and
// shows more lines; it follows a resize.
#pragma once

#include <string>
#include <vector>

#include "ui/look.h"

namespace ui {

constexpr int kHelpLineCount = 123;
// The pages of the commands this program adds, after those lines: the file
// commands, the viewer's searches and modes, then the archive commands.
constexpr int kAddedHelpLineCount = 40;
constexpr int kAllHelpLineCount = kHelpLineCount + kAddedHelpLineCount;
constexpr int kHelpRows = 16;                                      // text rows 5 to 20 at 80x25
constexpr int kHelpLastFirst = kAllHelpLineCount - kHelpRows + 1;  // 148

// The 123 lines, each exactly 70 characters.
const std::vector<std::string>& HelpLines();
// Those lines and the added page after them: what the window shows.
const std::vector<std::string>& AllHelpLines();
// The first shown line after a key or a scroll action, from the first shown line f,
// with `rows` text rows in the window.
int HelpScroll(int f, int event, int rows = kHelpRows);
void ShowHelp(const ui::Look& s);

}  // namespace ui
