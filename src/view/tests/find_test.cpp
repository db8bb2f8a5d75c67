// Find: term parsing, row matching, the search through blocks and records, Find
// next, the prompt's ESC, ESC during a search, and " Match Not Found".
#include "view/find.h"

#include "app/main_loop.h"
#include "view/tests/view_fixture.h"

namespace {

class FindTest : public ViewTest {
 protected:
  // Runs Find with a typed text (ENTER), or Find next when text is empty.
  void Search(const std::string& text, int command = 6) {
    // The keys are queued before Find runs, because Find reads them while it runs. With an empty
    // text nothing is queued, so Find next must have a kept search text to go on with.
    if (!text.empty()) console.Type(text).PressKey(con::KeyForChar(13));
    view::Find(st, command);
  }
  // Draws the window as the main loop does (highlight included).
  void Pass() {
    // The key is queued so that the pass has one to read.
    console.Type("x");
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  // True only for a highlight of exactly len cells: the cells on either side must have another
  // colour, so one that is too long fails as well. It reads col - 1, so col must be at least 2,
  // the first column inside the frame.
  bool Lit(int row, int col, int len) {
    for (int c = col; c < col + len; ++c)
      if (console.AttrAt(row, c) != st.cfg.HMBarColor) return false;
    return console.AttrAt(row, col - 1) != st.cfg.HMBarColor && console.AttrAt(row, col + len) != st.cfg.HMBarColor;
  }
};

// Blanks are trimmed only around terms that a comma parts: " a b " stays " A B ", while " x ,
// <<y>> ,zé" gives X, Y and Zé. A comma with nothing before it belongs to the term, and "<<>>"
// yields one empty term, not none.
TEST_F(FindTest, TermsFromTheSearchText) {
  struct Case {
    std::string text;
    std::vector<std::string> terms;
    std::vector<bool> whole;
  } cases[] = {
      {"abc", {"ABC"}, {false}},
      {"cat, dog", {"CAT", "DOG"}, {false, false}},
      {" a b ", {" A B "}, {false}},
      {",abc", {",ABC"}, {false}},
      {"<<,>>", {","}, {true}},
      {"<<,a>>", {",A"}, {true}},
      {"<<abc>>", {"ABC"}, {true}},
      {" x , <<y>> ,zé", {"X", "Y", "Zé"}, {false, true, false}},
      {"<<>>", {""}, {true}},
  };
  for (const Case& c : cases) {
    st.find.SearchText = c.text;
    view::ParseSearchTerms(st);
    EXPECT_EQ(st.find.Terms, c.terms) << c.text;
    EXPECT_EQ(st.find.WholeWord, c.whole) << c.text;
    EXPECT_EQ(st.find.TermCount, static_cast<int>(c.terms.size()));
    // SearchTextUtf8 is not set in this test, so a length is the term's byte count, unlike in the
    // next test.
    for (size_t i = 0; i < c.terms.size(); ++i) EXPECT_EQ(st.find.TermLen[i], static_cast<int>(c.terms[i].size()));
  }
}

TEST_F(FindTest, TermsOfATypedUtf8TextCountCharacters) {
  st.find.SearchText = "\xE6\x97\xA5\xE6\x9C\xAC, <<\xF0\x9F\x99\x82>>, caf\xC3\xA9";  // 日本, <<🙂>>, café
  st.find.SearchTextUtf8 = true;
  view::ParseSearchTerms(st);
  // Only a to z are raised in the terms: the é of café stays as typed.
  EXPECT_EQ(st.find.Terms, (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x99\x82", "CAF\xC3\xA9"}));
  EXPECT_EQ(st.find.WholeWord, (std::vector<bool>{false, true, false}));
  // Six bytes make 2 characters, four bytes make 1, and the five bytes of café make 4.
  EXPECT_EQ(st.find.TermLen, (std::vector<int16_t>{2, 1, 4}));
}

TEST_F(FindTest, RowMatching) {
  struct Case {
    std::string row, term;
    bool whole;
    int from, want;
  } cases[] = {
      {"ABC", "ABC", false, 1, 1},     {"Abc", "ABC", false, 1, 1},    {"xabcx", "ABC", false, 1, 2},
      {"(abc)", "ABC", true, 1, 2},    {"abc, x", "ABC", true, 1, 1},  {"abcd", "ABC", true, 1, 0},
      {"abc.x", "ABC", true, 1, 0},    {"abcd abc", "ABC", true, 1, 6}, {"x\x82" "abc", "ABC", true, 1, 0},
      {"abc abc", "ABC", false, 2, 5}, {"abc", "ABC", false, 2, 0},    {"\x82", "\x82", false, 1, 1},
      {"\x82", "\x90", false, 1, 0},   {"[a]", "[A]", false, 1, 1},    {"a", "", false, 1, 0},
      {"ab", "ABC", false, 1, 0},      {"a , b", ",", true, 1, 3},     {"a,b", ",", true, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(view::FindTermInRow(c.row, c.term, c.whole, c.from), c.want) << c.row << " / " << c.term;
  // Word characters: ".", digits, letters, codes 128 to 168; the edges of each run.
  const struct {
    int c;
    bool word;
  } chars[] = {
      {'.', true},  {'0', true},  {'9', true},  {'A', true},  {'Z', true},  {'a', true},
      {'z', true},  {128, true},  {168, true},  {1, false},   {' ', false}, {',', false},
      {'-', false}, {'/', false}, {':', false}, {'@', false}, {'[', false}, {'_', false},
      {'`', false}, {'{', false}, {127, false}, {169, false}, {255, false},
  };
  for (const auto& c : chars) EXPECT_EQ(view::IsWordChar(static_cast<uint8_t>(c.c)), c.word) << c.c;
}

// The start and the end of a row bound a word even when the row is a view into
// longer text that goes on with word characters on either side.
TEST_F(FindTest, RowEdgesBoundWholeWords) {
  const std::string text = "xabc dabcx";
  struct Case {
    size_t at, length;
    int want;
  } cases[] = {
      {1, 3, 1},  // "abc", with "x" before it in memory
      {6, 3, 1},  // "abc", with "x" after it in memory
      {1, 4, 1},  // "abc ", the row starts at the match
      {5, 4, 0},  // "dabc": "d" before the match inside the row
  };
  for (const Case& c : cases) {
    const std::string_view row = std::string_view(text).substr(c.at, c.length);
    EXPECT_EQ(view::FindTermInRow(row, "ABC", true, 1), c.want) << row;
  }
}

TEST_F(FindTest, EitherTermThenFindNextThenNotFound) {
  std::string text;
  for (int i = 1; i <= 800; ++i)
    text += i == 50 ? "the Cat sat, a cat\r\n" : i == 700 ? "hot DOG\r\n" : "a longer filler line " + std::to_string(i) + "\r\n";
  Open("pets.txt", text);
  ASSERT_FALSE(st.view.SingleBlock);
  Search("cat, dog");
  EXPECT_EQ(st.find.Terms, (std::vector<std::string>{"CAT", "DOG"}));
  EXPECT_EQ(view::ViewRow(st, st.view.Top), "the Cat sat, a cat");
  EXPECT_EQ(st.view.BottomLine, 50 + 21);
  Pass();
  EXPECT_TRUE(Lit(2, 6, 3));  // window row 1, column 5
  EXPECT_TRUE(ScreenText(console, 2, 2, "the Cat"));
  Search("", 9);  // TAB: the next one on the same row
  Pass();
  // The second "cat" starts at column 16 of the row, and the text starts at screen column 2, hence
  // 17.
  EXPECT_TRUE(Lit(2, 17, 3));
  Search("", 14);  // CTRL+N: on to the other term, blocks further on
  EXPECT_EQ(view::ViewRow(st, st.view.Top), "hot DOG");
  EXPECT_EQ(st.view.BottomLine, 700 + 21);
  Pass();
  EXPECT_TRUE(Lit(2, 6, 3));
  bool shown = false;
  // The screen is checked from within the key script, while the message is still waiting for the
  // Esc queued behind it.
  console.Call([&] { shown = ScreenText(console, 25, 1, " Match Not Found"); }).PressKey(Esc());
  Search("", 9);
  EXPECT_TRUE(shown);
  // A search that finds nothing leaves the view at the end of the file, not at the last match.
  EXPECT_EQ(st.view.BottomLine, 800);
  EXPECT_EQ(Window(), Expected(ReferenceLines(text, '\r'), 800));
}

TEST_F(FindTest, WholeWordsAcrossManyBlocks) {
  std::string text;
  for (int i = 1; i <= 30000; ++i)
    text += i == 29000 ? "x abc.x (abc) y\r\n" : i % 7 ? "abcd xabc line\r\n" : "\tTabbed abcabc\r\n";
  Open("words.txt", text);
  Search("<<abc>>");
  EXPECT_EQ(view::ViewRow(st, st.view.Top), "x abc.x (abc) y");
  EXPECT_EQ(st.view.BottomLine, 29000 + 21);
  Pass();
  // In the matching row "abc.x" is passed over because "." is a word character; the "abc" in
  // brackets is at column 10, screen column 11.
  EXPECT_TRUE(Lit(2, 11, 3));
  EXPECT_TRUE(ScreenText(console, 2, 2, "x abc.x (abc) y"));
}

TEST_F(FindTest, AMatchBeyondColumn79ScrollsItToTheRightEdge) {
  Open("far.txt", std::string(100, '-') + "needle\r\nnext\r\n");
  Search("NEEDLE");
  // The needle covers columns 101 to 106 and the window is 78 wide, so 29 becomes the first column
  // shown and 106 the last.
  EXPECT_EQ(st.view.HorizOffset, 101 + 6 - 78);
  Pass();
  EXPECT_TRUE(ScreenText(console, 2, 74, "needle"));
  EXPECT_TRUE(Lit(2, 74, 6));
}

TEST_F(FindTest, AtTheEndOfTheFileTheMatchIsHighlightedLowerInTheWindow) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += (i == 55 ? "mark" : "row") + std::to_string(i) + "\r\n";
  Open("tail.txt", text);
  Key(kEnd);
  Search("mark");
  EXPECT_EQ(st.view.BottomLine, 60);
  Pass();
  EXPECT_TRUE(ScreenText(console, 2 + 16, 2, "mark55"));
  EXPECT_TRUE(Lit(2 + 16, 2, 4));
}

TEST_F(FindTest, EscAtThePromptLeavesTextAndViewAsTheyWere) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  Open("esc.txt", text);
  // Moves off the first page, so that a view reset to the top would be noticed.
  Key(kPgDn);
  const std::vector<std::string> before = Window();
  st.find.SearchText = "old";
  bool prompt = false;
  console.Call([&] { prompt = ScreenText(console, 25, 1, " Find:"); }).Type("new").PressKey(Esc());
  view::Find(st, 6);
  EXPECT_TRUE(prompt);
  EXPECT_TRUE(console.ScriptDone());
  EXPECT_EQ(st.find.SearchText, "old");
  // Only SearchText was set above, so these terms show that Find parsed the kept text although the
  // prompt was left with ESC.
  EXPECT_EQ(st.find.Terms, std::vector<std::string>{"OLD"});
  EXPECT_EQ(Window(), before);
  // The bar must be drawn again, as the prompt had taken its row.
  EXPECT_TRUE(ScreenText(console, 25, 27, "Menu"));
  // With no text, Find next asks for one too.
  st.find.SearchText.clear();
  prompt = false;
  console.Call([&] { prompt = ScreenText(console, 25, 1, " Find:"); });
  Search("line 90", 9);
  EXPECT_TRUE(prompt);
  EXPECT_EQ(st.find.SearchText, "line 90");
  // HighlightRow is a screen row and the window's first row is 2, so taking 2 off gives the
  // distance from Top.
  EXPECT_EQ(view::ViewRow(st, st.view.Top + st.find.HighlightRow - 2), "line 90");  // near the end: lower down
}

TEST_F(FindTest, EscDuringTheSearchStopsWhereItIs) {
  std::string text;
  for (int i = 1; i <= 50000; ++i) text += "nothing here " + std::to_string(i) + "\r\n";
  Open("long.txt", text);
  // Esc stands behind ENTER in the queue, so the search takes it and not the prompt.
  console.Type("zebra").PressKey(con::KeyForChar(13)).PressKey(Esc());
  view::Find(st, 6);
  EXPECT_TRUE(console.ScriptDone());
  // More than 22 shows that the search had moved on from the first window before it stopped.
  EXPECT_GT(st.view.BottomLine, 22);
  EXPECT_LT(st.view.BottomLine, 22 + 5000);  // stopped after a few thousand rows
  // Wherever it stops, the window must show the rows that belong to BottomLine.
  EXPECT_EQ(Window(), Expected(ReferenceLines(text, '\r'), st.view.BottomLine));
}

TEST_F(FindTest, LongLinesAndBinaryFilesAreSearchedToTheirEnd) {
  struct Case {
    std::string text, term;
    bool found;
  } cases[] = {
      {std::string(60000, 'x') + "needle" + std::string(30000, 'y'), "needle", true},
      {std::string(90000, '\0'), "needle", false},
      {[] {
         std::string t;
         for (int i = 0; i < 200; ++i) t += std::string(500, 'a' + i % 26) + "\r\n";
         return t + "the end\r\n";
       }(),
       "the end", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    Open("bin" + std::to_string(n++) + ".txt", c.text);
    st.find.SearchText.clear();
    console.Type(c.term).PressKey(con::KeyForChar(13));
    if (!c.found) console.PressKey(Esc());  // for the message
    view::Find(st, 6);
    EXPECT_TRUE(console.ScriptDone()) << n;
    EXPECT_EQ(st.find.HighlightPending, c.found) << n;
    if (!c.found) {
      // Here too the view ends on the last line, even for 90000 NUL bytes without a line end.
      EXPECT_EQ(st.view.BottomLine, st.view.TotalLines) << n;
    }
    if (c.found) {
      EXPECT_NE(view::ViewRow(st, st.view.Top + st.find.HighlightRow - 2).find(c.term), std::string::npos) << n;
    }
    // No main loop pass draws the highlight here, so the flag of a found case could still be set
    // when the next case expects it clear.
    st.find.HighlightPending = false;
    view::CloseViewFile(st);
  }
}

TEST_F(FindTest, DbaseSearchRunsThroughTheRecords) {
  std::string table(32, '\0');
  table[0] = 3;
  table[4] = 3;
  // The header is 32 bytes, two descriptors of 32 and the closing "\r", 97 in all; a record is its
  // mark and two fields of 5, 11 in all.
  table[8] = 97, table[10] = 11;  // header 97 bytes (two fields), records of 11
  for (const char* name : {"CITY", "NOTE"}) {
    std::string d(32, '\0');
    d.replace(0, 4, name);
    d[11] = 'C', d[16] = 5;
    table += d;
  }
  table += "\r";
  // The second record carries "*", the dBASE mark for a deleted record, and must be searched all
  // the same.
  table += " Paris     *Oslo cityx Rome  city ";
  table += "\x1a";
  Open("towns.dbf", table);
  ASSERT_TRUE(st.view.DbaseMode);
  // Paris has no "city" in its values, so this hit is the field name CITY at the start of the
  // first row.
  Search("city");  // the first search also looks at the names of its first row
  EXPECT_EQ(st.view.RecordNo, 1);
  EXPECT_EQ(st.find.HighlightCol, 2);
  // If names still counted, CITY would match again in each record. Record 2 is found by "cityx" in
  // NOTE, the second field and so screen row 3; the term is not a whole word, so the x does no
  // harm.
  Search("", 9);  // later ones only at the values, from record to record
  EXPECT_EQ(st.view.RecordNo, 2);
  EXPECT_EQ(st.find.HighlightRow, 3);
  EXPECT_EQ(st.find.HighlightCol, 14);
  Search("", 9);
  EXPECT_EQ(st.view.RecordNo, 3);
  bool shown = false;
  console.Call([&] { shown = ScreenText(console, 25, 1, " Match Not Found"); }).PressKey(Esc());
  Search("", 9);
  EXPECT_TRUE(shown);
  // Running out of records leaves the last one in view.
  EXPECT_EQ(st.view.RecordNo, 3);
  EXPECT_EQ(st.find.SearchColumn, 13);
}

}  // namespace
