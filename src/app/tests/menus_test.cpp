/*
 * Checks the menu bars in two steps: the tables and MatchMenu without a console, then RunMenu with
 * scripted input and the drawn cells. Bar texts, item columns and hot letters are separate data,
 * and a changed label has to agree in all three. RunMenu reads keys and clicks until a command or
 * a miss ends it, so input is queued before the call. Where the screen has other than 25 rows, the
 * bar and its clicks move to the last row while the items keep their columns.
 */
#include "app/menus.h"

#include "app/tests/shell_fixture.h"
#include "ui/screen.h"

namespace {

using Menus = ShellTest;

// Columns count from 1 and string positions from 0, hence the - 1. Open covers columns 2 to 5, and
// 5 - 2 + 1 is its length of 4. The hot letter need not be the first one: ConfigPrn starts at 2
// and its g stands at 7.
TEST(MenuTable, LabelsHotLettersAndColumnsAgreeWithTheBarText) {
  for (const app::MenuBar* bar : {&app::MainMenuBar(), &app::UtilsMenuBar()}) {
    const std::string text = ui::PadRight(bar->text, 80);
    for (const app::MenuItem& item : bar->items) {
      const std::string label = item.label;
      EXPECT_EQ(text.substr(item.firstCol - 1, label.size()), label);
      EXPECT_EQ(item.lastCol - item.firstCol + 1, static_cast<int>(label.size())) << label;
      EXPECT_EQ(text.substr(item.hotCol - 1, std::string(item.hot).size()), item.hot) << label;
    }
  }
  EXPECT_EQ(std::string(app::MainMenuBar().text),
            " Open   Edit   Find   Capture   Print   Utils   DOS   Quit              F1=Help");
  EXPECT_EQ(std::string(app::UtilsMenuBar().text), " ConfigPrn   SetConfigDefault   CreateDBF   PackDBF");
}

// A hot letter works in either case and gives the item's command, but a letter that merely begins
// a label does not: u gives 0 on the main bar, where Utils answers to s. For the mouse the whole
// label counts and the blanks between labels do not: columns 2 to 5 are Open and column 6 is
// nothing. Clicks count on row 25, not on row 24.
TEST(MenuTable, KeysAndMouseColumns) {
  struct Case {
    const app::MenuBar& bar;
    int event, row, col;
    int want;
  } cases[] = {
      {app::MainMenuBar(), 'O', 0, 0, 15}, {app::MainMenuBar(), 'o', 0, 0, 15},
      {app::MainMenuBar(), 'e', 0, 0, 5}, {app::MainMenuBar(), 'F', 0, 0, 6},
      {app::MainMenuBar(), 'c', 0, 0, 3}, {app::MainMenuBar(), 'P', 0, 0, 16},
      {app::MainMenuBar(), 'd', 0, 0, 4}, {app::MainMenuBar(), 'q', 0, 0, 17},
      {app::MainMenuBar(), 'S', 0, 0, app::kOpenUtilsBar}, {app::MainMenuBar(), 19, 0, 0, app::kOpenUtilsBar},
      {app::MainMenuBar(), 'u', 0, 0, 0}, {app::MainMenuBar(), -59, 0, 0, -59},
      {app::MainMenuBar(), 5, 0, 0, 0},  // CTRL+E is no menu key
      {app::MainMenuBar(), 1000, 25, 2, 15}, {app::MainMenuBar(), 1000, 25, 5, 15},
      {app::MainMenuBar(), 1000, 25, 6, 0}, {app::MainMenuBar(), 1000, 25, 1, 0},
      {app::MainMenuBar(), 1001, 25, 45, app::kOpenUtilsBar}, {app::MainMenuBar(), 1002, 25, 58, 17},
      {app::MainMenuBar(), 1000, 25, 73, -59}, {app::MainMenuBar(), 1000, 25, 79, -59},
      {app::MainMenuBar(), 1000, 25, 80, 0}, {app::MainMenuBar(), 1000, 24, 2, 0},
      {app::MainMenuBar(), 1000, 25, 23, 3}, {app::MainMenuBar(), 1000, 25, 29, 3},
      {app::UtilsMenuBar(), 'g', 0, 0, 7}, {app::UtilsMenuBar(), 7, 0, 0, 7},
      {app::UtilsMenuBar(), 'T', 0, 0, 20}, {app::UtilsMenuBar(), 20, 0, 0, 20},
      {app::UtilsMenuBar(), 'b', 0, 0, 2}, {app::UtilsMenuBar(), 2, 0, 0, 2},
      {app::UtilsMenuBar(), 'K', 0, 0, 11}, {app::UtilsMenuBar(), 11, 0, 0, 11},
      {app::UtilsMenuBar(), 'c', 0, 0, 0}, {app::UtilsMenuBar(), 'o', 0, 0, 0},
      {app::UtilsMenuBar(), 1000, 25, 14, 20}, {app::UtilsMenuBar(), 1000, 25, 29, 20},
      {app::UtilsMenuBar(), 1000, 25, 30, 0}, {app::UtilsMenuBar(), 1002, 25, 51, 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::MatchMenu(c.bar, c.event, c.row, c.col), c.want)
        << c.event << " at " << c.row << "," << c.col;
}

// Hot letters are drawn in attribute 30 and the rest of the bar in 27.
TEST_F(Menus, BarsAreDrawnWithHotLettersAndCloseOnNoMatch) {
  st.file.FileName = "a.txt";
  // Main bar, then Utils by mouse, then 'k'.
  bool mainShown = false, utilsShown = false;
  console.Call([&] {
    mainShown = ScreenCells(console, 25, 2, "O", 30) && ScreenCells(console, 25, 3, "pen", 27) &&
                ScreenCells(console, 25, 45, "s", 30) && ScreenCells(console, 25, 73, "F1", 30) &&
                ScreenAttr(console, 25, 74, 30) && ScreenAttr(console, 25, 80, 27);
  });
  // Column 42 lies in the Utils label, which covers 41 to 45. The same RunMenu call then changes
  // to the second bar and goes on reading.
  console.Click(25, 42);
  console.Call([&] {
    utilsShown = ScreenText(console, 25, 1, ui::PadRight(app::UtilsMenuBar().text, 80)) &&
                 ScreenCells(console, 25, 7, "g", 30) && ScreenCells(console, 25, 40, "B", 30);
  });
  console.Type("k");
  EXPECT_EQ(app::RunMenu(st, false), 11);
  EXPECT_TRUE(mainShown);
  EXPECT_TRUE(utilsShown);
  // CTRL+S opens Utils straight away.
  console.PressCtrl('T');
  // The second argument true skips the main bar, so the CTRL+T is read by the Utils bar.
  EXPECT_EQ(app::RunMenu(st, true), 20);
  // A key that is no menu key closes the bar: command 0 and the status line is back.
  console.Type("x");
  EXPECT_EQ(app::RunMenu(st, false), 0);
  EXPECT_TRUE(ScreenText(console, 25, 2, "a.txt"));
  EXPECT_TRUE(ScreenText(console, 25, 27, "Menu"));
  // A click beside the items of the Utils bar.
  console.Type("s").Click(25, 60, con::kRightButton);
  EXPECT_EQ(app::RunMenu(st, false), 0);
  EXPECT_TRUE(console.ScriptDone());
}

// The bar text is padded to 120 columns, so the fill must reach the right edge: 46 cells from
// column 75 and 69 cells from column 52 both end at 120.
TEST_F(Menus, OnALargerScreenTheBarsFillTheLastRowAndTheItemsKeepTheirColumns) {
  console.Screen().Resize(40, 120);
  st.file.FileName = "a.txt";
  bool mainShown = false, utilsShown = false;
  console.Call([&] {
    mainShown = ScreenText(console, 40, 1, ui::PadRight(app::MainMenuBar().text, 120)) &&
                ScreenCells(console, 40, 2, "O", 30) && ScreenCells(console, 40, 73, "F1", 30) &&
                ScreenAttr(console, 40, 75, 27, 46);
  });
  console.Click(25, 42);  // row 25 is inside the window now: no item there
  EXPECT_EQ(app::RunMenu(st, false), 0);
  EXPECT_TRUE(mainShown);
  EXPECT_TRUE(ScreenText(console, 40, 27, "Menu"));
  // Cleared so that the second bar has to set it again; the value from the first run would hide a
  // failure.
  mainShown = false;
  console.Call([&] { mainShown = ScreenCells(console, 40, 45, "s", 30); });
  console.Click(40, 42);
  console.Call([&] {
    utilsShown = ScreenText(console, 40, 1, ui::PadRight(app::UtilsMenuBar().text, 120)) &&
                 ScreenCells(console, 40, 40, "B", 30) && ScreenAttr(console, 40, 52, 27, 69);
  });
  console.Click(40, 46);
  EXPECT_EQ(app::RunMenu(st, false), 11);
  EXPECT_TRUE(mainShown);
  EXPECT_TRUE(utilsShown);
  EXPECT_TRUE(console.ScriptDone());
}

}  // namespace

namespace {

// 132 columns and more: the viewer's own commands follow F1=Help on the main bar,
// by click or key; below that width the bar and its keys are the PC's.
TEST_F(Menus, AWideScreenShowsTheViewersOwnCommandsAfterHelp) {
  // 132 columns is the narrowest screen with the longer bar. At 131 the same r is no menu key and
  // RunMenu gives 0.
  console.Screen().Resize(40, 132);
  st.file.FileName = "a.txt";
  bool shown = false;
  console.Call([&] {
    shown = ScreenText(console, 40, 1, ui::PadRight(app::WideMainMenuBar().text, 132)) &&
            ScreenText(console, 40, 80, "   Regex   Back   GoTo   Hex   Tail ") && ScreenCells(console, 40, 83, "R", 30) &&
            ScreenCells(console, 40, 105, "H", 30) && ScreenCells(console, 40, 111, "T", 30);
  });
  // Hex covers columns 105 to 107, so a click at 106 falls inside its label.
  console.Click(40, 106);
  EXPECT_EQ(app::RunMenu(st, false), app::kCmdHexView);
  EXPECT_TRUE(shown);
  struct Case {
    int key, command;
  } cases[] = {{'r', app::kCmdFindPattern}, {'B', app::kCmdFindBackward}, {'g', app::kCmdGoToLine},
               {'t', app::kCmdFollow}, {'o', app::kCmdOpen}};
  for (const Case& c : cases) {
    console.Type(std::string(1, static_cast<char>(c.key)));
    EXPECT_EQ(app::RunMenu(st, false), c.command) << c.key;
  }
  console.Screen().Resize(40, 131);
  console.Type("r");
  EXPECT_EQ(app::RunMenu(st, false), 0);
  EXPECT_TRUE(console.ScriptDone());
}

}  // namespace
