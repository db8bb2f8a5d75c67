/*
 * Checks the TextScreen as plain memory: bounds, rectangles saved as words, resizing, and the
 * conversions between code page 437 and Unicode. No terminal or renderer takes part.
 */
#include "platform/con/text_screen.h"

#include <gtest/gtest.h>

using con::Cell;
using con::TextScreen;

TEST(TextScreen, OutOfRangeCellsReadBlankAndIgnoreWrites) {
  TextScreen s;
  s.Fill(Cell{'x', 0x1E});
  // One step beyond each edge, and one far outside. Without the check, (1, 81) would land on index
  // 80, which is row 2, column 1; the loop over all cells below would find it.
  const struct { int row, col; } outside[] = {{0, 1}, {1, 0}, {26, 1}, {1, 81}, {-5, -5}};
  for (auto p : outside) {
    s.Set(p.row, p.col, Cell{'#', 0x4F});
    s.SetChar(p.row, p.col, '#');
    s.SetAttr(p.row, p.col, 0x4F);
    EXPECT_EQ(s.Get(p.row, p.col), Cell{}) << p.row << "," << p.col;
  }
  for (const Cell& c : s.cells) ASSERT_EQ(c, (Cell{'x', 0x1E}));
  s.Set(25, 80, Cell{'z', 0x70});
  EXPECT_EQ(s.cells.back(), (Cell{'z', 0x70}));
  EXPECT_EQ(s.RowText(25).back(), 'z');
}

TEST(TextScreen, RectanglesRoundTripAsWords) {
  TextScreen s;
  for (int r = 1; r <= con::kMinRows; ++r)
    for (int c = 1; c <= con::kMinCols; ++c) s.Set(r, c, Cell{uint8_t('A' + (r + c) % 26), uint8_t(r)});
  // Row 3 is the attribute and 3 + 4 = 7 the letter's offset, so the word is 0x0348.
  EXPECT_EQ(s.Word(3, 4), (3 << 8) | ('A' + 7));
  std::vector<uint16_t> saved = s.CopyRect(2, 70, 4, 85);  // clipped at column 80
  ASSERT_EQ(saved.size(), 3u * 11u);
  TextScreen copy = s;
  for (int r = 2; r <= 4; ++r)
    for (int c = 70; c <= 80; ++c) s.Set(r, c, Cell{' ', 0x07});
  // The same unclipped bounds go to both calls; each clips them to 11 columns, so the words line
  // up again.
  s.PasteRect(2, 70, 4, 85, saved);
  EXPECT_EQ(s.cells, copy.cells);
}

TEST(TextScreen, Cp437MapsBothWays) {
  const struct { uint8_t ch; char32_t cp; } cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x10, U'►'}, {'A', U'A'}, {0x7F, U'⌂'}, {0x80, U'Ç'},
      {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xE1, U'ß'},
      {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (auto c : cases) EXPECT_EQ(con::Cp437ToUnicode(c.ch), c.cp) << int(c.ch);
  // Starts at 1 because byte 0 reads as a space, which maps back to 32.
  for (int ch = 1; ch < 256; ++ch)
    EXPECT_EQ(con::UnicodeToCp437(con::Cp437ToUnicode(uint8_t(ch))), ch) << ch;
  EXPECT_EQ(con::UnicodeToCp437(U'€'), 0);
  // The euro sign is valid but outside the page, and 0xFF is broken UTF-8: each gives one '?', and
  // the A after them is still read. The literal is split so that the A does not join the hex
  // escape.
  EXPECT_EQ(con::Utf8ToCp437("┌─┐ é€\xFF" "A"), "\xDA\xC4\xBF \x82??A");
  EXPECT_EQ(con::Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

TEST(TextScreen, DumpShowsEveryRowAsUtf8) {
  TextScreen s;
  s.SetChar(1, 1, 0xDA);
  s.SetChar(25, 80, 'q');
  s.SetChar(2, 1, 0);  // character 0 looks blank
  std::string dump = s.Dump();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
  EXPECT_EQ(dump.rfind("┌", 0), 0u);
  EXPECT_EQ(dump.substr(dump.size() - 2), "q\n");
  EXPECT_EQ(s.RowText(2)[0], '\0');
}

TEST(TextScreen, ResizeKeepsWhatFitsAndNeverGoesBelowThePcScreen) {
  TextScreen s;
  s.Set(1, 1, Cell{'a', 0x1E});
  s.Set(25, 80, Cell{'z', 0x70});
  s.Resize(40, 120);
  ASSERT_EQ(s.Rows(), 40);
  ASSERT_EQ(s.Cols(), 120);
  EXPECT_EQ(s.Get(1, 1), (Cell{'a', 0x1E}));
  EXPECT_EQ(s.Get(25, 80), (Cell{'z', 0x70}));
  EXPECT_EQ(s.Get(40, 120), Cell{});
  s.Set(40, 120, Cell{'q', 0x07});
  EXPECT_EQ(s.RowText(40).size(), 120u);
  EXPECT_EQ(s.RowText(40).back(), 'q');
  // A wide character whose second half falls off the new edge goes.
  Cell wide{'?', 0x07, true, {U'日', 0, 0}};
  s.Set(2, 80, wide);
  s.Set(2, 81, Cell{' ', 0x07, false, {con::kWideTail, 0, 0}});
  // The request is raised to 25x80, so columns 81 to 120 are cut and the head in column 80 loses
  // its tail.
  s.Resize(10, 10);
  EXPECT_EQ(s.Rows(), 25);
  EXPECT_EQ(s.Cols(), 80);
  EXPECT_EQ(s.Get(25, 80), (Cell{'z', 0x70}));
  EXPECT_EQ(s.Get(2, 80), (Cell{' ', 0x07}));
  EXPECT_EQ(s.Get(26, 1), Cell{});
}
