// The main menu bar and the Utils bar on the bar row: texts, hot letters, mouse columns,
// keys and the command each item gives.
#pragma once

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/program_state.h"
#include "platform/con/text_screen.h"

namespace app {

constexpr int kOpenUtilsBar = kCmdUtilsBar;  // the Utils item opens the second bar

struct MenuItem {
  const char* label;
  int firstCol, lastCol;    // mouse columns on the bar row
  const char* hot;          // hot letter(s) written in HiLiteColor
  int hotCol;
  std::vector<int> keys;    // event codes that choose the item
  int command;
};

struct MenuBar {
  const char* text;               // written at the bar row's start, padded to its width
  std::vector<MenuItem> items;    // in the order they are tested
};

const MenuBar& MainMenuBar();
// On a screen of 132 columns or more the main bar goes on with the viewer's own
// commands after F1=Help: Regex (ALT+R), Back (ALT+V), GoTo (ALT+G), Hex (ALT+X) and
// Tail (ALT+F).
constexpr int kWideMenuCols = 132;
const MenuBar& WideMainMenuBar();
const MenuBar& MainMenuBarFor(int cols);
const MenuBar& UtilsMenuBar();

// The item's command for an event (a key, or any button inside its columns of the
// bar row, the last of the screen), 0 when nothing matches.
int MatchMenu(const MenuBar& bar, int event, int row, int col, int barRow = con::kMinRows);
// Writes the bar and its hot letters.
void DrawMenuBar(const cfg::Settings& s, const MenuBar& bar);
// Opens the main bar (or the Utils bar straight away) and returns the chosen command;
// 0 after the status line was redrawn for an event that chose nothing.
int RunMenu(ProgramState& st, bool utilsDirect);

}  // namespace app
