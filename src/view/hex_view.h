// The hex view of any file: each row an offset, 16 bytes in hex and their characters
// ("0000A3F0  89 50 4E 47 0D 0A 1A 0A  00 00 00 0D 49 48 44 52  .PNG........IHDR").
// Only the rows shown are read, so a move to any offset of a file of any size costs
// the same. Find looks for a string of hex bytes ("89 50 4e 47" or "89504E47").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/view_context.h"

namespace view {

// ALT+X: into the hex view at the window's top line, or back to the text at the
// line that holds the hex view's first byte.
void ToggleHexView(const Context& st);
void EnterHexView(const Context& st);
// The window's rows as text (what is drawn and what capture writes).
std::vector<std::string> HexRows(const Context& st);
void DrawHexWindow(const Context& st);
// The screen took a new size: the first row stays where the file allows.
void FitHexToScreen(const Context& st);
// UP, DOWN, PGUP, PGDN, HOME, END by rows of 16 bytes.
void NavigateHex(const Context& st, int command);
// Find (prompt " Find Hex:"), Find next and again backward in the hex view.
void FindHex(const Context& st, bool prompt, bool backward);
// The bytes a hex text names (pairs of hex digits, blanks between them or not);
// false for an odd digit count or any other character.
bool ParseHexBytes(std::string_view text, std::string* bytes);
// A file that shows as bytes rather than text: a NUL in its first bytes.
bool LooksBinary(std::string_view firstBytes);

}  // namespace view
