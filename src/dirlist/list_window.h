// The list window of the directory list at the right edge of the screen, its path line
// and its prompt.
#pragma once

#include <string>

#include "config/settings.h"

namespace dirlist {

constexpr int kListTop = 4, kListLeft = 63, kListRows = 17;

// Shadow, frame, title " DOS ", cleared inside, scroll arrows, the main frame and the
// path line on row 24; then waits for the mouse buttons to be released.
void DrawListWindow(const cfg::Settings& s, const std::string& currentDosPath);
// The row-25 prompt by ExitOnEsc and whether anything is tagged.
std::string ListPrompt(const cfg::Settings& s, int tagCount);

}  // namespace dirlist
