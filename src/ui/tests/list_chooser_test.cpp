/*
 * Runs ChooseFromList on a scripted virtual console and checks the code it returns together with
 * the highlight and window it leaves. Chooser owns the arguments the call changes, so a test sets
 * current and top, queues its input, calls Run and then reads the same fields. A run goes on until
 * something in the script ends it, which is why scripts that only move the highlight finish with
 * Enter. The double click tests also move the clock between presses.
 */
#include "ui/list_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/bios_clock.h"
#include "platform/con/virtual_console.h"
#include "support/screen_check.h"
#include "ui/input.h"

namespace {

constexpr int kNormal = 0x1F, kHigh = 0x70;

struct Chooser {
  con::VirtualConsole vc;
  std::vector<std::string> items;
  // Items count from 1. Going in, row and col are the top left cell of the list; after a click
  // beside the items they hold the clicked cell.
  int current = 1, top = 1, rows = 5, row = 4, col = 10;
  ui::ListExtras extras;

  explicit Chooser(int n) {
    con::SetActive(&vc);
    // Names like "item101" are seven characters long, so with col 10 an item covers columns 10 to
    // 16. The mouse tests depend on this.
    for (int i = 1; i <= n; ++i) items.push_back("item" + std::to_string(100 + i));
  }
  ~Chooser() { con::SetActive(nullptr); }
  int Run() {
    int count = static_cast<int>(items.size());
    // A click beside the list overwrites both, so without this reset a second Run would place the
    // list at the last click.
    row = 4, col = 10;
    return ui::ChooseFromList(items.data(), current, top, count, kNormal, kHigh, rows, row, col, extras);
  }
};

con::Key Pad(uint8_t scan) { return con::Key{0, scan, 0}; }

TEST(ChooseFromList, NavigationKeysMoveHighlightAndWindow) {
  struct Case {
    const char* name;
    // current may lie outside the window at the start: 9 with top 1 becomes 5, the last of the
    // five rows, and 2 with top 4 becomes 4.
    int n, current, top;
    std::vector<uint8_t> scans;
    // A page moves top and highlight by the same amount. With 20 items, 2 and 1 become 7 and 6;
    // with 8 items the top stops at 4, so the move is 3 and the highlight goes from 2 to 5.
    int wantCurrent, wantTop;
  } cases[] = {
      {"down scrolls past the bottom", 10, 5, 1, {80}, 6, 2},
      {"down at the last item", 10, 10, 6, {80}, 10, 6},
      {"up scrolls back", 10, 3, 3, {72}, 2, 2},
      {"up at the first item", 10, 1, 1, {72}, 1, 1},
      {"home", 10, 8, 6, {71}, 1, 1},
      {"end", 10, 2, 1, {79}, 10, 6},
      {"pgdn moves a page", 20, 2, 1, {81}, 7, 6},
      {"pgdn stops at the end", 8, 2, 1, {81}, 5, 4},
      {"pgdn at the bottom leaves the highlight", 10, 7, 6, {81}, 7, 6},
      {"pgup moves a page", 20, 12, 11, {73}, 7, 6},
      {"pgup stops at the top", 20, 5, 3, {73}, 3, 1},
      {"pgup at the top leaves the highlight", 10, 3, 1, {73}, 3, 1},
      {"single item stays put", 1, 1, 1, {80, 72, 73, 81, 71, 79}, 1, 1},
      {"current outside the window is clamped", 10, 9, 1, {}, 5, 1},
      {"current above the window is clamped", 10, 2, 4, {}, 4, 4},
  };
  for (const Case& c : cases) {
    Chooser ch(c.n);
    ch.current = c.current;
    ch.top = c.top;
    for (uint8_t s : c.scans) ch.vc.PressKey(Pad(s));
    ch.vc.PressKey({13, 28, 0});
    EXPECT_EQ(ch.Run(), 13) << c.name;
    EXPECT_EQ(ch.current, c.wantCurrent) << c.name;
    EXPECT_EQ(ch.top, c.wantTop) << c.name;
  }
}

TEST(ChooseFromList, DrawsVisibleItemsWithHighlight) {
  Chooser ch(3);
  ch.rows = 5;
  ch.current = 2;
  // A mark on all 25 rows shows what the list draws over. Row 7 must keep its mark although rows
  // is 5, as there are just three items.
  for (int r = 1; r <= 25; ++r) ch.vc.Screen().Set(r, 10, {'#', 0x07});
  ch.vc.PressKey({27, 1, 0});
  EXPECT_EQ(ch.Run(), 27);
  EXPECT_TRUE(ScreenCells(ch.vc, 4, 10, "item101", kNormal));
  EXPECT_TRUE(ScreenCells(ch.vc, 5, 10, "item102", kHigh));
  EXPECT_TRUE(ScreenCells(ch.vc, 6, 10, "item103", kNormal));
  EXPECT_TRUE(ScreenText(ch.vc, 7, 10, "#"));  // rows below N are the caller's
}

TEST(ChooseFromList, ShownTextsAreDrawnAndClickedInPlaceOfTheItems) {
  Chooser ch(3);
  const std::vector<std::string> shown = {"the first item", "the second item", "third"};
  // The extras hold a bare pointer, so the vector has to outlive both runs.
  ch.extras.shown = shown.data();
  ch.current = 1;
  // A click on the second row past its item's 7 characters but within its shown text.
  ch.vc.MouseDown(5, 10 + 12, con::kLeftButton).MouseUp().PressKey({13, 28, 0});
  EXPECT_EQ(ch.Run(), 13);
  EXPECT_EQ(ch.current, 2);
  EXPECT_TRUE(ScreenCells(ch.vc, 4, 10, "the first item", kNormal));
  EXPECT_TRUE(ScreenCells(ch.vc, 5, 10, "the second item", kHigh));
  EXPECT_TRUE(ScreenCells(ch.vc, 6, 10, "third", kNormal));
  // Past the shown text it is a click beside the list.
  ch.vc.MouseDown(6, 10 + 6, con::kLeftButton);
  // Column 16 is within the seven characters of item103 but past the five of "third", so the shown
  // text decides what counts as a hit.
  EXPECT_EQ(ch.Run(), ui::kListLeftClick);
}

TEST(ChooseFromList, ANewScreenSizeEndsOnlyAListThatAsksForIt) {
  const struct {
    const char* name;
    bool resizeEnds, passedOn;
    int wantCode, wantRows;
  } cases[] = {
      {"asked", true, false, ui::kListResize, 40},
      {"passed on by a pop-up", true, true, ui::kListResize, 25},
      {"not asked: the size waits", false, false, 13, 25},
  };
  for (const auto& c : cases) {
    Chooser ch(30);
    ch.extras.resizeEnds = c.resizeEnds;
    // Item 12 is inside the window of 10 to 14, so the list has no reason of its own to move
    // either value.
    ch.current = 12, ch.top = 10;
    // Passing a resize on ends the list without a change of the console's size, hence 25 rows in
    // that case and 40 in the first.
    if (c.passedOn) ui::PassResizeOn();
    else ch.vc.ResizeTo(40, 120);
    // (a key in the same burst of input as the resize would come first)
    ch.vc.MouseMove(1, 1).PressKey({13, 28, 0});
    EXPECT_EQ(ch.Run(), c.wantCode) << c.name;
    EXPECT_EQ(ch.vc.Screen().Rows(), c.wantRows) << c.name;
    EXPECT_EQ(ch.current, 12) << c.name;
    EXPECT_EQ(ch.top, 10) << c.name;
  }
}

TEST(ChooseFromList, TheHighlightHookSeesEveryMoveAndEndsWithItsGuard) {
  Chooser ch(10);
  std::vector<int> seen;
  const std::string* list = nullptr;
  {
    const ui::ListHighlightHook hook([&](const std::string* first, int current) {
      list = first;
      seen.push_back(current);
    });
    ch.vc.PressKey(Pad(80)).PressKey(Pad(80)).PressKey(Pad(72)).PressKey({13, 28, 0});
    ch.Run();
  }
  // The hook also reports the starting highlight: 1 first, then 2, 3 and 2 for down, down and up.
  // Enter adds no call.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2}));
  EXPECT_EQ(list, ch.items.data());
  ch.vc.PressKey(Pad(80)).PressKey({13, 28, 0});
  ch.Run();
  EXPECT_EQ(seen.size(), 4u);  // no hook once its guard is gone
}

TEST(ChooseFromList, OtherExtendedKeysReturnMinusTheirScanCode) {
  Chooser ch(4);
  ch.vc.PressKey(Pad(83));
  EXPECT_EQ(ch.Run(), -83);
  ch.vc.PressKey(Pad(59));
  EXPECT_EQ(ch.Run(), -59);
}

TEST(ChooseFromList, MouseButtons) {
  {
    Chooser ch(4);
    // The list starts on row 4, so row 6 is the third item. A click on an item moves the highlight
    // and the list stays open until Enter.
    ch.vc.MouseDown(6, 12, con::kLeftButton);  // on item 3
    ch.vc.MouseUp();
    ch.vc.PressKey({13, 28, 0});
    EXPECT_EQ(ch.Run(), 13);
    EXPECT_EQ(ch.current, 3);
  }
  {
    Chooser ch(4);
    ch.vc.MouseDown(5, 17, con::kLeftButton);  // right of the 7-character item
    EXPECT_EQ(ch.Run(), ui::kListLeftClick);
    EXPECT_EQ(ch.row, 5);
    EXPECT_EQ(ch.col, 17);
  }
  {
    Chooser ch(4);
    ch.vc.MouseDown(20, 40, con::kRightButton);
    EXPECT_EQ(ch.Run(), ui::kListRightClick);
    EXPECT_EQ(ch.row, 20);
    EXPECT_EQ(ch.col, 40);
  }
  {
    Chooser ch(4);
    ch.vc.MouseDown(2, 3, con::kMiddleButton);
    EXPECT_EQ(ch.Run(), ui::kListMiddleClick);
  }
}

TEST(ChooseFromList, DoubleClickWithinEightTicks) {
  Chooser ch(4);
  ch.vc.WaitMs(2000).MouseMove(1, 1);
  // 200 ms is under four ticks at about 18.2 a second, well inside the window.
  ch.vc.MouseDown(4, 11, con::kLeftButton).MouseUp().WaitMs(200);
  // The second press is on another item than the first; it still makes a double click, and the
  // highlight ends on the item pressed last.
  ch.vc.MouseDown(5, 11, con::kLeftButton).MouseUp();
  EXPECT_EQ(ch.Run(), ui::kListDoubleClick);
  EXPECT_EQ(ch.current, 2);
}

TEST(ChooseFromList, SlowSecondPressIsNoDoubleClick) {
  Chooser ch(4);
  ch.vc.WaitMs(2000).MouseMove(1, 1);
  ch.vc.MouseDown(4, 11, con::kLeftButton).MouseUp().WaitMs(1000);
  ch.vc.MouseDown(5, 11, con::kLeftButton).MouseUp();
  // The second press just moves the highlight here, so a key is needed to end the list.
  ch.vc.PressKey({32, 57, 0});
  EXPECT_EQ(ch.Run(), 32);
  EXPECT_EQ(ch.current, 2);
}

// The window counts clock ticks, not elapsed time: two presses on items are a double
// click when the tick count has moved on by at most 7 between them, and a double
// click that comes whole within one tick is one too.
TEST(ChooseFromList, DoubleClickWindowInClockTicks) {
  auto us = [](double ticks) { return static_cast<uint64_t>(ticks * 1e6 / bios::kTicksPerSecond); };
  const struct {
    double firstAt, gap;  // in ticks; the first press at tick 36 plus a fraction
    bool doubleClick;
  } cases[] = {
      {36.5, 0, true},  {36.5, 1, true},     {36.5, 7, true},  {36.5, 8, false}, {36.5, 9, false},
      {36.05, 7.9, true}, {36.95, 7.1, false},  // 7.9 ticks within one count, 7.1 across 8
  };
  for (const auto& c : cases) {
    Chooser ch(4);
    ch.vc.WaitMs(1000).MouseMove(1, 1);
    // WaitMs has already used up the first 1,000,000 microseconds, so this advances by the rest to
    // reach firstAt.
    ch.vc.Call([&] { bios::AdvanceManualClock(us(c.firstAt) - 1000000); });
    ch.vc.MouseDown(4, 11, con::kLeftButton).MouseUp();
    // Takes the difference of two absolute times, so the second press lands at firstAt + gap. From
    // 36.05 a gap of 7.9 ends at 43.95, count 43, which is 7 on; from 36.95 a gap of 7.1 ends at
    // 44.05, count 44, which is 8 on.
    ch.vc.Call([&] { bios::AdvanceManualClock(us(c.firstAt + c.gap) - us(c.firstAt)); });
    ch.vc.MouseDown(5, 11, con::kLeftButton).MouseUp();
    ch.vc.PressKey({32, 57, 0});
    EXPECT_EQ(ch.Run(), c.doubleClick ? ui::kListDoubleClick : 32) << c.firstAt << " + " << c.gap;
    EXPECT_EQ(ch.current, 2);
  }
}

}  // namespace
