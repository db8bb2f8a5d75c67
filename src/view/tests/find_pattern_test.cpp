// The searches beside Find, as keys of the main loop: a regular expression forward
// and backward (ALT+R, ALT+E), Find's terms backward (ALT+V), again backward
// (ALT+N), TAB repeating a pattern, and go to a line or a percentage (ALT+G,
// ALT+P), at 80x25 and on a larger screen.
#include "app/main_loop.h"
#include "view/find.h"
#include "view/view_start.h"
#include "view/tests/view_fixture.h"

namespace {

// ALT and a letter, by the letter's scan code.
con::Key Alt(uint8_t scan) { return {0, scan, con::kAlt}; }
const con::Key kClearField = Alt(46);  // ALT+C in a prompt
const con::Key kAltR = Alt(19), kAltE = Alt(18), kAltV = Alt(47), kAltN = Alt(49), kAltG = Alt(34), kAltP = Alt(25);

class FindMore : public ViewTest {
 protected:
  // One key (and what it asks for, typed into the emptied field, ENTER ending it)
  // through the main loop, then a pass that draws the window with the highlight.
  void Command(con::Key key, const std::string& typed = "", bool prompt = true) {
    console.PressKey(key);
    if (prompt) console.PressKey(kClearField).TypeUtf8(typed).PressKey(con::KeyForChar(13));
    ASSERT_TRUE(app::MainLoopPass(st));
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  // The same when the command ends on " Match Not Found" or another message: the
  // message is read and put away with ESC.
  std::string CommandToMessage(con::Key key, const std::string& typed, bool prompt = true) {
    std::string message;
    console.PressKey(key);
    if (prompt) console.PressKey(kClearField).TypeUtf8(typed).PressKey(con::KeyForChar(13));
    console.onScriptEnd = [&](con::VirtualConsole& c) {
      if (!message.empty()) return false;
      message = c.TextAt(ui::BarRow(), 1, 40);
      c.PressKey(con::KeyForChar(27));
      return true;
    };
    app::MainLoopPass(st);
    console.onScriptEnd = nullptr;
    return message;
  }
  bool Lit(int row, int col, int len) {
    for (int c = col; c < col + len; ++c)
      if (console.AttrAt(row, c) != st.cfg.HMBarColor) return false;
    return console.AttrAt(row, col - 1) != st.cfg.HMBarColor && console.AttrAt(row, col + len) != st.cfg.HMBarColor;
  }
  std::string TopRow() { return view::ViewRow(st, st.view.Top); }
};

std::string Numbered(int lines, const std::vector<std::pair<int, std::string>>& special, const char* eol = "\r\n") {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "filler line " + std::to_string(i);
    for (const auto& [n, s] : special)
      if (n == i) line = s;
    text += line + eol;
  }
  return text;
}

TEST_F(FindMore, PatternForwardThenTabThenBackward) {
  Open("log.txt", Numbered(9000, {{3000, "x error 404 and ERROR 500"}, {8000, "an errno 12 line"}}));
  ASSERT_FALSE(st.view.SingleBlock);
  Command(kAltR, "err(or|no) [0-9]+");
  EXPECT_EQ(TopRow(), "x error 404 and ERROR 500");
  EXPECT_EQ(st.view.BottomLine, 3000 + 21);
  EXPECT_TRUE(Lit(2, 4, 9));
  Command(con::KeyForChar(9), "", false);  // TAB: the next one on the row
  EXPECT_TRUE(Lit(2, 18, 9));
  Command(con::KeyForChar(9), "", false);  // blocks further on
  EXPECT_EQ(TopRow(), "an errno 12 line");
  EXPECT_TRUE(Lit(2, 5, 8));
  Command(kAltN, "", false);  // back to the last one before it
  EXPECT_EQ(TopRow(), "x error 404 and ERROR 500");
  EXPECT_TRUE(Lit(2, 18, 9));
  Command(kAltN, "", false);
  EXPECT_TRUE(Lit(2, 4, 9));
  EXPECT_EQ(CommandToMessage(kAltN, "", false), " Match Not Found" + std::string(24, ' '));
  EXPECT_EQ(TopRow(), "x error 404 and ERROR 500");  // the view stays
  EXPECT_EQ(st.view.BottomLine, 3000 + 21);
}

TEST_F(FindMore, InvalidPatternsAreRefusedWithTheirReason) {
  Open("small.txt", Numbered(50, {}));
  for (const char* bad : {"(ab", "[x", "a{3,1}", "(a)\\1"}) {
    const std::string shown = CommandToMessage(kAltR, bad);
    EXPECT_EQ(shown.substr(0, 18), " Invalid Pattern: ") << bad;
    EXPECT_GT(shown.find_last_not_of(' '), 18u) << bad;  // and why
    EXPECT_EQ(st.view.Top, 1);
  }
  // ESC at the prompt leaves everything as it was.
  console.PressKey(kAltR).Type("abc").PressKey(con::KeyForChar(27));
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.view.Top, 1);
}

TEST_F(FindMore, PatternsInUtf8TextFoldAndCountCharacters) {
  Open("u.txt", Numbered(3000, {{1, "\xE6\x97\xA5 first"}, {2000, "\xE6\x97\xA5 CAF\xC3\x89 cr\xC3\xA8me"}}, "\n"));
  ASSERT_TRUE(st.view.Utf8);
  Command(kAltR, "caf\xC3\xA9 cr.me");  // café cr.me
  EXPECT_EQ(st.view.BottomLine, 2000 + 21);
  EXPECT_TRUE(Lit(2, 5, 10));  // after the wide character
  Command(kAltE, "^\xE6\x97\xA5 f");  // ^日 f backward from there
  EXPECT_EQ(st.view.Top, 1);
  EXPECT_TRUE(Lit(2, 2, 4));
}

TEST_F(FindMore, TermsBackwardFromTheEndThroughTheBlocks) {
  Open("t.txt", Numbered(12000, {{100, "a needle here"}, {6000, "Needle, needle"}, {11990, "needle near the end"}}));
  Key(kEnd);
  // From the line above the window's top: the one the last window shows is passed.
  Command(kAltV, "needle");
  EXPECT_EQ(TopRow(), "Needle, needle");
  EXPECT_EQ(st.view.BottomLine, 6000 + 21);
  EXPECT_TRUE(Lit(2, 10, 6));
  Command(kAltN, "", false);
  EXPECT_TRUE(Lit(2, 2, 6));
  Command(kAltN, "", false);
  EXPECT_EQ(TopRow(), "a needle here");
  EXPECT_EQ(Window(), Expected(ReferenceLines(Numbered(12000, {{100, "a needle here"}, {6000, "Needle, needle"},
                                                            {11990, "needle near the end"}}), '\r'), 100 + 21));
  // Forward again from there: the next one after it, then the last, lower in the
  // last window.
  Command(con::KeyForChar(9), "", false);
  EXPECT_EQ(TopRow(), "Needle, needle");
  Command(con::KeyForChar(9), "", false);
  Command(con::KeyForChar(9), "", false);
  EXPECT_EQ(st.view.BottomLine, 12000);
  EXPECT_TRUE(Lit(2 + 22 - 11, 2, 6));
}

// The command line's +?PATTERN and +/PATTERN: the last (first) match, wherever it is
// above the last window.
TEST_F(FindMore, StartAtTheLastOrFirstMatch) {
  struct Case {
    int lines, match;
    bool backward;
  } cases[] = {
      {200, 135, true},      // one block, above the last window
      {12000, 11900, true},  // in the last block, above its window
      {12000, 11990, true},  // in the last window
      {12000, 6000, true},   // in an earlier block
      {200, 135, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + (c.backward ? " +?" : " +/") + std::to_string(c.match));
    Open("s.txt", Numbered(c.lines, {{c.match, "a needle"}}, "\n"));
    view::StartView start;
    start.pattern = "ne+dle";
    start.patternBackward = c.backward;
    view::ApplyStartView(st, start);
    const int64_t top = std::min(c.match, c.lines - 21);
    EXPECT_EQ(view::ViewRow(st, st.view.Top), top == c.match ? "a needle" : "filler line " + std::to_string(top));
    EXPECT_EQ(st.find.SearchLine - st.view.Top, c.match - top);
  }
}

TEST_F(FindMore, GoToALineOrAPercentage) {
  const std::string text = Numbered(20000, {});
  Open("g.txt", text);
  const std::vector<std::string> lines = ReferenceLines(text, '\r');
  Command(kAltG, "12345");
  EXPECT_EQ(Window(), Expected(lines, 12345 + 21));
  Command(kAltG, "40");  // back up, inside the file's first block
  EXPECT_EQ(Window(), Expected(lines, 40 + 21));
  Command(kAltG, "999999");  // past the end: the last window
  EXPECT_EQ(st.view.BottomLine, 20000);
  EXPECT_EQ(Window(), Expected(lines, 20000));
  Command(kAltP, "50");
  EXPECT_EQ(st.view.BottomLine, 10000);
  EXPECT_EQ(Window(), Expected(lines, 10000));
  EXPECT_TRUE(ScreenText(console, 25, 76, "50%"));
  Command(kAltP, "0");
  EXPECT_EQ(Window(), Expected(lines, 22));
}

// The same commands on a screen of 40 rows and 120 columns: the window's 37 rows.
TEST_F(FindMore, OnALargerScreen) {
  console.Screen().Resize(40, 120);
  Open("big.txt", Numbered(9000, {{4000, "the TARGET line"}, {8980, "target two"}, {8990, "target at the end"}}));
  ASSERT_EQ(view::ViewRows(), 37);
  Command(kAltR, "tar.et");
  EXPECT_EQ(st.view.BottomLine, 4000 + 36);
  EXPECT_TRUE(Lit(2, 6, 6));
  EXPECT_EQ(CommandToMessage(kAltN, "", false).substr(0, 16), " Match Not Found");
  Command(kAltG, "8999");
  EXPECT_EQ(st.view.BottomLine, 9000);
  Command(kAltV, "target");  // passes the one the last window shows
  EXPECT_EQ(st.view.BottomLine, 4000 + 36);
  EXPECT_TRUE(Lit(2, 6, 6));
  Command(con::KeyForChar(9), "", false);
  EXPECT_EQ(st.view.BottomLine, 9000);
  EXPECT_TRUE(Lit(18, 2, 6));  // line 8980 of the last window, 8964 to 9000
  Command(con::KeyForChar(9), "", false);
  EXPECT_TRUE(Lit(28, 2, 6));
  EXPECT_TRUE(ScreenText(console, 28, 2, "target at the end"));
  Command(kAltN, "", false);  // back up inside the last window
  EXPECT_EQ(st.view.BottomLine, 9000);
  EXPECT_TRUE(Lit(18, 2, 6));
}

}  // namespace

namespace {

// Word wrap: a long line's rows; the backward search shows the row the match is on.
TEST_F(FindMore, BackwardInWordWrapFindsTheRowOfTheMatch) {
  std::string text;
  for (int i = 1; i <= 2000; ++i) {
    if (i == 700) text += std::string(100, 'a') + " the marker is on the second row\r\n";
    else text += "filler line " + std::to_string(i) + "\r\n";
  }
  Open("w.txt", text);
  Key(8);  // BACKSPACE: word wrap on
  ASSERT_EQ(st.view.WordWrap, 1);
  Command(kAltG, "1500");
  Command(kAltV, "marker");
  EXPECT_EQ(TopRow(), std::string(22, 'a') + " the marker is on the second row");
  EXPECT_TRUE(Lit(2, 29, 6));
  EXPECT_EQ(view::ViewRow(st, st.view.Top - 1), std::string(78, 'a'));
  EXPECT_EQ(st.view.BottomLine, 701 + 21);  // the row's number: 699 rows above its line
}

}  // namespace

namespace {

// UTF-8 terms backward: the matches of one row from its last, by characters.
TEST_F(FindMore, Utf8TermsBackwardAlongARow) {
  Open("e.txt", Numbered(300, {{1, "\xE6\x97\xA5 first"}, {200, "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9!"}}, "\n"));
  ASSERT_TRUE(st.view.Utf8);
  Key(kEnd);
  Command(kAltV, "\xC3\x89T\xC3\x89");  // ÉTÉ
  EXPECT_EQ(st.view.BottomLine, 200 + 21);
  EXPECT_TRUE(Lit(2, 10, 3));
  Command(kAltN, "", false);
  EXPECT_TRUE(Lit(2, 6, 3));
  Command(kAltN, "", false);
  EXPECT_TRUE(Lit(2, 2, 3));
}

}  // namespace
