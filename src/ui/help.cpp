/*
 * Turns two tables of numbered rows into cached lists of padded lines and runs a modal loop that
 * shows a slice of them. ShowHelp draws the slice starting at the 1-based line f, turns a key,
 * click, drag or resize into one action, and lets HelpScroll work out the next f, so the limits of
 * f are kept in one place. HelpPlace derives the window's geometry from the current screen size
 * and is made anew after a resize. The mouse state remembered by the input functions decides
 * whether a turn follows a drag or waits for new input.
 */
#include "ui/help.h"

#include <algorithm>
#include <utility>

#include "platform/con/console.h"
#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {

namespace {

// At 80x25. Height and width count the cells inside the border, so the border lies on rows 3 and
// 22 and columns 5 and 76; the 18 inner rows are 16 text rows and a spare one above and below.
constexpr int kTop = 3, kLeft = 5, kHeight = 18, kWidth = 70;

// Fills the rows from a sparse table: a number left out stays a row of spaces, and a null text
// becomes the separator. Numbers count from 1 and index the vector unchecked, so each must lie
// between 1 and kHelpLineCount.
std::vector<std::string> BuildLines() {
  static const std::pair<int, const char*> kText[] = {
      {1, " M E N U"},
      {2, nullptr},
      {4, " CTRL+O ............... Display the DOS file directory. (Pressing"},
      {5, "                        ESC once does the same thing.)"},
      {7, " CTRL+E ............... Edit file being viewed."},
      {9, " CTRL+F ............... Search for a word or phrase."},
      {11, " CTRL+C ............... Toggle capture mode ON or OFF."},
      {13, " CTRL+P ............... Print file."},
      {15, " CTRL+S ............... Select the Utils Menu."},
      {17, " CTRL+D ............... Shell out to DOS."},
      {19, " CTRL+Q ............... Quit DeskROVER. (Pressing ESC twice or the"},
      {20, "                        middle button on a 3-button mouse does the"},
      {21, "                        same thing.)"},
      {23, " CTRL+G ............... Display printer configuration list."},
      {25, " CTRL+T ............... Set DEFAULT to a printer configuration name."},
      {27, " CTRL+B ............... Create dBASE structure."},
      {29, " CTRL+K ............... Pack dBASE file."},
      {32, " G E N E R A L"},
      {33, nullptr},
      {35, " CTRL+F1 .............. Display file information."},
      {37, " ESC .................. Cancel command or message displayed."},
      {38, "                        (Pressing the right mouse button does the"},
      {39, "                        same thing.)"},
      {41, " TAB .................. Continue search from last 'Find'."},
      {43, " BACKSPACE ............ Toggle word wrap."},
      {45, " SPACEBAR ............. Tag file in file directory. (Pressing"},
      {46, "                        (CTRL+[LEFT MOUSE BUTTON] does the same"},
      {47, "                        thing.)"},
      {49, " CTRL+SPACEBAR ........ Tag/Untag all files in file directory."},
      {51, " SHIFT+DELETE ......... Delete file or tagged files in file"},
      {52, "                        directory."},
      {54, " CTRL+R ............... Refresh file directory."},
      {56, " CTRL+W ............... Create/Stop image slide-show."},
      {58, " CTRL+U ............... Extract an archived file from the archive"},
      {59, "                        file directory. You will be prompted for"},
      {60, "                        the extract path."},
      {62, " CTRL+ENTER ........... Extract an archived file from the archive"},
      {63, "                        file directory but without being prompted"},
      {64, "                        for the extract path."},
      {66, " F2 ................... Create ARC archive."},
      {68, " F3 ................... Create ARJ archive."},
      {70, " F4 ................... Create LZH archive."},
      {72, " F5 ................... Create PAK archive."},
      {74, " F6 ................... Create ZIP archive."},
      {76, " CTRL+F2 .............. Create ARC self-extracting archive."},
      {78, " CTRL+F3 .............. Create ARJ self-extracting archive."},
      {80, " CTRL+F4 .............. Create LZH self-extractubg archive."},
      {82, " CTRL+F5 .............. Create PAK self-extractubg archive."},
      {84, " CTRL+F6 .............. Create ZIP self-extractubg archive."},
      {87, " N A V I G A T I N G"},
      {88, nullptr},
      {90, " HOME ................. Position view window at the beginning of the"},
      {91, "                        file. (If a dBASE file is being viewed, then"},
      {92, "                        the first record is displayed.)"},
      {94, " END .................. Position view window at the end of the file."},
      {95, "                        (If a dBASE file is being viewed, then the"},
      {96, "                        last record is displayed.)"},
      {98, " CTRL+HOME ............ Position view window at column 1."},
      {100, " CTRL+END ............. Position view window at the end of the"},
      {101, "                        longest line of the current view window."},
      {103, " UP CURSOR ............ Scroll view window up one line."},
      {105, " DOWN CURSOR .......... Scroll view window down one line."},
      {107, " LEFT CURSOR .......... Scroll view window one character to the"},
      {108, "                        left."},
      {110, " RIGHT CURSOR ......... Scroll view window one character to the"},
      {111, "                        right."},
      {113, " PGUP ................. Page view window up. (If a dBASE file is"},
      {114, "                        being viewed, the previous record is"},
      {115, "                        displayed.)"},
      {117, " PGDN ................. Page view window down. (If a dBASE file"},
      {118, "                        is being viewed, the next record is"},
      {119, "                        displayed.)"},
      {121, " CTRL+LEFT CURSOR ..... Page view window to the left."},
      {123, " CTRL+RIGHT CURSOR .... Page view window to the right."},
  };
  std::vector<std::string> lines(kHelpLineCount, std::string(kWidth, ' '));
  // A space and 68 line-drawing characters make 69 cells; PadRight supplies the 70th.
  const std::string separator = " " + std::string(68, '\xC4');
  for (const auto& [n, text] : kText) lines[n - 1] = PadRight(text ? text : separator, kWidth);
  return lines;
}

}  // namespace

std::vector<std::string> BuildAllLines() {
  static const std::pair<int, const char*> kAdded[] = {
      {3, " F I L E   C O M M A N D S"},
      {4, nullptr},
      {6, " F7 ................... Make a folder in the file directory."},
      {8, " F8 ................... Copy the tagged files, or the file or folder"},
      {9, "                        under the highlight with its contents."},
      {11, " F9 ................... Move or rename the tagged files, or the file"},
      {12, "                        or folder under the highlight."},
      {14, " DELETE ............... On a folder: delete it with its contents."},
      {16, " LETTERS .............. Go to the next entry starting with them."},
      {18, " V I E W E R   S E A R C H E S   A N D   M O D E S"},
      {19, nullptr},
      {21, " ALT+R ................ Search for an extended regular expression."},
      {22, " ALT+E ................ Search backward for a regular expression."},
      {23, " ALT+V ................ Search backward for a word or phrase."},
      {24, " ALT+N ................ Continue the last search backward."},
      {26, " ALT+G ................ Go to a line (a record of a dBASE file)."},
      {27, " ALT+P ................ Go to a percentage of the file."},
      {29, " ALT+X ................ Hex view on or off."},
      {31, " ALT+F ................ Follow the end of a growing file (any key"},
      {32, "                        stops)."},
      {34, " A R C H I V E S"},
      {35, nullptr},
      {37, " SHIFT+F6 ............. Create a TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPIO"},
      {38, "                        archive."},
      {40, " CTRL+Y ............... Extract archived files with their folders."},
  };
  std::vector<std::string> lines = HelpLines();
  std::vector<std::string> added(kAddedHelpLineCount, std::string(kWidth, ' '));
  const std::string separator = " " + std::string(68, '\xC4');
  for (const auto& [n, text] : kAdded) added[n - 1] = PadRight(text ? text : separator, kWidth);
  lines.insert(lines.end(), added.begin(), added.end());
  return lines;
}

// Built on the first call and kept until the program ends, so a caller may hold on to the
// reference.
const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> lines = BuildLines();
  return lines;
}

const std::vector<std::string>& AllHelpLines() {
  static const std::vector<std::string> lines = BuildAllLines();
  return lines;
}

// Keeps the result between 1 and the last first line that still fills the window, provided f is at
// least 1. ShowHelp indexes the lines without a check of its own and depends on this.
int HelpScroll(int f, int event, int rows) {
  // With 16 rows this is 163 - 16 + 1 = 148; the lower limit of 1 covers a window taller than the
  // text.
  const int lastFirst = std::max(1, kAllHelpLineCount - rows + 1);
  switch (event) {
    case kKeyUp: return f > 1 ? f - 1 : 1;
    case kKeyDown: return f < lastFirst ? f + 1 : lastFirst;
    case kKeyPgUp: return f - rows < 1 ? 1 : f - rows;
    // From 140 with 16 rows, 156 is past the end and becomes 148.
    case kKeyPgDn: return f + rows > lastFirst ? lastFirst : f + rows;
    case kKeyHome: return 1;
    case kKeyEnd: return lastFirst;
    // Other keys and action 0 still pass through the limit: when a resize takes the window from 16
    // to 41 rows, an f of 148 drops to 123.
    default: return std::min(f, lastFirst);
  }
}

namespace {

// The window on the screen as it is now: 80x25 places it at (3,5) with 16 text rows;
// more rows make it taller, more columns move it to the middle.
struct HelpPlace {
  int left, height, textRows;
  // Extra rows go to the height and half the extra columns to the left margin. A 132x50 screen
  // gives left 31, height 43 and 41 text rows. The cap on textRows keeps a very tall window from
  // reading beyond the last line.
  HelpPlace() {
    const int extraRows = ScreenRows() - con::kMinRows;
    left = kLeft + (ScreenCols() - con::kMinCols) / 2;
    height = kHeight + extraRows;
    textRows = std::min(kHelpRows + extraRows, kAllHelpLineCount);
  }
  int Bottom() const { return kTop + height + 1; }
};

// Draws everything that stays put while the text scrolls, so it runs only on opening and after a
// resize. The arrows sit on the right border, one row inside the corners.
void DrawHelpWindow(const ui::Look& s, const HelpPlace& p) {
  DrawPopupWindow(kTop, p.left, p.height, kWidth, s.HelpBorder, s.HelpBorderColor, s.HelpTextColor, s.Shadow, "");
  PutText("\x1E", kTop + 1, p.left + kWidth + 1, s.HelpBorderColor);
  PutText("\x1F", p.Bottom() - 1, p.left + kWidth + 1, s.HelpBorderColor);
  const std::string title = " DeskROVER Help ";
  PutText(title, kTop, (kWidth - static_cast<int>(title.size())) / 2 + p.left + 1, s.HelpBorderColor);
  PutText(PadRight(" Press ESC To Cancel", ScreenCols()), BarRow(), 1, s.HMBarColor);
}

}  // namespace

void ShowHelp(const ui::Look& s) {
  con::Console& c = con::Active();
  ScreenBuffer saved;
  int savedRows = ScreenRows(), savedCols = ScreenCols();
  // The whole screen is saved, not just the window's area, because the shadow and the bar text are
  // drawn outside it.
  SaveRect(1, 1, savedRows, savedCols, &saved);
  HelpPlace place;
  c.HidePointer();
  DrawHelpWindow(s, place);
  c.ShowPointer();

  const std::vector<std::string>& lines = AllHelpLines();
  int f = 1;
  int pressRow = 0;
  int dragAction = 0;  // the scroll a held left button repeats
  bool resized = false;
  for (;;) {
    c.HidePointer();
    // Each line is padded to the full inner width, so it overwrites the previous one without
    // clearing first.
    for (int i = 0; i < place.textRows; ++i) PutText(lines[f - 1 + i], kTop + 2 + i, place.left + 1, s.HelpTextColor);
    c.ShowPointer();
    c.Present();

    int action = 0;
    // The mouse is read here only while a left press may still be held.
    const con::MouseState m =
        LastMouse().buttons == con::kLeftButton ? ReadMouse() : con::MouseState{};
    if (m.buttons == con::kLeftButton) {
      // The reference row trails the pointer by three rows. Pressed at 10, a drag to 14 scrolls
      // down and moves the reference to 11; going back up then has to reach row 7 to reverse. In
      // between, the last direction goes on.
      if (m.row > pressRow + 3) {
        pressRow = m.row - 3;
        dragAction = kKeyDown;
      } else if (m.row < pressRow - 3) {
        pressRow = m.row + 3;
        dragAction = kKeyUp;
      }
      action = dragAction;
      // Sets the pace of the repeated scroll, one line for each pause.
      Delay(s.MouseLBSS);
    } else {
      int row = 0, col = 0;
      const int e = WaitKeyOrClick(&row, &col, true);
      if (e == kKeyEsc || e == kEventRight) break;
      if (e == kEventResize) {
        resized = true;
        c.HidePointer();
        // Putting the old picture back removes the window from its former place before it is drawn
        // at the new one. The saved size stays that of the opening, matching the buffer.
        RestoreRect(1, 1, savedRows, savedCols, saved);
        place = HelpPlace();
        DrawHelpWindow(s, place);
        c.ShowPointer();
      } else if (e == kEventLeft || e == kEventMiddle) {
        // Starts a possible drag: nothing scrolls until the pointer has moved more than three rows
        // from here.
        pressRow = row;
        dragAction = 0;
        const int right = place.left + kWidth + 1;
        // The two top rows and the two bottom rows respond across the full window width, not only
        // on the arrows.
        if (MouseInBox(kTop, place.left, kTop + 1, right, row, col, e)) action = kKeyUp;
        else if (MouseInBox(place.Bottom() - 1, place.left, place.Bottom(), right, row, col, e)) action = kKeyDown;
        // Waiting here makes a click scroll a single line; otherwise the next turn would treat the
        // held button as a drag.
        if (action != 0) WaitRelease();
      } else {
        action = e;
      }
    }
    f = HelpScroll(f, action, place.textRows);
  }
  // The right click that closed the window must be up first, or the caller could take the same
  // press as its own.
  WaitRelease();
  c.HidePointer();
  RestoreRect(1, 1, savedRows, savedCols, saved);
  c.ShowPointer();
  // The screen below is laid out again at its next wait.
  if (resized) PassResizeOn();
}

}  // namespace ui
