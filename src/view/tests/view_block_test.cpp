// The block moves against a reference splitter: every window shown while scrolling
// through random multi-block files must be the lines a reader expects there.
#include <random>

#include "view/find.h"
#include "view/line_count_job.h"

#include "view/tests/view_fixture.h"

namespace {

using ViewBlocks = ViewTest;

// `want` is a model of BottomLine, moved by the rule of each key and held between 22 and the
// total. After each key both the number and the 22 drawn rows are compared with it, so a block
// that was read from the wrong place shows up even when BottomLine itself is right.
TEST_F(ViewBlocks, EveryStepShowsTheExpectedLinesInRandomFiles) {
  struct Kind {
    const char* eol;
    // The byte ReferenceLines splits at. For CRLF files it is the CR, since the splitter takes an
    // LF after a CR along with it.
    char splitAt;
    bool binary;
  } kinds[] = {{"\r\n", '\r', false}, {"\r", '\r', false}, {"\n", '\n', false}, {"\r\n", '\r', true}};
  // A fixed seed, so that a failing file and step come back on the next run.
  std::mt19937 rng(1234);
  int files = 0;
  for (const Kind& k : kinds) {
    for (int round = 0; round < 3; ++round, ++files) {
      const std::string text = RandomText(rng, 300 + static_cast<int>(rng() % 700), k.eol, k.binary);
      const std::vector<std::string> lines = ReferenceLines(text, k.splitAt);
      Open("f" + std::to_string(files) + ".txt", text);
      const int64_t total = static_cast<int64_t>(lines.size());
      ASSERT_EQ(st.view.TotalLines, total);
      // The file as a whole must not fit in one block, or the block would have no reason to move
      // and the walk would prove little.
      ASSERT_FALSE(st.view.SingleBlock);
      SCOPED_TRACE("file " + std::to_string(files));
      // Down to the last line one at a time, then back up, then a random walk.
      std::vector<int> steps(static_cast<size_t>(total), kDown);
      steps.insert(steps.end(), static_cast<size_t>(total), kUp);
      const int walk[] = {kDown, kUp, kPgDn, kPgUp, kHome, kEnd, kPgDn, kPgDn, kDown};
      for (int i = 0; i < 400; ++i) steps.push_back(walk[rng() % 9]);
      // The window has 22 rows, so a bottom line of `want` means that lines want - 21 to `want`
      // are shown.
      int64_t want = 22;
      for (size_t i = 0; i < steps.size(); ++i) {
        const int c = steps[i];
        // Taken before the key, so that the failure message can tell where the block stood before
        // the move.
        const int32_t prevTop = st.view.Top;
        const int64_t prevOffset = st.view.BlockOffset;
        Key(c);
        if (c == kDown) want = std::min(want + 1, total);
        // A page stops at the last line. With 500 lines and the bottom at 490, PgDn gives 500, not
        // 512, and the new window shares 12 rows with the one before.
        if (c == kPgDn) want = std::min(want + 22, total);
        if (c == kUp) want = std::max<int64_t>(want - 1, 22);
        if (c == kPgUp) want = std::max<int64_t>(want - 22, 22);
        if (c == kHome) want = 22;
        if (c == kEnd) want = total;
        ASSERT_EQ(st.view.BottomLine, want) << "step " << i;
        ASSERT_EQ(Window(), Expected(lines, want)) << "step " << i << " command " << c << " top " << st.view.Top
            << " n " << st.view.LinesInBlock << " offset " << st.view.BlockOffset << " size " << st.view.FileSize << " prev " << steps[i - 1] << " prevTop " << prevTop << " prevOffset " << prevOffset;
      }
      view::CloseViewFile(st);
    }
  }
}

TEST_F(ViewBlocks, AFileOf60000LinesReachesItsLastLineAndComesBackThroughTheSameWindows) {
  std::string text;
  for (int i = 1; i <= 60000; ++i) text += "line " + std::to_string(i) + "\r\n";
  Open("big.txt", text);
  EXPECT_EQ(st.view.TotalLines, 60000);
  // The window is checked wherever the block just moved, and now and then between.
  auto check = [&](int i) {
    if (st.view.Top > 2 && st.view.Top < st.view.LinesInBlock - 22 && i % 101 != 0) return;
    const std::vector<std::string> w = Window();
    // ASSERT leaves the lambda here, not the test, so after a bad window the walk goes on and
    // later ones are reported too.
    ASSERT_EQ(w.front(), ui::PadRight("line " + std::to_string(st.view.BottomLine - 21), 78)) << st.view.BottomLine;
    ASSERT_EQ(w.back(), ui::PadRight("line " + std::to_string(st.view.BottomLine), 78));
  };
  for (int i = 0; i < 60000 - 22; ++i) {
    Key(kDown);
    check(i);
  }
  std::vector<std::string> rows = Window();
  EXPECT_EQ(rows.back(), ui::PadRight("line 60000", 78));
  EXPECT_EQ(rows.front(), ui::PadRight("line 59979", 78));
  // One more Down at the last line must leave the screen as it is.
  Key(kDown);
  EXPECT_EQ(Window(), rows);
  for (int i = 0; i < 60000 - 22; ++i) {
    Key(kUp);
    check(i);
  }
  EXPECT_EQ(st.view.BottomLine, 22);
  EXPECT_EQ(Window().front(), ui::PadRight("line 1", 78));
}

TEST_F(ViewBlocks, WordWrapRowsFollowEachOtherAcrossBlocks) {
  std::mt19937 rng(77);
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 900; ++i) {
    std::string line;
    // Zero words make an empty line, which still takes a row of its own. The longest line
    // possible, 39 words of 12 letters, has 507 bytes.
    const int words = static_cast<int>(rng() % 40);
    for (int w = 0; w < words; ++w) line += std::string(1 + rng() % 12, static_cast<char>('a' + rng() % 26)) + " ";
    lines.push_back(line);
    text += line + "\r\n";
  }
  // Set before Open, because opening counts the lines, and with wrapping on TotalLines counts
  // rows.
  st.view.WordWrap = 1;
  Open("wrap.txt", text);
  // The rows a reader expects: each line broken after its last blank within 78 columns.
  std::vector<std::string> want;
  for (std::string line : lines) {
    while (line.size() > 78) {
      const size_t b = line.find_last_of(' ', 77);
      // The blank stays at the end of its row. With blanks at index 74 and 80, the last one not
      // past 77 is 74, so 75 characters are kept and the next row starts at index 75. The cut at
      // 78 is for a stretch without blanks, which words of at most 12 letters do not produce here.
      const size_t keep = b == std::string::npos ? 78 : b + 1;
      want.push_back(line.substr(0, keep));
      line = line.substr(keep);
    }
    // The loop takes at most 78 characters from a line of more than 78, so something is left and a
    // broken line is not followed by an empty row.
    want.push_back(line);
  }
  size_t shown = 0;  // index in `want` of the window's first row
  std::vector<std::string> w = Window();
  for (int i = 0; i < 22; ++i) ASSERT_EQ(w[i], ui::PadRight(want[i], 78));
  // The count of rows is an estimate (it cuts lines anywhere, the window at blanks),
  // so the walk stops short of the end, where the view jumps to the last block.
  while (st.view.BottomLine + 1 < st.view.TotalLines && shown + 22 < want.size()) {
    Key(kDown);
    // `shown` has to move with each Down, as want[shown + i] is the row expected next. The loop
    // condition keeps the highest index used, shown + 21 after this step, inside `want`.
    ++shown;
    w = Window();
    for (int i = 0; i < 22; ++i) ASSERT_EQ(w[i], ui::PadRight(want[shown + i], 78)) << "row " << shown;
  }
  // Without this, a view that met its estimated end at once would skip the loop and still pass.
  EXPECT_GT(shown, 500u);
  // Going back up shows the same rows again.
  while (st.view.BottomLine > 22 && shown > 0) {
    Key(kUp);
    --shown;
    w = Window();
    ASSERT_EQ(w.back(), ui::PadRight(want[shown + 21], 78)) << "row " << shown;
  }
}

TEST_F(ViewBlocks, LinesLongerThanABlockNeitherHangNorLeaveTheFile) {
  struct Case {
    std::string text;
  } cases[] = {
      {std::string(50000, 'a')},
      {std::string(20000, 'b') + "\r\n" + std::string(30000, 'c') + "\r\nend\r\n"},
      {std::string(9000, '\r')},
      {std::string(30000, '\0') + "\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Open("long" + std::to_string(n++) + ".txt", c.text);
    // One PgDn and two Downs advance 24 lines, so the 9000 bare CRs need 1123 of the 2000 keys.
    // The limit turns a view that has stopped moving into a failure at the next check instead of
    // an endless loop.
    for (int i = 0; i < 2000 && st.view.BottomLine < st.view.TotalLines; ++i) Key(i % 3 ? kDown : kPgDn);
    EXPECT_EQ(st.view.BottomLine, st.view.TotalLines);
    // The rows are dropped: the call is there to draw at this position, where a line may be longer
    // than the block.
    Window();
    for (int i = 0; i < 2000 && st.view.BottomLine > 22; ++i) Key(i % 3 ? kUp : kPgUp);
    Key(kHome);
    Key(kEnd);
    Window();
    // BlockOffset counts the bytes of the file from 1, so FileSize is the offset of the last byte.
    EXPECT_GE(st.view.BlockOffset, 1);
    EXPECT_LE(st.view.BlockOffset, st.view.FileSize);
    view::CloseViewFile(st);
  }
}

// Lines longer than the block count, scroll and show as one line each, wherever
// the window meets them, going down, up, HOME and END.
TEST_F(ViewBlocks, LinesLongerThanTheBlockShowWholeInEveryWindow) {
  // Numbered words such as "q0 q1 q2 ", cut to n bytes. The parts of the line differ from its
  // start, so a row drawn from the middle of a long line cannot pass for its beginning.
  auto line = [](int n, char c) {
    std::string s;
    for (int i = 0; s.size() < static_cast<size_t>(n); ++i) s += std::string(1, c) + std::to_string(i) + " ";
    return s.substr(0, static_cast<size_t>(n));
  };
  auto shortLines = [](int from, int count) {
    std::vector<std::string> v;
    for (int i = from; i < from + count; ++i) v.push_back("line " + std::to_string(i));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* eol;
  };
  std::vector<Case> cases;
  {
    std::vector<std::string> seven = shortLines(1, 3);
    seven.push_back(line(20000, 'q'));
    for (const std::string& l : shortLines(5, 3)) seven.push_back(l);
    cases.push_back({"fourth of seven", seven, "\r\n"});
  }
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::vector<std::string> v = shortLines(1, 30);
    v.push_back(line(10000, 'a'));
    for (const std::string& l : shortLines(31, 40)) v.push_back(l);
    v.push_back(line(70000, 'b'));
    v.push_back(line(9000, 'c'));
    for (const std::string& l : shortLines(71, 300)) v.push_back(l);
    v.push_back(line(8193, 'd'));
    cases.push_back({eol, v, eol});
  }
  {
    std::vector<std::string> v{line(30000, 'f')};
    for (const std::string& l : shortLines(2, 60)) v.push_back(l);
    v.push_back(line(12000, 'g'));
    cases.push_back({"first and last", v, "\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const std::string& l : c.lines) text += l + c.eol;
    Open("longl.txt", text);
    const int64_t total = static_cast<int64_t>(c.lines.size());
    ASSERT_EQ(st.view.TotalLines, total);
    int64_t want = std::min<int64_t>(22, total);
    ASSERT_EQ(Window(), Expected(c.lines, std::max<int64_t>(want, 22)));
    std::vector<int> steps(static_cast<size_t>(total), kDown);
    steps.insert(steps.end(), static_cast<size_t>(total), kUp);
    const int walk[] = {kEnd, kUp, kPgUp, kPgUp, kDown, kHome, kPgDn, kPgDn, kPgDn, kUp, kEnd, kPgUp, kDown};
    steps.insert(steps.end(), std::begin(walk), std::end(walk));
    for (size_t i = 0; i < steps.size(); ++i) {
      const int k = steps[i];
      Key(k);
      // In the file of seven lines this equals the total, so `want` stays 7 whatever the key.
      const int64_t low = std::min<int64_t>(22, total);
      if (k == kDown) want = std::min(want + 1, total);
      if (k == kPgDn) want = std::min(want + 22, total);
      if (k == kUp) want = std::max(want - 1, low);
      if (k == kPgUp) want = std::max(want - 22, low);
      if (k == kHome) want = low;
      if (k == kEnd) want = total;
      ASSERT_EQ(st.view.BottomLine, want) << "step " << i;
      ASSERT_EQ(Window(), Expected(c.lines, std::max<int64_t>(want, 22))) << "step " << i << " command " << k;
    }
    view::CloseViewFile(st);
  }
}

TEST_F(ViewBlocks, TheEndOfAMegabyteLineComesIntoView) {
  const std::string big = std::string(1 << 20, 'm') + "TAIL";
  Open("mega.txt", "first\n" + big + "\nafter\n");
  EXPECT_EQ(st.view.EolChar, 10);
  EXPECT_EQ(st.view.TotalLines, 3);
  Key(-117);  // CTRL+END
  // HorizOffset is the column at the left edge, counted from 1. The line has 1048576 + 4 = 1048580
  // characters, so its last 78 start at column 1048503.
  EXPECT_EQ(st.view.HorizOffset, static_cast<int32_t>(big.size()) - 78 + 1);
  EXPECT_EQ(Window()[1], big.substr(big.size() - 78));
  // RIGHT goes on past it; the other rows are blank there.
  Key(-77);
  EXPECT_EQ(Window()[1], ui::PadRight(big.substr(big.size() - 77), 78));
}

TEST_F(ViewBlocks, AnLfFileWhoseFirstLineOutgrowsTheBlockEndsItsLinesWithLf) {
  // The file has no CR, and its first LF comes after 9000 bytes. Taking CR for the line end would
  // make it one line, and END would get no row of its own.
  Open("a.txt", std::string(9000, 'x') + "\nEND\n");
  EXPECT_EQ(st.view.EolChar, 10);
  EXPECT_EQ(st.view.TotalLines, 2);
  EXPECT_EQ(Window()[1], ui::PadRight("END", 78));
}

TEST_F(ViewBlocks, WordWrapRowsOfALongLineFollowEachOther) {
  // Words of 9 letters and a blank: each row holds 7 of them (70 columns).
  std::string longLine;
  for (int i = 0; i < 2500; ++i) longLine += "w" + std::to_string(10000000 + i) + " ";
  std::vector<std::string> want{"top"};
  // Seven words fill 70 columns and the eighth would end at column 79, one too many.
  for (size_t at = 0; at < longLine.size(); at += 70) want.push_back(longLine.substr(at, 70));
  for (int i = 0; i < 40; ++i) want.push_back("after " + std::to_string(i));
  std::string text = "top\r\n" + longLine + "\r\n";
  for (int i = 0; i < 40; ++i) text += "after " + std::to_string(i) + "\r\n";
  st.view.WordWrap = 1;
  Open("wrapl.txt", text);
  // The count cuts the long line every 78 bytes: its 25000 bytes count as 321 rows, but take 358
  // at 70 columns. That makes 362 against 399 real rows, so the loop below ends on TotalLines
  // before it runs out of `want`.
  EXPECT_EQ(st.view.TotalLines, static_cast<int32_t>(1 + (longLine.size() + 77) / 78 + 40));
  size_t shown = 0;
  for (; shown + 22 < want.size() && st.view.BottomLine + 1 < st.view.TotalLines; ++shown) {
    const std::vector<std::string> w = Window();
    for (int i = 0; i < 22; ++i) ASSERT_EQ(w[i], ui::PadRight(want[shown + i], 78)) << "row " << shown;
    Key(kDown);
  }
  EXPECT_GT(shown, 300u);
  for (; shown > 0 && st.view.BottomLine > 22; --shown) {
    Key(kUp);
    // `shown` is lowered after the body, so the window's first row is already shown - 1 here.
    ASSERT_EQ(Window().back(), ui::PadRight(want[shown - 1 + 21], 78)) << "row " << shown;
  }
}

TEST_F(ViewBlocks, FindReachesTextInsideALongLineAndAfterIt) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += "short\r\n";
  text += std::string(15000, '.') + "needle" + std::string(40000, '.') + "\r\n";
  for (int i = 0; i < 50; ++i) text += "filler " + std::to_string(i) + "\r\n";
  text += "needle after\r\n";
  Open("findl.txt", text);
  st.find.SearchText = "needle";
  view::ParseSearchTerms(st);
  view::Find(st, 9);
  // The window starts at screen row 2, so a highlight on row 7 belongs to line Top + 5 of the
  // block.
  EXPECT_EQ(view::ViewRow(st, st.view.Top + st.find.HighlightRow - 2).substr(15000, 6), "needle");
  // The match covers columns 15001 to 15006. A window of 78 columns that starts at 14929 ends with
  // it.
  EXPECT_EQ(st.view.HorizOffset, 15000 + 6 - 78 + 1);
  // The search goes on from the match just found. The long line holds no second one, so the last
  // line is next.
  view::Find(st, 9);
  EXPECT_EQ(view::ViewRow(st, st.view.Top + st.find.HighlightRow - 2), "needle after");
}

// A large file is counted beside the input wait: its first screen comes before the
// count, and every screen after is the one a count taken first gives.
TEST_F(ViewBlocks, AMatchFarIntoALongUtf8LineComesIntoViewAtOnce) {
  // 300,000 characters before the match: a walk from column 1 would take hours.
  const std::string line = "caf\xC3\xA9 " + std::string(300000, 'a') + " \xE4\xB8\xAD needle";
  Open("longu.txt", "first\n" + line + "\nlast\n");
  ASSERT_TRUE(st.view.Utf8);
  st.find.SearchText = "needle";
  view::ParseSearchTerms(st);
  view::Find(st, 9);
  // Counted in screen columns, where the wide character takes two: 5 + 300000 + 1 + 2 + 1 = 300009
  // columns come before the match, which starts at 300010.
  const int32_t needleAt = 5 + 1 + 300000 + 3 + 1;  // its first character
  EXPECT_EQ(st.view.HorizOffset, needleAt + 6 - 78);
  // Index 72 in the row is screen column 74, because the window starts at column 2.
  EXPECT_EQ(st.find.HighlightCol, 2 + 72);
  EXPECT_EQ(Window()[1].substr(72), "needle");
}

TEST_F(ViewBlocks, ALargeFileCountedBesideTheWaitShowsTheSameScreens) {
  std::string text;
  for (int i = 1; text.size() <= static_cast<size_t>(view::kBackgroundCountBytes); ++i)
    text += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::string> lines = ReferenceLines(text, '\r');
  const int64_t total = static_cast<int64_t>(lines.size());
  Open("large.txt", text);
  // TotalLines is not tested yet, as the count may still be running; the first screen has to be
  // right without it.
  EXPECT_EQ(Window(), Expected(lines, 22));
  const int walk[] = {kPgDn, kDown, kPgDn, kUp, kEnd, kPgUp, kUp, kHome, kPgDn};
  int64_t want = 22;
  for (int k : walk) {
    Key(k);
    if (k == kDown) want = std::min(want + 1, total);
    if (k == kPgDn) want = std::min(want + 22, total);
    if (k == kUp) want = std::max<int64_t>(want - 1, 22);
    if (k == kPgUp) want = std::max<int64_t>(want - 22, 22);
    if (k == kHome) want = 22;
    if (k == kEnd) want = total;
    ASSERT_EQ(st.view.BottomLine, want) << k;
    ASSERT_EQ(Window(), Expected(lines, want)) << k;
  }
  EXPECT_FALSE(view::LineCountPending(st));
  EXPECT_EQ(st.view.TotalLines, total);
}

TEST_F(ViewBlocks, ALargeFileOfFewerLinesThanTheWindowShowsThemAsACountFirstWould) {
  const std::string text = std::string(9 << 20, 'a') + "\r\n" + std::string(9 << 20, 'b') + "\r\nend\r\n";
  Open("few.txt", text);
  EXPECT_EQ(st.view.TotalLines, 3);
  // The bottom is the third line, not 22, although the size of the file alone suggests a full
  // window.
  EXPECT_EQ(st.view.BottomLine, 3);
  EXPECT_EQ(Window()[2], ui::PadRight("end", 78));
}

TEST_F(ViewBlocks, RandomCommandsOnAwkwardFilesStayInsideTheFile) {
  std::mt19937 rng(99);
  // Messages wait for ESC: give one whenever the script runs dry.
  console.onScriptEnd = [](con::VirtualConsole& c) {
    c.PressKey(con::KeyForChar(27));
    return true;
  };
  const char pieces[][8] = {"\r", "\n", "\r\n", "\t", " ", "ab", "\x82", "cat"};
  const int commands[] = {kDown, kUp, kPgDn, kPgUp, kHome, kEnd, -117, -116, 8, 9};
  for (int f = 0; f < 10; ++f) {
    std::string text;
    const size_t size = 2000 + rng() % 60000;
    while (text.size() < size) {
      // Now and then a run of up to 19999 equal letters, which can outgrow a block.
      if (rng() % 50 == 0) text.append(rng() % 20000, static_cast<char>('a' + rng() % 3));
      else if (rng() % 40 == 0) text.append(std::string(1 + rng() % 300, '\0'));
      else text += pieces[rng() % 8];
    }
    Open("awk" + std::to_string(f) + ".txt", text);
    st.find.SearchText = f % 2 ? "cat, <<ab>>" : "ab cat";
    view::ParseSearchTerms(st);
    // These files mix CR, LF and CRLF, so no reference lines are compared. What is checked after
    // each command is that the file is still open and the block lies inside it.
    for (int i = 0; i < 150; ++i) {
      const int c = commands[rng() % 10];
      if (c == 9) view::Find(st, 9);
      else Key(c);
      ASSERT_EQ(st.file.HaveFile, 1);
      ASSERT_GE(st.view.BlockOffset, 1) << f << " " << i;
      ASSERT_LE(st.view.BlockOffset, std::max<int64_t>(st.view.FileSize, 1)) << f << " " << i;
      ASSERT_LE(st.view.BlockBytes, st.view.BlockFileBytes);
      // BlockOffset - 1 is the number of bytes before the block, so the sum is where the block
      // ends in the file.
      ASSERT_LE(st.view.BlockOffset - 1 + st.view.BlockFileBytes, st.view.FileSize);
      Window();
    }
    view::CloseViewFile(st);
  }
}

}  // namespace
