/*
 * Turns a key or click on the bar row into a command code, without running it. Each bar is a table
 * built once, and the same table serves DrawMenuBar for the text and MatchMenu for the choice, so
 * columns and text must be changed together. RunMenu joins them: it draws a bar, waits, matches,
 * and goes through a second round when the Utils bar is asked for.
 */
#include "app/menus.h"

#include "platform/con/console.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/status_line.h"

namespace app {

// Columns count from 1 and include the leading blank, so "Open" covers 2 to 5. Utils answers to S,
// its last letter, at column 45.
const MenuBar& MainMenuBar() {
  static const MenuBar bar = {
      " Open   Edit   Find   Capture   Print   Utils   DOS   Quit              F1=Help",
      {
          {"Utils", 41, 45, "s", 45, {'S', 's', ui::CtrlKey('S')}, kCmdUtilsBar},
          {"Open", 2, 5, "O", 2, {'O', 'o'}, kCmdOpen},
          {"Edit", 9, 12, "E", 9, {'E', 'e'}, kCmdEdit},
          {"Find", 16, 19, "F", 16, {'F', 'f'}, kCmdFind},
          {"Capture", 23, 29, "C", 23, {'C', 'c'}, kCmdCapture},
          {"Print", 33, 37, "P", 33, {'P', 'p'}, kCmdPrint},
          {"DOS", 49, 51, "D", 49, {'D', 'd'}, kCmdDosShell},
          {"Quit", 55, 58, "Q", 55, {'Q', 'q'}, kCmdQuit},
          {"F1=Help", 73, 79, "F1", 73, {ui::kKeyF1}, kCmdHelp},
      }};
  return bar;
}

const MenuBar& WideMainMenuBar() {
  static const MenuBar bar = [] {
    MenuBar wide = MainMenuBar();
    // MenuBar keeps only a pointer to its text, so the joined string must be static to outlive
    // this initializer. The main text is 79 characters long; three blanks follow, which puts Regex
    // at column 83.
    static const std::string text = std::string(MainMenuBar().text) + "   Regex   Back   GoTo   Hex   Tail";
    wide.text = text.c_str();
    const std::vector<MenuItem> more = {
        {"Regex", 83, 87, "R", 83, {'R', 'r'}, kCmdFindPattern},
        {"Back", 91, 94, "B", 91, {'B', 'b'}, kCmdFindBackward},
        {"GoTo", 98, 101, "G", 98, {'G', 'g'}, kCmdGoToLine},
        {"Hex", 105, 107, "H", 105, {'H', 'h'}, kCmdHexView},
        {"Tail", 111, 114, "T", 111, {'T', 't'}, kCmdFollow},
    };
    wide.items.insert(wide.items.end(), more.begin(), more.end());
    return wide;
  }();
  return bar;
}

const MenuBar& MainMenuBarFor(int cols) { return cols >= kWideMenuCols ? WideMainMenuBar() : MainMenuBar(); }

const MenuBar& UtilsMenuBar() {
  static const MenuBar bar = {
      " ConfigPrn   SetConfigDefault   CreateDBF   PackDBF",
      {
          {"ConfigPrn", 2, 10, "g", 7, {'G', 'g', ui::CtrlKey('G')}, kCmdConfigPrn},
          {"SetConfigDefault", 14, 29, "t", 16, {'T', 't', ui::CtrlKey('T')}, kCmdSetConfigDefault},
          {"CreateDBF", 33, 41, "B", 40, {'B', 'b', ui::CtrlKey('B')}, kCmdCreateDBF},
          {"PackDBF", 45, 51, "k", 48, {'K', 'k', ui::CtrlKey('K')}, kCmdPackDBF},
      }};
  return bar;
}

// The first matching item wins, so a key may stand only once in a bar, though G can mean GoTo in
// the wide bar and ConfigPrn in the Utils bar. A click at column 47 of the main bar falls between
// Utils and DOS and gives kCmdNothing.
int MatchMenu(const MenuBar& bar, int event, int row, int col, int barRow) {
  for (const MenuItem& item : bar.items) {
    if (ui::MouseInBox(barRow, item.firstCol, barRow, item.lastCol, row, col, event)) return item.command;
    for (int k : item.keys)
      if (k == event) return item.command;
  }
  return kCmdNothing;
}

void DrawMenuBar(const cfg::Settings& s, const MenuBar& bar) {
  con::Active().HidePointer();
  const int row = ui::BarRow();
  ui::PutText(ui::PadRight(bar.text, ui::ScreenCols()), row, 1, s.HMBarColor);
  for (const MenuItem& item : bar.items) ui::PutText(item.hot, row, item.hotCol, s.HiLiteColor);
  con::Active().ShowPointer();
}

int RunMenu(ProgramState& st, bool utilsDirect) {
  // This starting value lets utilsDirect skip the main bar and fall into the second round.
  int command = kCmdUtilsBar;
  int row = 0, col = 0;
  if (!utilsDirect) {
    const MenuBar& bar = MainMenuBarFor(ui::ScreenCols());
    DrawMenuBar(st.cfg, bar);
    const int e = ui::WaitKeyOrClick(&row, &col);
    // The click on Utils must end before the second bar is read: its column 45 is also the first
    // column of PackDBF.
    ui::WaitRelease();
    command = MatchMenu(bar, e, row, col, ui::BarRow());
  }
  if (command == kCmdUtilsBar) {
    DrawMenuBar(st.cfg, UtilsMenuBar());
    row = col = 0;
    const int e = ui::WaitKeyOrClick(&row, &col);
    ui::WaitRelease();
    command = MatchMenu(UtilsMenuBar(), e, row, col, ui::BarRow());
  }
  // After a real choice the menu bar is left on the row; only an event that chose nothing brings
  // the status line back here.
  if (command == kCmdNothing) view::DrawStatusLine(st);
  return command;
}

}  // namespace app
