// The view on screens larger than 80x25 and across resizes: the window fills the
// screen, pages by its height, wraps at its width, and a resize lays it out again
// with the same top line.
#include <random>

#include "app/main_loop.h"
#include "view/find.h"
#include "view/tests/view_fixture.h"

namespace {

class ViewResize : public ViewTest {
 protected:
  // One pass of the main loop on a key that does nothing: the screen shows the view.
  void Pass() {
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  // The terminal takes a new size while the main loop waits; the next pass draws.
  void ResizeTerminal(int rows, int cols) {
    console.ResizeTo(rows, cols);
    ASSERT_TRUE(app::MainLoopPass(st));
    ASSERT_EQ(console.Screen().Rows(), rows);
    Pass();
  }
  void Resize(int rows, int cols) {
    console.Screen().Resize(rows, cols);
    view::FitViewToScreen(st);
  }
  std::vector<std::string> WindowNow() {
    view::ApplyPendingTopShift(st);
    view::DrawViewWindow(st);
    std::vector<std::string> rows;
    for (int r = 2; r <= view::ViewRows() + 1; ++r) rows.push_back(console.TextAt(r, 2, view::ViewWidth()));
    return rows;
  }
  // Lines top.. of the file as a window of the screen's size shows them.
  static std::vector<std::string> Lines(const std::vector<std::string>& lines, int64_t top) {
    std::vector<std::string> rows;
    for (int64_t n = top; n < top + view::ViewRows(); ++n) {
      const std::string line = n >= 1 && n <= static_cast<int64_t>(lines.size()) ? lines[n - 1] : "";
      rows.push_back(ui::PadRight(line.substr(0, view::ViewWidth()), view::ViewWidth()));
    }
    return rows;
  }
  // Word wrap at the screen's width: every row of the file, each line broken after
  // its last blank that fits, and the index of each line's first row.
  struct Wrapped {
    std::vector<std::string> rows;
    std::vector<size_t> firstRow;  // of line n at [n - 1]
  };
  static Wrapped WrapAll(const std::vector<std::string>& lines) {
    const size_t w = static_cast<size_t>(view::ViewWidth());
    Wrapped out;
    for (std::string line : lines) {
      out.firstRow.push_back(out.rows.size());
      while (line.size() > w) {
        const size_t blank = line.find_last_of(' ', w - 1);
        const size_t keep = blank == std::string::npos ? w : blank + 1;
        out.rows.push_back(ui::PadRight(line.substr(0, keep), static_cast<int>(w)));
        line.erase(0, keep);
      }
      out.rows.push_back(ui::PadRight(line, static_cast<int>(w)));
    }
    return out;
  }
  // The window with row `top` of `all` on top, or the file's last rows when fewer follow.
  static std::vector<std::string> WindowFrom(const Wrapped& all, size_t top) {
    const size_t height = static_cast<size_t>(view::ViewRows());
    top = std::min(top, all.rows.size() > height ? all.rows.size() - height : 0);
    std::vector<std::string> window(all.rows.begin() + static_cast<std::ptrdiff_t>(top), all.rows.end());
    window.resize(height, std::string(static_cast<size_t>(view::ViewWidth()), ' '));
    return window;
  }

  static std::string Numbered(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(ViewResize, AtFortyByOneHundredTwentyTheViewFillsTheScreen) {
  console.Screen().Resize(40, 120);
  Open("big.txt", Numbered(3000));
  Pass();
  EXPECT_TRUE(ScreenUtf8(console, 1, 1, "┌─"));
  EXPECT_TRUE(ScreenUtf8(console, 1, 119, "─┐"));
  EXPECT_TRUE(ScreenUtf8(console, 39, 1, "└─"));
  EXPECT_TRUE(ScreenUtf8(console, 39, 119, "─┘"));
  EXPECT_TRUE(ScreenUtf8(console, 38, 120, "│"));
  EXPECT_TRUE(ScreenCells(console, 2, 2, ui::PadRight("line 1", 118), 7));
  EXPECT_TRUE(ScreenCells(console, 38, 2, ui::PadRight("line 37", 118), 7));
  EXPECT_TRUE(ScreenCells(console, 40, 2, "big.txt", 31));
  EXPECT_TRUE(ScreenCells(console, 40, 27, "M", 30));
  EXPECT_TRUE(ScreenCells(console, 40, 105, "Col:1      1%  ", 27));
  EXPECT_TRUE(ScreenAttr(console, 40, 58, 27, 63));  // the bar to the right edge

  console.PressKey(Pad(con::Pad::kPgDn));
  ASSERT_TRUE(app::MainLoopPass(st));
  Pass();
  EXPECT_EQ(st.view.BottomLine, 74);
  EXPECT_TRUE(ScreenText(console, 2, 2, "line 38 "));
  EXPECT_TRUE(ScreenText(console, 38, 2, "line 74 "));
  EXPECT_TRUE(ScreenText(console, 40, 116, "2%"));

  // The frame's edges scroll, the window and the bar's other cells do not.
  struct Case {
    int row, col, want;
  } cases[] = {{1, 60, -72},  {39, 60, -80}, {20, 1, -75}, {20, 120, -77}, {39, 120, -80},
               {38, 60, 1000}, {40, 60, 1000}, {24, 80, 1000}, {25, 60, 1000}};
  for (const Case& c : cases) EXPECT_EQ(app::CommandForEvent(st, 1000, c.row, c.col), c.want) << c.row << "," << c.col;
}

TEST_F(ViewResize, WordWrapBreaksAtTheWindowsWidthAndFollowsAResize) {
  std::string words;
  for (int i = 0; i < 50; ++i) words += "word ";
  Open("wrap.txt", words + "\r\nnext\r\n");
  Key(8);
  auto repeated = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "word ";
    return s;
  };
  const struct Size {
    int rows, cols, perRow, rowsOfLine;
  } sizes[] = {{25, 80, 15, 4}, {40, 120, 23, 3}, {30, 100, 19, 3}, {25, 80, 15, 4}};
  for (const Size& z : sizes) {
    if (&z == sizes) Pass();  // as opened
    else ResizeTerminal(z.rows, z.cols);
    SCOPED_TRACE(std::to_string(z.cols));
    const int w = z.cols - 2;
    for (int r = 0; r < z.rowsOfLine; ++r) {
      const int n = std::min(z.perRow, 50 - r * z.perRow);
      EXPECT_TRUE(ScreenText(console, 2 + r, 2, ui::PadRight(repeated(n), w)));
    }
    EXPECT_TRUE(ScreenText(console, 2 + z.rowsOfLine, 2, ui::PadRight("next", w)));
    EXPECT_TRUE(ScreenText(console, z.rows, 43, "WW"));
    EXPECT_EQ(st.view.TotalLines, z.rowsOfLine + 1);
  }
}

TEST_F(ViewResize, ResizesInTheMiddleOfAWalkKeepTheTopLine) {
  const struct Size {
    int rows, cols;
  } sizes[] = {{40, 120}, {25, 80}, {30, 100}, {45, 90}, {26, 81}, {25, 80}};
  std::mt19937 rng(4321);
  for (int file = 0; file < 4; ++file) {
    const char* eol = file % 2 ? "\n" : "\r\n";
    const std::string text = RandomText(rng, 400 + static_cast<int>(rng() % 600), eol, file == 3);
    const std::vector<std::string> lines = ReferenceLines(text, eol[0]);
    console.Screen().Resize(25, 80);
    Open("f" + std::to_string(file) + ".txt", text);
    ASSERT_FALSE(st.view.SingleBlock);
    const int64_t total = static_cast<int64_t>(lines.size());
    int64_t top = 1;
    const int walk[] = {kDown, kUp, kPgDn, kPgUp, kHome, kEnd, kPgDn, kPgDn, kDown, 0, 0, 0};
    for (int i = 0; i < 300; ++i) {
      const int c = walk[rng() % 12];
      const int64_t R = view::ViewRows(), last = std::max<int64_t>(total - R + 1, 1);
      if (c == 0) {
        const Size& z = sizes[rng() % 6];
        Resize(z.rows, z.cols);
        top = std::min(top, std::max<int64_t>(total - view::ViewRows() + 1, 1));
      } else {
        Key(c);
        if (c == kDown) top = std::min(top + 1, last);
        if (c == kPgDn) top = std::min(top + R, last);
        if (c == kUp) top = std::max<int64_t>(top - 1, 1);
        if (c == kPgUp) top = std::max<int64_t>(top - R, 1);
        if (c == kHome) top = 1;
        if (c == kEnd) top = last;
      }
      ASSERT_EQ(st.view.BottomLine, top + view::ViewRows() - 1) << "file " << file << " step " << i << " " << c;
      ASSERT_EQ(WindowNow(), Lines(lines, top)) << "file " << file << " step " << i << " " << c;
    }
    view::CloseViewFile(st);
  }
}

TEST_F(ViewResize, AWindowGrownPastAllTheLinesShowsTheFileFromItsStart) {
  // 30 lines of 300 bytes: more than a block, fewer lines than the window at 40 rows.
  std::string text;
  for (int i = 1; i <= 30; ++i) text += ui::PadRight("line " + std::to_string(i), 300) + "\r\n";
  Open("long.txt", text);
  ASSERT_FALSE(st.view.SingleBlock);
  Key(kEnd);
  ASSERT_GT(st.view.BlockOffset, 1);
  Resize(40, 120);
  EXPECT_EQ(st.view.BottomLine, 30);
  // The rows a block has room for: lines 1-27.
  const std::vector<std::string> rows = WindowNow();
  for (int i = 0; i < 27; ++i)
    EXPECT_EQ(rows[static_cast<size_t>(i)], ui::PadRight("line " + std::to_string(i + 1), 118));
}

TEST_F(ViewResize, WrappedRowsOfManyBlocksAreMadeAgainFromTheTopLine) {
  std::mt19937 rng(99);
  std::string text;
  for (int i = 1; i <= 1500; ++i) {
    text += "L" + std::to_string(i);
    for (int w = static_cast<int>(rng() % 40); w >= 0; --w) text += " word";
    text += "\r\n";
  }
  Open("wrapped.txt", text);
  const std::vector<std::string> lines = ReferenceLines(text, '\r');
  Key(8);
  ASSERT_FALSE(st.view.SingleBlock);
  auto lineNumber = [](const std::string& row) { return row[0] == 'L' ? std::stoi(row.substr(1)) : 0; };
  // Other widths make the rows again from the top line's first row; another height
  // alone keeps the top row.
  const struct Size {
    int rows, cols;
  } sizes[] = {{40, 120}, {30, 100}, {25, 80}, {45, 80}, {45, 90}, {26, 90}, {25, 80}};
  for (size_t k = 0; k < std::size(sizes); ++k) {
    for (int i = 0; i < (k % 2 ? 4 : 9); ++i) Key(k % 2 ? kPgUp : kPgDn);
    // The line the top row belongs to: its own number, or the one before the first
    // line that starts further down.
    const std::vector<std::string> before = WindowNow();
    int line = lineNumber(before[0]);
    for (size_t r = 1; line == 0 && r < before.size(); ++r)
      if (lineNumber(before[r]) > 0) line = lineNumber(before[r]) - 1;
    ASSERT_GT(line, 0);
    const Wrapped old = WrapAll(lines);
    size_t top = old.firstRow[static_cast<size_t>(line) - 1];
    while (WindowFrom(old, top) != before) ASSERT_LT(++top, old.rows.size());
    const int width = view::ViewWidth();
    Resize(sizes[k].rows, sizes[k].cols);
    SCOPED_TRACE(std::to_string(sizes[k].cols) + " line " + std::to_string(line));
    const Wrapped now = WrapAll(lines);
    if (view::ViewWidth() != width) top = now.firstRow[static_cast<size_t>(line) - 1];
    EXPECT_EQ(WindowNow(), WindowFrom(now, top));
    // The line count takes a row as the width's worth of characters, not as a break
    // after a blank: the bottom row's number is near the wrapped one.
    const double bottom = static_cast<double>(std::min(top, now.rows.size() - view::ViewRows()) + view::ViewRows());
    EXPECT_NEAR(st.view.BottomLine, bottom, bottom / 10);
  }
  Key(kEnd);
  Resize(40, 120);
  const std::vector<std::string> rows = WindowNow();
  EXPECT_EQ(st.view.BottomLine, st.view.TotalLines);
  EXPECT_NE(rows.back().find("word "), std::string::npos);
  Key(kHome);
  EXPECT_EQ(lineNumber(WindowNow()[0]), 1);
}

TEST_F(ViewResize, ATablesFieldsFillTheWindowAndKeepTheirTopField) {
  std::vector<std::tuple<std::string, char, int>> fields;
  std::string record = " ";
  for (int i = 1; i <= 30; ++i) {
    fields.emplace_back("F" + std::to_string(i), 'C', 3);
    record += ui::PadRight(std::to_string(i), 3);
  }
  Open("wide.dbf", MakeDbf(fields, {record, record}));
  ASSERT_TRUE(st.view.DbaseMode);
  for (int i = 0; i < 5; ++i) Key(kDown);
  const struct Step {
    int rows, cols, downs, top, bottom;
  } steps[] = {{40, 120, 0, 1, 30}, {30, 100, 3, 4, 30}, {25, 80, 0, 4, 25}, {26, 81, 0, 4, 26}};
  for (const Step& z : steps) {
    ResizeTerminal(z.rows, z.cols);
    for (int i = 0; i < z.downs; ++i) Key(kDown);
    Pass();
    SCOPED_TRACE(std::to_string(z.rows));
    EXPECT_EQ(st.view.Top, z.top);
    EXPECT_EQ(st.view.BottomLine, z.bottom);
    const std::string field = "F" + std::to_string(z.top);
    EXPECT_TRUE(ScreenText(console, 2, 2, ui::PadRight(field, 10) + ": " + std::to_string(z.top)));
    EXPECT_TRUE(ScreenText(console, 1, z.cols - 5, " 1/2 "));
    EXPECT_TRUE(ScreenText(console, z.rows, z.cols - 4, "50%"));
  }
}

TEST_F(ViewResize, AResizeWhileViewingLaysOutTheScreenAgainAndBackAt80x25ItIsAsBefore) {
  Open("big.txt", Numbered(3000));
  console.PressKey(Pad(con::Pad::kPgDn));
  ASSERT_TRUE(app::MainLoopPass(st));
  Pass();
  const con::TextScreen before = console.Screen();
  ASSERT_TRUE(ScreenText(console, 2, 2, "line 23 "));

  ResizeTerminal(40, 120);
  EXPECT_TRUE(ScreenText(console, 2, 2, "line 23 "));
  EXPECT_TRUE(ScreenText(console, 25, 2, "line 46 "));
  EXPECT_TRUE(ScreenText(console, 38, 2, ui::PadRight("line 59", 118)));
  EXPECT_TRUE(ScreenUtf8(console, 39, 1, "└──"));
  EXPECT_TRUE(ScreenUtf8(console, 39, 120, "┘"));
  EXPECT_TRUE(ScreenUtf8(console, 1, 120, "┐"));
  EXPECT_TRUE(ScreenText(console, 40, 27, "Menu"));
  EXPECT_TRUE(ScreenText(console, 40, 105, "Col:1"));

  ResizeTerminal(25, 80);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(console.Screen().Get(r, c), before.Get(r, c)) << r << "," << c;
}

TEST_F(ViewResize, FindHighlightsTheMatchInsideTheLargerWindow) {
  console.Screen().Resize(40, 120);
  std::string text;
  for (int i = 1; i <= 60; ++i) text += (i == 55 ? "mark" : "row") + std::to_string(i) + "\r\n";
  Open("tail.txt", text);
  Key(kEnd);
  console.Type("mark").PressKey(con::KeyForChar(13));
  view::Find(st, 6);
  Pass();
  // Rows 24-60 are shown; row 55 of the file is the 32nd of the window.
  EXPECT_TRUE(ScreenText(console, 2, 2, "row24 "));
  EXPECT_TRUE(ScreenText(console, 33, 2, "mark55 "));
  EXPECT_TRUE(ScreenAttr(console, 33, 2, st.cfg.HMBarColor, 4));
  EXPECT_TRUE(ScreenAttr(console, 33, 6, st.cfg.TextColor));
}

}  // namespace
