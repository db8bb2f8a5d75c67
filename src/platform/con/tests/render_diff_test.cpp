/*
 * Feeds the output of con::RenderFrameDiff to a VtScreen and compares what that terminal then
 * shows with what the TextScreen calls for. Expected turns a PC cell into the terminal cell it
 * must become, Shows applies it to the 80x25 area, and Frame wraps a screen for the renderer. A
 * RenderState passed from one call to the next is what lets a later call send differences, so a
 * test that checks updates keeps the state across its calls. A test that wants a first draw starts
 * with a fresh state and a fresh VtScreen.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/con/terminal_console.h"
#include "support/vt_screen.h"

using con::Cell;
using con::RenderFrame;
using con::RenderOptions;
using con::RenderState;
using con::TextScreen;

namespace {

// PC colours count blue as 1 and red as 4, ANSI the other way round, so the table swaps bits 0 and
// 2: blue 1 becomes 4, brown 6 becomes 3, while green 2 and magenta 5 stay.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a colour terminal must show for a PC cell.
VtCell Expected(Cell c, con::BlinkMode blink = con::BlinkMode::kBlink) {
  VtCell v;
  v.ch = con::Cp437ToUnicode(c.ch);
  // Attribute 0x9E gives fg 14 and bg 1, so the terminal must show 8 + 3 = 11 on 4. Its bit 7 then
  // means either blinking or background 4 + 8 = 12, depending on the mode.
  int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
  v.fg = fg < 8 ? kPcToAnsi[fg] : 8 + kPcToAnsi[fg - 8];
  v.bg = kPcToAnsi[bg];
  if (c.attr & 0x80) {
    if (blink == con::BlinkMode::kBlink) v.blink = true;
    else v.bg += 8;
  }
  return v;
}

// Compares every cell with the screen it should show; reports the first difference.
::testing::AssertionResult Shows(const VtScreen& vt, const TextScreen& s,
                                 con::BlinkMode blink = con::BlinkMode::kBlink) {
  // Compares the smallest screen whatever the size of s; the test with a larger screen has its own
  // loops.
  for (int r = 1; r <= con::kMinRows; ++r)
    for (int c = 1; c <= con::kMinCols; ++c)
      if (!(vt.At(r, c) == Expected(s.Get(r, c), blink))) {
        const VtCell& got = vt.At(r, c);
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << ": got U+" << std::hex << int(got.ch) << " fg "
               << std::dec << got.fg << " bg " << got.bg << " blink " << got.blink << ", want char "
               << int(s.Get(r, c).ch) << " attr " << int(s.Get(r, c).attr);
      }
  return ::testing::AssertionSuccess();
}

RenderFrame Frame(const TextScreen& s) {
  RenderFrame f;
  // The frame keeps a pointer, so the screen must outlive it, and later changes to the screen show
  // through it.
  f.screen = &s;
  return f;
}

Cell RandomCell(std::mt19937& rng) {
  // Both bytes run from 0 to 255, so control codes, which must arrive as their page-437 glyphs,
  // and blinking attributes turn up too.
  return Cell{static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256)};
}

}  // namespace

TEST(RenderDiff, DiffUpdatesLeaveTheSameCellsAsFullRedraws) {
  // A fixed seed gives the same frames on each run, so a failing frame number can be reproduced.
  std::mt19937 rng(1220);
  TextScreen screen;
  // This pair lives through all 60 frames, so a cell missed by one update stays wrong in the
  // terminal and is caught.
  RenderState diffState;
  VtScreen diffVt;
  RenderOptions options;
  for (int frame = 0; frame < 60; ++frame) {
    // Frames 0, 10, 20 and so on change a large part of the screen; the others make 0 to 39 rounds
    // of changes, and 0 rounds leave at most the cursor to update.
    int changes = frame % 10 == 0 ? 2000 : static_cast<int>(rng() % 40);
    for (int i = 0; i < changes; ++i) {
      int r = 1 + static_cast<int>(rng() % con::kMinRows), c = 1 + static_cast<int>(rng() % con::kMinCols);
      // Runs of one attribute, as real screens have, mixed with random cells.
      if (rng() % 3 == 0) {
        Cell base = RandomCell(rng);
        // A run starting near the right edge is cut there, because Set ignores columns past 80:
        // from column 78 three cells are written. The character wraps from 255 to 0.
        for (int k = 0; k < 6; ++k) screen.Set(r, c + k, Cell{static_cast<uint8_t>(base.ch + k), base.attr});
      } else {
        screen.Set(r, c, RandomCell(rng));
      }
    }
    RenderFrame f = Frame(screen);
    f.cursorVisible = rng() % 2;
    f.cursorRow = 1 + static_cast<int>(rng() % con::kMinRows);
    f.cursorCol = 1 + static_cast<int>(rng() % con::kMinCols);
    f.cursorStart = rng() % 2 ? 0 : 6;
    diffVt.Feed(con::RenderFrameDiff(f, options, &diffState, false));

    // The full redraw gets a new state and a blank terminal, so it must be complete by itself.
    RenderState fullState;
    VtScreen fullVt;
    std::string full = con::RenderFrameDiff(f, options, &fullState, true);
    fullVt.Feed(full);
    // The full redraw is checked first: if it passes and the next check fails, the fault lies in
    // the difference and not in how cells are drawn.
    ASSERT_TRUE(Shows(fullVt, screen)) << "full redraw, frame " << frame;
    ASSERT_TRUE(Shows(diffVt, screen)) << "diff update, frame " << frame;
    EXPECT_EQ(diffVt.cursorVisible, f.cursorVisible) << frame;
    // Place and shape matter only while the cursor shows; a hidden one may be left anywhere.
    if (f.cursorVisible) {
      EXPECT_EQ(diffVt.cursorRow, f.cursorRow) << frame;
      EXPECT_EQ(diffVt.cursorCol, f.cursorCol) << frame;
      EXPECT_EQ(diffVt.cursorStyle, f.cursorStart == 0 ? 1 : 3) << frame;
    }
    EXPECT_EQ(diffVt.unknownSequences, 0);
  }
}

TEST(RenderDiff, SendsOnlyTheChangedCells) {
  TextScreen screen;
  screen.Fill(Cell{'.', 0x1E});
  RenderState st;
  RenderOptions options;
  // This call just fills st, so its output is dropped. The same frame again must then give an
  // empty string, without even a cursor move.
  con::RenderFrameDiff(Frame(screen), options, &st, false);
  EXPECT_EQ(con::RenderFrameDiff(Frame(screen), options, &st, false), "");

  screen.Set(12, 40, Cell{0xDB, 0x4F});
  screen.Set(12, 42, Cell{'x', 0x4F});
  // A blank terminal fed only the update shows just the changed cells (the cell
  // between them may be rewritten as it is).
  VtScreen vt;
  std::string update = con::RenderFrameDiff(Frame(screen), options, &st, false);
  vt.Feed(update);
  // A full screen would need at least 2000 bytes, so the limit shows that little beyond the two
  // cells is sent.
  EXPECT_LT(update.size(), 48u);
  for (int r = 1; r <= con::kMinRows; ++r)
    for (int c = 1; c <= con::kMinCols; ++c) {
      bool changed = r == 12 && (c == 40 || c == 42);
      if (r == 12 && c == 41 && vt.At(r, c) == Expected(screen.Get(r, c))) continue;
      // The terminal was never given the first frame, so a cell still equal to VtCell{} proves
      // that nothing was sent for it.
      ASSERT_TRUE(vt.At(r, c) == (changed ? Expected(screen.Get(r, c)) : VtCell{})) << r << "," << c;
    }
}

TEST(RenderDiff, PointerAppliesTheMasksAndLeavesNoTrail) {
  const struct {
    // The shown word is the cell's word ANDed with the screen mask, then XORed with the pointer
    // mask. In the first case 0x1E41 & 0x70FF is 0x1041, and ^ 0x7000 makes it 0x6041: 'A' with
    // attribute 0x60.
    uint16_t screenMask, pointerMask;
    Cell under, shown;
  } cases[] = {
      {0x70FF, 0x7000, {'A', 0x1E}, {'A', 0x60}},  // MouseCsrColor negative: inverted background
      {0x70FF, 0x7000, {'A', 0x70}, {'A', 0x00}},
      {0x00FF, 0x4F00, {'A', 0x1E}, {'A', 0x4F}},  // fixed colours
      {0x0FFF, 0x0000, {'A', 0x9E}, {'A', 0x0E}},  // viewer masks
  };
  for (const auto& c : cases) {
    TextScreen screen;
    screen.Set(5, 9, c.under);
    RenderState st;
    VtScreen vt;
    RenderFrame f = Frame(screen);
    f.pointerVisible = true;
    f.pointerRow = 5, f.pointerCol = 9;
    f.screenMask = c.screenMask, f.pointerMask = c.pointerMask;
    vt.Feed(con::RenderFrameDiff(f, {}, &st, false));
    EXPECT_EQ(vt.At(5, 9), Expected(c.shown)) << std::hex << c.screenMask << " " << c.pointerMask;
    // Only the pointer moves, the screen does not change. Column 9 is put right only if the differ
    // compares with what it last sent, pointer included, and not with the last screen.
    f.pointerCol = 10;
    vt.Feed(con::RenderFrameDiff(f, {}, &st, false));
    EXPECT_EQ(vt.At(5, 9), Expected(c.under));
    EXPECT_EQ(vt.At(5, 10), Expected(con::PointerCell(Cell{}, c.screenMask, c.pointerMask)));
  }
}

TEST(RenderDiff, BlinkAndMonochromeRendering) {
  TextScreen screen;
  screen.Set(1, 1, Cell{'b', 0x9E});
  RenderOptions bright;
  bright.blink = con::BlinkMode::kBrightBackground;
  for (auto mode : {con::BlinkMode::kBlink, con::BlinkMode::kBrightBackground}) {
    // Each mode starts from a new state, so the cell is drawn under that mode and not left over
    // from the one before.
    RenderState st;
    VtScreen vt;
    RenderOptions o;
    o.blink = mode;
    vt.Feed(con::RenderFrameDiff(Frame(screen), o, &st, false));
    EXPECT_TRUE(Shows(vt, screen, mode));
  }

  // Without bright colour codes: bold foreground, blink for the bright background.
  const struct {
    // With eight colours, 0x9E splits into yellow's base colour 3 plus bold, and background 4 plus
    // blink for bit 7. 0x47 has neither high bit and stays plain 7 on 1.
    uint8_t attr;
    int fg, bg;
    bool bold, blink;
  } basic[] = {{0x1E, 3, 4, true, false}, {0x9E, 3, 4, true, true}, {0x47, 7, 1, false, false}};
  for (auto b : basic) {
    TextScreen s;
    s.Set(1, 1, Cell{'c', b.attr});
    RenderState st;
    VtScreen vt;
    RenderOptions o;
    o.brightCodes = false;
    vt.Feed(con::RenderFrameDiff(Frame(s), o, &st, false));
    const VtCell& v = vt.At(1, 1);
    EXPECT_EQ(v.fg, b.fg) << int(b.attr);
    EXPECT_EQ(v.bg, b.bg) << int(b.attr);
    EXPECT_EQ(v.bold, b.bold) << int(b.attr);
    EXPECT_EQ(v.blink, b.blink) << int(b.attr);
  }

  const struct {
    // Without colour the attribute picks an effect: 0x70 reverses, a foreground of 1 underlines,
    // 0x00 hides, and bits 3 and 7 add bold and blink.
    uint8_t attr;
    bool bold, reverse, underline, hidden, blink;
  } mono[] = {
      {0x07, false, false, false, false, false}, {0x0F, true, false, false, false, false},
      {0x70, false, true, false, false, false},  {0x01, false, false, true, false, false},
      {0x00, false, false, false, true, false},  {0x87, false, false, false, false, true},
  };
  RenderOptions o;
  o.colour = false;
  for (auto m : mono) {
    TextScreen s;
    s.Set(1, 1, Cell{'m', m.attr});
    RenderState st;
    VtScreen vt;
    vt.Feed(con::RenderFrameDiff(Frame(s), o, &st, false));
    const VtCell& v = vt.At(1, 1);
    // Expected yields colours from 0 to 15, so -1 shows that no colour was set, whatever the
    // attribute.
    EXPECT_EQ(v.fg, -1);
    EXPECT_EQ(v.bold, m.bold) << int(m.attr);
    EXPECT_EQ(v.reverse, m.reverse) << int(m.attr);
    EXPECT_EQ(v.underline, m.underline) << int(m.attr);
    EXPECT_EQ(v.hidden, m.hidden) << int(m.attr);
    EXPECT_EQ(v.blink, m.blink) << int(m.attr);
  }
}

TEST(RenderDiff, CursorFollowsShapeAndVisibility) {
  TextScreen screen;
  const struct {
    bool visible;
    int start, end, row, col;
    bool shown;
    int style;
  } cases[] = {
      {true, 6, 7, 25, 10, true, 3}, {true, 0, 7, 3, 4, true, 1}, {false, 6, 7, 1, 1, false, 0},
      {true, 32, 7, 1, 1, false, 0},  // start line with bit 5: the BIOS hides the cursor
      {true, 6, 7, 26, 1, false, 0},
  };
  // The state and terminal are shared by all cases, so each one also tests the change from the
  // cursor before it, such as block to hidden. The last case hides it because row 26 lies below a
  // 25-row screen.
  RenderState st;
  VtScreen vt;
  for (const auto& c : cases) {
    RenderFrame f = Frame(screen);
    f.cursorVisible = c.visible;
    f.cursorStart = c.start, f.cursorEnd = c.end;
    f.cursorRow = c.row, f.cursorCol = c.col;
    vt.Feed(con::RenderFrameDiff(f, {}, &st, false));
    EXPECT_EQ(vt.cursorVisible, c.shown) << c.start << " " << c.row;
    if (c.shown) {
      EXPECT_EQ(vt.cursorStyle, c.style);
      EXPECT_EQ(vt.cursorRow, c.row);
      EXPECT_EQ(vt.cursorCol, c.col);
    }
  }
}

TEST(RenderDiff, AScreenOfAnySizeIsSentWithinTheTerminal) {
  TextScreen screen;
  screen.Resize(40, 120);
  std::mt19937 rng(4012);
  // Characters run from 0x21 to 0x7A and attributes stay below 0x80, so there are no blanks or
  // blinking cells, and text shifted by a column would show up.
  for (Cell& c : screen.cells) c = Cell{static_cast<uint8_t>(0x21 + rng() % 90), static_cast<uint8_t>(rng() % 128)};
  RenderState st;
  RenderOptions options;
  VtScreen big(40, 120);
  big.Feed(con::RenderFrameDiff(Frame(screen), options, &st, false));
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 120; ++c) ASSERT_TRUE(big.At(r, c) == Expected(screen.Get(r, c))) << r << "," << c;
  // The terminal shrank before the program laid its screen out again: only what fits
  // is sent, so nothing wraps or scrolls.
  RenderFrame clipped = Frame(screen);
  clipped.terminalRows = 30, clipped.terminalCols = 100;
  // The new terminal starts blank while st remembers the larger one, so this passes only if the
  // change of size makes the differ send everything, though no full redraw is asked for.
  VtScreen small(30, 100);
  small.Feed(con::RenderFrameDiff(clipped, options, &st, false));
  for (int r = 1; r <= 30; ++r)
    for (int c = 1; c <= 100; ++c) ASSERT_TRUE(small.At(r, c) == Expected(screen.Get(r, c))) << r << "," << c;
  // Back to the PC screen: everything is sent again.
  screen.Resize(25, 80);
  // The bottom right cell is the delicate one: writing there can make a terminal wrap and scroll.
  screen.Set(25, 80, Cell{'#', 0x4F});
  VtScreen pc;
  pc.Feed(con::RenderFrameDiff(Frame(screen), options, &st, false));
  EXPECT_TRUE(Shows(pc, screen));
}
