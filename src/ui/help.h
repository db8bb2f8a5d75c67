// The help window: 123 lines of 70 characters in a scrolling pop-up over the main
// screen, restored exactly when it closes.
#pragma once

#include <string>
#include <vector>

#include "ui/look.h"

namespace ui {

constexpr int kHelpLineCount = 123;
constexpr int kHelpRows = 16;                                // text rows 5 to 20
constexpr int kHelpLastFirst = kHelpLineCount - kHelpRows + 1;  // 108

// The 123 lines, each exactly 70 characters.
const std::vector<std::string>& HelpLines();
// The first shown line after a key or a scroll action, from the first shown line f.
int HelpScroll(int f, int event);
void ShowHelp(const ui::Look& s);

}  // namespace ui
