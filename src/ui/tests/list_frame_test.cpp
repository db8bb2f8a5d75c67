/*
 * Checks the geometry, item texts and drawing of the list window on several screen sizes, and how
 * clicks and new sizes move its highlight and top. ListBoxFor and ListItemWidth are given no
 * screen size, so an OnScreen of the wanted size must be alive before they are called. The box
 * they lead to is what drawing and click handling work from. KeepInView needs no console, just
 * numbers.
 */
#include "ui/list_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/con/virtual_console.h"
#include "support/screen_check.h"
#include "ui/input.h"
#include "ui/list_chooser.h"

namespace {

struct OnScreen {
  con::VirtualConsole vc;
  OnScreen(int rows, int cols) {
    vc.Screen().Resize(rows, cols);
    con::SetActive(&vc);
  }
  ~OnScreen() { con::SetActive(nullptr); }
};

TEST(ListBox, KeepsItsTopAndRightMarginAndGrowsToTheLeftUpToColumnFive) {
  const struct {
    int rows, cols, width;
    int top, left, bottom, right, shownRows;
  } cases[] = {
      {25, 80, 13, 3, 62, 21, 76, 17},    // the PC screen
      {25, 80, 5, 3, 62, 21, 76, 17},     // never narrower than an entry
      {40, 120, 13, 3, 102, 36, 116, 32},
      {40, 120, 40, 3, 75, 36, 116, 32},
      {30, 100, 200, 3, 5, 26, 96, 22},   // capped 4 columns from the left edge
  };
  // The right and bottom edges stay 4 short of the screen: 120 columns give 116, 40 rows give 36.
  // The left edge is right - width - 1, so width 40 gives 75, and the rows shown are bottom - top
  // - 1, so 36 - 3 - 1 = 32.
  for (const auto& c : cases) {
    OnScreen screen(c.rows, c.cols);
    const ui::ListBox box = ui::ListBoxFor(c.width);
    const std::string at = std::to_string(c.rows) + "x" + std::to_string(c.cols) + " width " + std::to_string(c.width);
    EXPECT_EQ(box.top, c.top) << at;
    EXPECT_EQ(box.left, c.left) << at;
    EXPECT_EQ(box.bottom, c.bottom) << at;
    EXPECT_EQ(box.right, c.right) << at;
    EXPECT_EQ(box.Rows(), c.shownRows) << at;
  }
}

TEST(ListItemWidth, RoomForTheLongestNameWithItsMarkAndTagWithinTheScreen) {
  OnScreen screen(40, 120);
  const std::string longest(200, 'x');
  const struct {
    std::vector<std::string> names;
    int width;
  } cases[] = {
      {{"", ""}, 13},
      {{"", "short"}, 13},
      {{"", "a name of 20 letters", "twelve chars"}, 22},
      {{longest}, 110},  // 120 columns less the right margin, the frame and the left room
  };
  // A name needs two more cells for mark and tag, so 20 letters give 22, and 13 is the least. The
  // cap of 110 is the space between the frame columns 5 and 116.
  for (const auto& c : cases) EXPECT_EQ(ui::ListItemWidth(c.names), c.width) << c.names.back();
}

TEST(WideListItem, EntriesKeepTheirTextLongNamesReplaceItAndTheTagEndsTheItem) {
  // Puts the tag in the last of the 13 characters, where WideListItem looks for it; at width 16 it
  // has to move from index 12 to 15.
  const std::string tagged = std::string("readme       ").replace(12, 1, "\x11");
  const struct {
    const char* name;
    std::string entry, longName;
    char mark;
    // The last two cells are kept for mark and tag. At width 14 the name has 12 cells, so it is
    // cut to 11 characters and the cut sign.
    int width;
    std::string want;
  } cases[] = {
      {"an entry at its own width", "z        bat ", "", ' ', 13, "z        bat "},
      {"an entry in a wider item", "z        bat ", "", ' ', 16, "z        bat    "},
      {"its tag moves to the end", tagged, "", ' ', 16, "readme         \x11"},
      {"a long name with mark and tag", "abc~1234\x07txt\x11", "A long name.txt", '\x07', 18,
       "A long name.txt \x07\x11"},
      {"a name longer than the room is cut", "abc~1234 txt ", "A long name.txt", ' ', 12 + 2,
       "A long name\xaf  "},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::WideListItem(c.entry, c.longName, c.mark, c.width), c.want) << c.name;
}

TEST(DrawListFrame, TheWindowFollowsTheScreenSize) {
  ui::Look s;
  s.Shadow = 1, s.LBBorder = 1, s.Border = 1, s.LBBorderColor = 0x1E, s.LBTextColor = 0x1F, s.LBCsrColor = 0x4F;
  OnScreen screen(40, 120);
  ui::DrawListFrame(s, ui::ListBoxFor(40), " DOS ", std::string(120, 'p'));
  std::string top = "┌";
  // The box has 40 inner columns, 76 to 115. The five characters of the title leave 35, of which
  // 17 go to the left, so it starts at 93.
  for (int c = 76; c < 116; ++c) top += c >= 93 && c < 98 ? std::string(1, " DOS "[c - 93]) : "─";
  EXPECT_TRUE(ScreenUtf8(screen.vc, 3, 75, top + "┐"));
  EXPECT_TRUE(ScreenUtf8(screen.vc, 4, 75, "│"));
  EXPECT_TRUE(ScreenText(screen.vc, 4, 116, "\x1e"));
  EXPECT_TRUE(ScreenText(screen.vc, 35, 116, "\x1f"));
  EXPECT_TRUE(ScreenUtf8(screen.vc, 36, 75, "└"));
  EXPECT_TRUE(ScreenAttr(screen.vc, 4, 76, 0x1F, 40));
  // One row below the box and two columns to the right of its left edge, as long as the box is
  // wide: 75 to 116 is 42 cells.
  EXPECT_TRUE(ScreenAttr(screen.vc, 37, 77, 8, 42));  // the shadow
  EXPECT_TRUE(ScreenUtf8(screen.vc, 38, 1, "└"));
  EXPECT_TRUE(ScreenUtf8(screen.vc, 38, 120, "┘"));
  EXPECT_TRUE(ScreenCells(screen.vc, 39, 1, std::string(120, 'p'), 0x4F));
}

TEST(ScrollByClick, ArrowsAndTheRoomAboveAndBelowTheBoxMoveTheHighlight) {
  OnScreen screen(40, 120);
  const ui::ListBox box = ui::ListBoxFor(40);  // (3,75)-(36,116), 32 rows
  const struct {
    int row, col, current, top, wantCurrent, wantTop;
  } cases[] = {
      {4, 116, 5, 5, 4, 4},     // up arrow
      {35, 116, 36, 5, 37, 6},  // down arrow scrolls at the bottom
      {2, 75, 5, 1, 4, 1},      // above the box
      {40, 116, 5, 1, 6, 1},    // below it, down to the bar row
      {40, 74, 5, 1, 5, 1},     // left of it
      {20, 60, 5, 1, 5, 1},     // beside it
  };
  for (const auto& c : cases) {
    int current = c.current, top = c.top;
    // With top 5 the 32 rows show items 5 to 36, so a step down from 36 gives 37 and pulls the top
    // to 6. Above and below the box a click counts from its left edge on: column 75 moves the
    // highlight, 74 does not.
    ui::ScrollByClick(box, c.row, c.col, ui::kListLeftClick, current, top, 50);
    EXPECT_EQ(current, c.wantCurrent) << c.row << "," << c.col;
    EXPECT_EQ(top, c.wantTop) << c.row << "," << c.col;
  }
}

TEST(KeepInView, TheHighlightStaysShownAndTheBoxFull) {
  const struct {
    int current, top, count, rows, wantTop;
  } cases[] = {
      {30, 20, 40, 17, 20},  // shown already
      {30, 9, 40, 17, 14},   // fewer rows: the highlight at the bottom
      {30, 20, 40, 32, 9},   // more rows: the box filled from the end
      {3, 1, 5, 17, 1},      // fewer items than rows
  };
  for (const auto& c : cases) {
    int top = c.top;
    // Top 9 with 17 rows ends at item 25, so showing item 30 takes top 30 - 17 + 1 = 14. With 32
    // rows and 40 items the top may be at most 40 - 32 + 1 = 9, or rows would stay empty.
    ui::KeepInView(c.current, top, c.count, c.rows);
    EXPECT_EQ(top, c.wantTop) << c.current << " " << c.top << " " << c.rows;
  }
}

}  // namespace
