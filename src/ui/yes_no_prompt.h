// The row-25 questions that end in "[Y/n]?": the prompt, the cursor in it, one key or
// click. "Y", "y" and ENTER are yes, and so is a press on the "[Y" (or "Y") of the
// prompt; anything else is no.
#pragma once

#include <string_view>

#include "ui/look.h"

namespace ui {

// A press of any button on row 25, columns yesFrom to yesTo, counts as yes; with
// leftOnly only the left button does.
bool AskYesNo(const ui::Look& s, std::string_view prompt, int cursorCol, int yesFrom,
              int yesTo, bool leftOnly = false);

// A question whose default is no (the prompt ends in "[y/N]?"): only "Y", "y" and a
// left press on row 25, columns yesFrom to yesTo are yes; ENTER and the rest are no.
bool AskDefaultNo(const ui::Look& s, std::string_view prompt, int yesFrom, int yesTo);

}  // namespace ui
