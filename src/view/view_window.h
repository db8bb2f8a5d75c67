// The view window: a text file of any size through one block of at most 8192 bytes
// (text_block.h), or a dBASE table one record at a time; opening, drawing and the
// scrolling commands of the main loop.
#pragma once

#include <string>
#include <string_view>

#include "view/view_context.h"

namespace view {

// Opens FileName for viewing and draws it: HaveFile 1, or -27 after the error was shown.
void OpenViewFile(const Context& st);
// Closes the viewed file (the dBASE table too, leaving dBASE mode) and empties the block.
void CloseViewFile(const Context& st);
// The rest of the viewed compressed file has been unpacked (or stopped): the view
// takes the whole file, its size and its line count.
void FinishArrivingView(const Context& st);
// Adds a pending top-line correction of the word-wrap view to Top.
void ApplyPendingTopShift(const Context& st);
// The screen took a new size: the rows are made again for the window's new size (the
// width of word wrap too), and the window keeps its top line where the file allows.
void FitViewToScreen(const Context& st);
// Draws the window rows with the cursor at (2,2).
void DrawViewWindow(const Context& st);
// The navigation commands (UP, DOWN, PGUP, PGDN, HOME, END, LEFT, RIGHT, CTRL+HOME,
// CTRL+END, CTRL+LEFT, CTRL+RIGHT) and word wrap (8).
void NavigateView(const Context& st, int command);

// The capture file's separator line: 80 upper half blocks, as the text viewed is
// encoded (page 437, or UTF-8 in a UTF-8 view), and CR LF.
std::string CaptureSeparator(bool utf8);

// The end-of-line character FileEOLChar ("ext:code,ext:code") gives the extension;
// -1 when it names none.
int EolCharFor(std::string_view fileEolChar, std::string_view extension);

}  // namespace view
