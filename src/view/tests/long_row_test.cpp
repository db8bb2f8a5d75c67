// Lines longer than a row of the block holds: the window reads them from the file as
// it moves along them, and Find looks through all of them and on after them.
#include "view/find.h"
#include "view/find_backward.h"
#include "uni/utf8.h"
#include "view/long_row.h"
#include "view/view_commands.h"
#include "view/utf8_view.h"

#include "view/tests/view_fixture.h"

namespace {

using LongRows = ViewTest;

// Extended keys reach Key() as the negated PC scan code, so Left (75) is -75, while plain keys
// such as 8 stay positive.
constexpr int kCtrlEnd = -117, kCtrlLeft = -115, kCtrlRight = -116, kLeft = -75, kRight = -77, kCtrlHome = -119;

// A line of `bytes` bytes whose every stretch differs: decimal positions, a TAB
// now and then.
std::string Numbered(size_t bytes, bool tabs) {
  // Starts "-0-1-2" without tabs, so text read from a wrong offset differs from what is expected.
  // The cut to `bytes` may fall inside a number; "END" comes on top of it, so the result is bytes
  // + 3 long. A TAB left last becomes 'z', which keeps blanks from opening up just before "END".
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) s += (tabs && i % 977 == 0 ? "\t" : "-") + std::to_string(i);
  s.resize(bytes);
  if (s.back() == '\t') s.back() = 'z';
  return s + "END";
}

TEST_F(LongRows, TheWindowMovesAlongAFiveMegabyteLineToItsEnd) {
  for (bool tabs : {false, true}) {
    const std::string line = Numbered(5 << 20, tabs);
    const std::string shown = view::ExpandTabs(line, st.cfg.TabSpaces);
    Open("five.txt", "first\r\n" + line + "\r\nafter\r\n");
    ASSERT_EQ(st.view.TotalLines, 3);
    // Columns count from 1. Past the last one the row is blank, and the check also keeps substr
    // from throwing on a start beyond the string.
    auto row = [&](int64_t col) {
      return ui::PadRight(col <= static_cast<int64_t>(shown.size()) ? shown.substr(col - 1, 78) : "", 78);
    };
    Key(kCtrlEnd);
    // The last 78 columns fill the window: a line of 1000 columns would start at 923.
    const int64_t end = static_cast<int64_t>(shown.size()) - 78 + 1;
    EXPECT_EQ(st.view.HorizOffset, end) << tabs;
    EXPECT_EQ(Window()[1], row(end)) << tabs;
    EXPECT_EQ(Window()[1].substr(75), "END");
    // Each move shows the columns a reader expects there.
    const std::vector<std::pair<int, int64_t>> moves{{kLeft, end - 1}, {kCtrlLeft, end - 1 - 78},
                                                     {kRight, end - 78}, {kCtrlRight, end},
                                                     {kCtrlRight, end + 78}, {kCtrlHome, 1}};
    // The moves run in order, each from where the last one ended. The second Ctrl-Right goes to
    // end + 78, one column past the text, so a wholly blank row is a valid position. Ctrl-Home
    // then returns to column 1.
    for (const auto& [key, col] : moves) {
      Key(key);
      ASSERT_EQ(st.view.HorizOffset, col) << key;
      ASSERT_EQ(Window()[1], row(col)) << key << " tabs " << tabs;
    }
    // Columns halfway along, where no mark of the walks above lies.
    st.view.HorizOffset = static_cast<int32_t>(shown.size() / 2 + 7);
    EXPECT_EQ(Window()[1], row(st.view.HorizOffset));
    // The sideways offset holds for all rows, so the short line "after" has nothing left to show
    // here.
    EXPECT_EQ(Window()[2], ui::PadRight("", 78));
    view::CloseViewFile(st);
  }
}

TEST_F(LongRows, CaptureWritesTheWholeLine) {
  const std::string line = Numbered(3 << 20, true);
  Open("cap3.txt", "first\r\n" + line + "\r\nafter\r\n");
  st.capture.CaptureFileName = "cap.txt";
  console.PressKey({13, 28, 0});  // accept the offered name
  view::CaptureOnOff(st);
  ASSERT_TRUE(st.capture.CaptureOn);
  view::CaptureWindow(st);
  view::CaptureOnOff(st);
  // The capture opens with a bar of 80 characters, then takes the 22 window rows. The long one is
  // written whole with its TABs expanded, not cut at 78 columns.
  std::string want = std::string(80, '\xdf') + "\r\nfirst\r\n" + view::ExpandTabs(line, st.cfg.TabSpaces) + "\r\nafter\r\n";
  // Three rows hold text, so 19 empty ones fill up the 22.
  for (int i = 3; i < 22; ++i) want += "\r\n";
  // A plain == inside EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(drive.ReadHostFile("cap.txt") == want);
}

TEST_F(LongRows, AUtf8LineEndsOnScreenWithItsCharacterColumn) {
  // Two-byte characters: 3 MiB of them is over 6 MiB of bytes.
  std::string line;
  // Ten characters take eleven bytes, so a column worked out from bytes would land well past the
  // right one.
  for (int i = 0; line.size() < (6u << 20); ++i) line += i % 10 == 0 ? "\xC3\xA9" : "a";
  line += "\xC3\xA9TAIL";
  Open("u.txt", "first\n" + line + "\nlast\n");
  ASSERT_TRUE(st.view.Utf8);
  Key(kCtrlEnd);
  const int64_t chars = uni::CharCount(line, line.size());
  EXPECT_EQ(st.view.HorizOffset, chars - 78 + 1);
  EXPECT_EQ(Window()[1].substr(73), "\x82TAIL");  // é in page 437
}

TEST_F(LongRows, AUtf8LinesColumnsAreItsCharactersWithMarksAndTabs) {
  // A mark after an ASCII letter joins it; TABs expand by characters.
  std::string line;
  // The tests go in order, so i = 77 gives the marked e and not a TAB. One, two and three byte
  // characters alternate with TABs, which makes bytes, characters and columns all drift apart.
  for (int i = 0; line.size() < (5u << 20); ++i)
    line += i % 7 == 0 ? "e\xCC\x81" : i % 11 == 0 ? "\t" : i % 13 == 0 ? "\xE4\xB8\xAD" : std::to_string(i % 10);
  Open("marks.txt", "caf\xC3\xA9\n" + line + "\nlast\n");
  ASSERT_TRUE(st.view.Utf8);
  const std::string ref = view::ExpandTabsUtf8(line, st.cfg.TabSpaces);
  const int64_t chars = uni::CharCount(ref, ref.size());
  view::ViewState::LongRow* lr = view::LongRowAt(st, 2);
  ASSERT_NE(lr, nullptr);
  EXPECT_EQ(view::LongRowColumns(st, *lr), chars);
  // The columns jump from the end to the start and back to the middle, so a result must not depend
  // on reading forward. With chars - 10 only 11 characters are left, and chars + 5 starts past the
  // end.
  for (int64_t col : {chars - 77, int64_t{1}, chars / 2 + 3, int64_t{(3 << 20) + 1}, chars - 10, chars + 5}) {
    const size_t from = uni::ByteOfChar(ref, col - 1), to = uni::ByteOfChar(ref, col - 1 + 78);
    ASSERT_EQ(view::LongRowText(st, *lr, col, 78), ref.substr(from, to - from)) << col;
  }
}

TEST_F(LongRows, FindLooksThroughTheWholeLineAndOnAfterIt) {
  std::string line = Numbered(5 << 20, false);
  // One across the edge of the first window Find reads, one far in.
  const std::vector<size_t> at{(1u << 20) - 2, 4500000};
  for (size_t a : at) line.replace(a, 6, "needle");
  Open("findfar.txt", "top\r\n" + line + "\r\nfiller\r\nneedle after\r\n");
  st.find.SearchText = "needle";
  // The text is set here without the prompt, so its terms are parsed before Find runs with 9,
  // which goes on to the next match.
  view::ParseSearchTerms(st);
  for (size_t a : at) {
    view::Find(st, 9);
    // HighlightRow is a screen row and text starts on row 2, so Top + HighlightRow - 2 is the
    // number of the line.
    ASSERT_EQ(st.view.Top + st.find.HighlightRow - 2, 2) << a;
    // The window moves just far enough for the match to end at its right edge. For a = 4500000 the
    // match takes columns 4500001 to 4500006 and the window starts at 4499929.
    EXPECT_EQ(st.view.HorizOffset, static_cast<int32_t>(a + 1 + 6 - 78)) << a;
    EXPECT_EQ(Window()[st.find.HighlightRow - 2].substr(72), "needle") << a;
  }
  view::Find(st, 9);
  EXPECT_EQ(view::ViewRow(st, st.view.Top + st.find.HighlightRow - 2), "needle after");
}

TEST_F(LongRows, FindReachesAMatchBeyondTheRowsBytesInALaterBlock) {
  // The block of the long line holds its first 2 MiB only: no term there.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "short " + std::to_string(i) + "\r\n";
  std::string line = Numbered(5 << 20, false);
  // Offset 3000000 lies beyond the 2097152 bytes the block has of this line, so the match must
  // come from reading on in the file.
  line.replace(3000000, 6, "needle");
  Open("findlater.txt", text + line + "\r\nlast\r\n");
  st.find.SearchText = "needle";
  view::ParseSearchTerms(st);
  view::Find(st, 9);
  // The column counts from 1 within its own line; the 2000 short lines before it add nothing.
  EXPECT_EQ(st.find.MatchColumn, 3000001);
  EXPECT_EQ(Window()[st.find.HighlightRow - 2].substr(72), "needle");
}

TEST_F(LongRows, FindBackwardLooksThroughTheWholeLineFromItsEnd) {
  std::string line = Numbered(5 << 20, false);
  // Listed from the far end back, the order a backward search meets them. Only the first call
  // passes true; the second goes on from the match before.
  const std::vector<size_t> at{4500000, 1000};
  for (size_t a : at) line.replace(a, 6, "needle");
  Open("findback.txt", "top\r\n" + line + "\r\nfiller\r\nlast\r\n");
  st.find.SearchText = "needle";
  view::ParseSearchTerms(st);
  for (size_t k = 0; k < at.size(); ++k) {
    view::SearchBackward(st, *view::TermMatcher(st), k == 0);
    EXPECT_EQ(st.find.MatchColumn, static_cast<int32_t>(at[k] + 1)) << at[k];
    // The match may stand anywhere in the window here, so its place comes from HighlightCol, whose
    // first text column is 2.
    EXPECT_EQ(Window()[st.find.HighlightRow - 2].substr(st.find.HighlightCol - 2, 6), "needle") << at[k];
  }
}

TEST_F(LongRows, FindShowsAMatchFarIntoALongUtf8Line) {
  std::string line;
  while (line.size() < (3u << 20)) line += "\xD0\x96xyz ";  // Ж
  // Each group is 6 bytes but 5 characters: 3145728 bytes make 2621440 characters, and the window
  // must start at 2621369. An offset counted in bytes would miss the match.
  const int64_t before = uni::CharCount(line, line.size());
  line += "needle";
  Open("findu.txt", "\xD0\x96 first\n" + line + " tail\nlast\n");
  ASSERT_TRUE(st.view.Utf8);
  st.find.SearchText = "needle";
  view::ParseSearchTerms(st);
  view::Find(st, 9);
  EXPECT_EQ(st.view.HorizOffset, before + 1 + 6 - 78);
  EXPECT_EQ(st.find.HighlightCol, 2 + 72);
  EXPECT_EQ(Window()[1].substr(72), "needle");
}

}  // namespace

TEST_F(LongRows, WordWrapShowsAFiveMegabyteLineToItsEndAndTheNextLine) {
  const std::string line = Numbered(5 << 20, false);
  Open("wrap5.txt", "first\r\n" + line + "\r\nafter\r\n");
  Key(8);  // word wrap on
  ASSERT_EQ(st.view.WordWrap, 1);
  // The rows of the whole line wrapped at 78 columns (it has no blanks).
  const int64_t rows = (static_cast<int64_t>(line.size()) + 77) / 78;
  EXPECT_EQ(st.view.TotalLines, rows + 2);
  auto expected = [&](int64_t bottom) {
    std::vector<std::string> w;
    for (int64_t n = bottom - 21; n <= bottom; ++n)
      w.push_back(ui::PadRight(n == 1 ? "first" : n == rows + 2 ? "after" : line.substr((n - 2) * 78, 78), 78));
    return w;
  };
  // Down a page at a time to the end, then END from the top, then back up.
  for (int step = 0; st.view.BottomLine < st.view.TotalLines; ++step) {
    const int32_t before = st.view.BottomLine;
    Key(kPgDn);
    // Stops the test if a page does not move, as the loop would otherwise never end. The window
    // itself is compared on every 500th page and on the last.
    ASSERT_GT(st.view.BottomLine, before);
    if (step % 500 == 0 || st.view.BottomLine == st.view.TotalLines) {
      ASSERT_EQ(Window(), expected(st.view.BottomLine)) << st.view.BottomLine;
    }
  }
  EXPECT_EQ(Window()[20].substr(0, 35), "764851-764852-764853-764854-7648END");
  Key(kHome);
  Key(kEnd);
  ASSERT_EQ(st.view.BottomLine, st.view.TotalLines);
  EXPECT_EQ(Window(), expected(st.view.TotalLines));
  for (int step = 0; st.view.BottomLine > 22; ++step) {
    const int32_t before = st.view.BottomLine;
    Key(kPgUp);
    ASSERT_LT(st.view.BottomLine, before);
    if (step % 500 == 0 || st.view.BottomLine == 22) {
      ASSERT_EQ(Window(), expected(st.view.BottomLine)) << st.view.BottomLine;
    }
  }
}

TEST_F(LongRows, WordWrapUpIntoATenMegabyteLineHoldsOnlyItsLastPieces) {
  const std::string line = Numbered(10 << 20, false);
  std::string after;
  for (int i = 1; i <= 10; ++i) after += "a" + std::to_string(i) + "\r\n";
  Open("wrap10.txt", "first\r\n" + line + "\r\n" + after);
  Key(8);  // word wrap on
  // Gives 134433 pieces and 134444 lines in all: "first", the pieces, then a1 to a10.
  const int64_t rows = (static_cast<int64_t>(line.size()) + 77) / 78, total = rows + 11;
  ASSERT_EQ(st.view.TotalLines, total);
  auto expected = [&](int64_t bottom) {
    std::vector<std::string> w;
    for (int64_t n = bottom - 21; n <= bottom; ++n)
      w.push_back(ui::PadRight(n == 1 ? "first"
                               : n > rows + 1 ? "a" + std::to_string(n - rows - 1)
                                              : line.substr((n - 2) * 78, 78),
                               78));
    return w;
  };
  // The last window holds the ten short lines and the final 12 pieces, so going up from here
  // enters the long line from below.
  Key(kEnd);
  EXPECT_EQ(Window(), expected(total));
  for (int i = 1; i <= 3; ++i) Key(kUp);
  EXPECT_EQ(Window(), expected(total - 3));
  // Back to the last line, so that page i ends exactly at total - i * 22.
  Key(kEnd);
  for (int i = 1; i <= 40; ++i) {
    Key(kPgUp);
    ASSERT_EQ(st.view.BottomLine, total - i * 22);
    ASSERT_EQ(Window(), expected(st.view.BottomLine)) << i;
    // Paging up must not load the whole long line: the block stays smaller than it on every page.
    ASSERT_LT(st.view.Block.size(), line.size()) << i;
  }
  Key(kHome);
  EXPECT_EQ(Window(), expected(22));
}
