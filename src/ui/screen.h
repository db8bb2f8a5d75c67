// Drawing primitives of the main program on the active console's text screen.
// Coordinates are 1-based (rows 1-ScreenRows(), columns 1-ScreenCols(); 25 and 80 on
// the PC screen); nothing moves the cursor or scrolls; the attribute 255 writes
// characters and keeps the attributes on screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr int kKeepAttr = 255;

// The screen's size now (at least 25 rows of 80 columns).
int ScreenRows();
int ScreenCols();
// The last row (row 25 of the PC screen): the menu bar, prompts and messages.
int BarRow();

void PutText(std::string_view text, int row, int col, int attr);
void PutTextHidden(std::string_view text, int row, int col, int attr);  // pointer hidden
void ClearRect(int top, int left, int bottom, int right, int attr);
void PaintRect(int top, int left, int bottom, int right, int attr);
// Frame only: style 1-4, or any other value as the character of all six positions.
void DrawBox(int top, int left, int bottom, int right, int style, int attr);
// The six frame characters of a style: horizontal, vertical, top-left, top-right,
// bottom-left, bottom-right.
std::string BoxChars(int style);

// Character-and-attribute words (attribute << 8 | character), row by row.
using ScreenBuffer = std::vector<uint16_t>;
void SaveRect(int top, int left, int bottom, int right, ScreenBuffer* buffer);
void RestoreRect(int top, int left, int bottom, int right, const ScreenBuffer& buffer);

// From the cursor position downwards, rowCount rows: `width` characters of each line
// from the 1-based character position firstCol, padded with blanks.
void ShowRows(const std::string* firstLine, int rowCount, int firstCol, int width, int attr);

std::string PadRight(std::string_view text, int width);

// A pop-up window at top row T, left column L with inner height H and width W: the
// shadow (when shadow is not 0), the cleared inside, the frame and the title.
void DrawPopupWindow(int top, int left, int height, int width, int style, int frameAttr,
                     int textAttr, int shadow, std::string_view title);

}  // namespace ui
