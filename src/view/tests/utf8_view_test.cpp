// The view of UTF-8 text: detection and the setting, cells (wide two, marks joined),
// sideways moves by characters, Find with folding and its highlight, and capture.
#include "view/utf8_view.h"

#include "app/main_loop.h"
#include "view/find.h"
#include "view/tests/view_fixture.h"
#include "view/view_commands.h"

namespace {

const std::string kText =
    "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC\n"            // café naïve €
    "\xE4\xB8\xAD\xE6\x96\x87 CJK line\n"                // 中文 CJK line
    "e\xCC\x81t\xC3\xA9 \xF0\x9F\x98\x80 smile\n"        // é (e + acute) té 😀 smile
    "\xCE\xA3\xCE\xA4\xCE\x9F\xCE\x99\xCE\xA7\xCE\x95\xCE\x99\xCE\x9F\n";  // ΣΤΟΙΧΕΙΟ

class Utf8View : public ViewTest {
 protected:
  con::Cell At(int row, int col) { return console.Screen().Get(row, col); }
  // A new search from the file's start (Find goes on from its last match otherwise).
  void Search(const std::string& text) {
    st.find.SearchText.clear();
    console.Type(text).PressKey(con::KeyForChar(13));
    view::Find(st, 6);
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  // The same with the text as the terminal sends it (UTF-8), the next search
  // going on from the last match when `again`.
  void SearchTyped(const std::string& utf8, bool again = false) {
    if (again) {
      view::Find(st, 9);
    } else {
      st.find.SearchText.clear();
      console.TypeUtf8(utf8).PressKey(con::KeyForChar(13));
      view::Find(st, 6);
    }
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  bool Lit(int row, int col, int len) {
    for (int c = col; c < col + len; ++c)
      if (console.AttrAt(row, c) != st.cfg.HMBarColor) return false;
    return console.AttrAt(row, col - 1) != st.cfg.HMBarColor && console.AttrAt(row, col + len) != st.cfg.HMBarColor;
  }
};

TEST_F(Utf8View, TheSettingOrTheFirstBlockChooses) {
  struct Case {
    std::string setting, bytes;
    bool utf8;
  } cases[] = {
      {"", kText, true},
      {"auto", kText, true},
      {"437", kText, false},
      {"utf-8", "plain\n", true},
      {"", "caf\x82\r\n", false},  // page-437 text stays as it was
  };
  for (const Case& c : cases) {
    st.cfg.TextEncoding = c.setting;
    Open("enc.txt", c.bytes);
    EXPECT_EQ(st.view.Utf8, c.utf8) << c.setting << " " << c.bytes;
    view::CloseViewFile(st);
  }
}

TEST_F(Utf8View, CharactersTakeTheirCells) {
  Open("u.txt", kText);
  Window();
  // Row 1: é is one cell holding U+00E9; its page-437 byte stays for readers of bytes.
  EXPECT_EQ(At(2, 5).uc[0], U'é');
  EXPECT_EQ(At(2, 5).ch, 0x82);
  EXPECT_EQ(At(2, 6).ch, ' ');
  EXPECT_EQ(At(2, 13).uc[0], U'€');
  // Row 2: each CJK character two cells.
  EXPECT_EQ(At(3, 2).uc[0], U'中');
  EXPECT_TRUE(At(3, 2).wide);
  EXPECT_EQ(At(3, 3).uc[0], con::kWideTail);
  EXPECT_EQ(At(3, 4).uc[0], U'文');
  EXPECT_EQ(At(3, 6).ch, ' ');
  EXPECT_EQ(At(3, 7).ch, 'C');
  // Row 3: the combining acute joins its e; the emoji takes two cells.
  EXPECT_EQ(At(4, 2).uc[0], U'e');
  EXPECT_EQ(At(4, 2).uc[1], char32_t{0x301});
  EXPECT_EQ(At(4, 3).ch, 't');
  EXPECT_EQ(At(4, 6).uc[0], char32_t{0x1F600});
  EXPECT_EQ(At(4, 8).ch, ' ');
  EXPECT_EQ(At(4, 9).ch, 's');
  // Sideways by characters: one step right drops the whole 中.
  Key(-77);
  Window();
  EXPECT_EQ(At(3, 2).uc[0], U'文');
  EXPECT_EQ(At(2, 2).ch, 'a');
}

TEST_F(Utf8View, FindFoldsAndLightsTheMatchCells) {
  Open("u.txt", kText);
  struct Case {
    std::string typed;  // page-437 bytes, as the keyboard gives them
    int row, col, cells, horiz;
  } cases[] = {
      {"CAF\x90", 2, 2, 4, 1},         // CAFÉ finds café
      {"line", 3, 11, 4, 1},           // after two wide characters: cell 11
      {"smile", 4, 9, 5, 1},           // after a joined mark and an emoji
  };
  for (const Case& c : cases) {
    st.find.SearchLine = st.find.SearchColumn = 1;
    Search(c.typed);
    EXPECT_EQ(st.view.HorizOffset, c.horiz) << c.typed;
    EXPECT_TRUE(Lit(c.row, c.col, c.cells)) << c.typed;
  }
  // στ (page 437 0xE5 0xE7) finds ΣΤ by simple folding.
  Search("\xE5\xE7");
  EXPECT_TRUE(Lit(5, 2, 2));
}

TEST_F(Utf8View, MatchesNeverSplitACharacterAndWholeWordsSeeLetters) {
  const std::string row = "na\xC3\xAFve e\xCC\x81t\xC3\xA9";
  EXPECT_EQ(view::FindUtf8TermInRow(row, view::Utf8FindTerm("VE"), false, 1).charCol, 4);
  EXPECT_EQ(view::FindUtf8TermInRow(row, view::Utf8FindTerm("E"), false, 1).charCol, 5);
  // "e" alone must not match the e that carries a mark.
  EXPECT_EQ(view::FindUtf8TermInRow(row, view::Utf8FindTerm("E"), false, 6).charCol, 0);
  EXPECT_EQ(view::FindUtf8TermInRow(row, view::Utf8FindTerm("NA"), true, 1).charCol, 0);  // ï is a letter
  const view::Utf8Match m = view::FindUtf8TermInRow(row, view::Utf8FindTerm("NA\x8BVE"), true, 1);
  EXPECT_EQ(m.charCol, 1);
  EXPECT_EQ(m.chars, 5);
}

TEST_F(Utf8View, WordWrapBreaksAtCellsNotBytes) {
  std::string line;
  for (int i = 0; i < 50; ++i) line += "\xE4\xB8\xAD";  // 100 cells
  Open("w.txt", line + "\n");
  Key(8);
  ASSERT_EQ(st.view.WordWrap, 1);
  EXPECT_EQ(view::RowCells(view::ViewRow(st, 1)), 78);
  EXPECT_EQ(view::RowCells(view::ViewRow(st, 2)), 22);
  EXPECT_EQ(st.view.TotalLines, 2);
}

TEST_F(Utf8View, CaptureWritesTheFilesBytes) {
  Open("u.txt", kText);
  st.capture.CaptureFileName = "cap.txt";
  console.PressKey({13, 28, 0});
  view::CaptureOnOff(st);
  ASSERT_TRUE(st.capture.CaptureOn);
  view::CaptureWindow(st);
  view::CaptureOnOff(st);
  const std::string cap = drive.ReadHostFile("cap.txt");
  EXPECT_NE(cap.find("caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC\r\n\xE4\xB8\xAD\xE6\x96\x87 CJK line\r\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Utf8View, AMatchPastTheWindowMovesItByCharacters) {
  std::string row;
  for (int i = 0; i < 40; ++i) row += "\xE4\xB8\xAD";  // 80 cells
  Open("far.txt", row + "target\n");
  Search("target");
  // The window starts at character 5: 36 wide characters (72 cells), then the match.
  EXPECT_EQ(st.view.HorizOffset, 5);
  EXPECT_TRUE(Lit(2, 74, 6));
}

}  // namespace

namespace {

const std::string kTypedText =
    "summer: \xC3\xA9t\xC3\xA9\n"                             // summer: été
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E CJK\n"              // 日本語 CJK
    "smile\xF0\x9F\x99\x82x \xF0\x9F\x99\x82\n";              // smile🙂x 🙂

TEST_F(Utf8View, TermsTypedInAnyCharacterFindTheirLines) {
  Open("typed.txt", kTypedText);
  struct Case {
    std::string typed;  // UTF-8, as the terminal sends it
    int row, col, cells;
  } cases[] = {
      {"\xC3\x89T\xC3\x89", 2, 10, 3},      // ÉTÉ finds été
      {"\xE6\x97\xA5\xE6\x9C\xAC", 3, 2, 4},  // 日本
      {"\xF0\x9F\x99\x82", 4, 7, 2},          // 🙂
      {"<<\xF0\x9F\x99\x82>>", 4, 11, 2},     // the one between letters is no whole word
      {"<<smile>>", 4, 2, 5},                 // an emoji is no letter
  };
  for (const Case& c : cases) {
    st.find.SearchLine = st.find.SearchColumn = 1;
    SearchTyped(c.typed);
    EXPECT_TRUE(st.find.SearchTextUtf8) << c.typed;
    EXPECT_TRUE(Lit(c.row, c.col, c.cells)) << c.typed;
  }
  // Find next keeps the typed term.
  st.find.SearchLine = st.find.SearchColumn = 1;
  SearchTyped("\xF0\x9F\x99\x82");
  SearchTyped("", true);
  EXPECT_TRUE(Lit(4, 11, 2));
}

TEST_F(Utf8View, ThePromptShowsWideCharactersInTwoCells) {
  Open("typed.txt", kTypedText);
  console.TypeUtf8("\xE6\x97\xA5\xE6\x9C\xAC").Call([&] {
    EXPECT_TRUE(At(25, 8).wide);
    EXPECT_EQ(At(25, 8).uc[0], U'日');
    EXPECT_EQ(At(25, 10).uc[0], U'本');
    EXPECT_EQ(console.CursorCol(), 12);
  });
  console.PressKey(con::KeyForChar(8)).PressKey(con::KeyForChar(13));
  view::Find(st, 6);
  EXPECT_EQ(st.find.SearchText, "\xE6\x97\xA5");
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(Lit(3, 2, 2));
}

// A page-437 view keeps a page-437 search text where every character has a page
// form, and a term with one that has none finds nothing.
TEST_F(Utf8View, APageViewMatchesThePageFormOfTypedTerms) {
  const struct {
    std::string utf8, page;
  } terms[] = {
      {"CAF\xC3\x89", "CAF\x90"}, {"\xE2\x94\x80x", "\xC4x"}, {"\xE6\x97\xA5", ""}, {"a\xE2\x82\xAC", ""},
  };
  for (const auto& t : terms) EXPECT_EQ(view::PageTerm(t.utf8), t.page) << t.utf8;

  st.cfg.TextEncoding = "437";
  Open("page.txt", "caf\x82 \xE6\x97\xA5\r\n");
  SearchTyped("caf\xC3\xA9");
  EXPECT_FALSE(st.find.SearchTextUtf8);
  EXPECT_EQ(st.find.SearchText, "caf\x82");
  EXPECT_TRUE(Lit(2, 2, 4));
  // 日 is in the file's bytes, but the view shows them as page text.
  st.find.SearchLine = st.find.SearchColumn = 1;
  st.find.SearchText.clear();
  bool notFound = false;
  console.TypeUtf8("\xE6\x97\xA5").PressKey(con::KeyForChar(13)).Call([&] {
    notFound = console.TextAt(25, 1, 16) == " Match Not Found";
  });
  console.PressKey(con::KeyForChar(27));
  view::Find(st, 6);
  EXPECT_TRUE(notFound);
  EXPECT_TRUE(st.find.SearchTextUtf8);
  EXPECT_EQ(st.find.SearchText, "\xE6\x97\xA5");
}

// Every cell sends what takes one terminal cell (two for a wide one): characters a
// terminal draws in no cell become blanks and joiners are left out, wherever the
// row starts after a sideways move.
TEST_F(Utf8View, CellsHoldNothingATerminalDrawsInNoCell) {
  Open("zw.txt",
       "ab\xE2\x80\x8B" "cd\n"                                                      // ab ZWSP cd
       "x\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9y\n"                         // x man ZWJ woman y
       "\xEF\xBB\xBF" "bom\n"                                                       // BOM bom
       "\xCC\x81" "alone\n");                                                       // a mark with no base
  for (int right = 0; right < 3; ++right) {
    Window();
    for (int row = 2; row <= 5; ++row)
      for (int col = 2; col <= 79; ++col)
        for (char32_t cp : At(row, col).uc) {
          EXPECT_TRUE(cp != 0x200B && cp != 0x200D && cp != 0xFEFF) << row << " " << col << " " << right;
          EXPECT_NE(At(row, col).uc[0], char32_t{0x301}) << row << " " << col << " " << right;
        }
    Key(-77);
  }
  Key(-71);
  Window();
  EXPECT_EQ(console.TextAt(2, 2, 6), "ab cd ");
  EXPECT_EQ(At(3, 3).uc[0], char32_t{0x1F468});
  EXPECT_EQ(At(3, 5).uc[0], char32_t{0x1F469});
  EXPECT_EQ(At(3, 7).ch, 'y');
  EXPECT_EQ(console.TextAt(4, 2, 5), " bom ");
  EXPECT_EQ(At(5, 2).uc[0], U' ');
  EXPECT_EQ(console.TextAt(5, 3, 5), "alone");
}

}  // namespace

namespace {

// Blocks without the term are passed without making their rows: the match far down
// is still found on its row, with the view's line numbers as a row-by-row search
// keeps them, and a term with a blank matches across a TAB's blanks.
TEST_F(Utf8View, FindPassesBlocksWithoutTheTermAndStopsOnItsRow) {
  std::string text;
  for (int i = 1; i <= 20000; ++i)
    text += i == 15000 ? "\xE6\x97\xA5 stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9\n"
            : i == 17000 ? "caf\xC3\xA9\tbar\n"
                         : "\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9 ligne " + std::to_string(i) + "\n";
  Open("many.txt", text);
  ASSERT_TRUE(st.view.Utf8);
  SearchTyped("STRA\xE1\xBA\x9E" "E \xC3\x89T\xC3\x89");  // STRAẞE ÉTÉ
  EXPECT_EQ(st.view.BottomLine, 15000 + 21);
  EXPECT_TRUE(Lit(2, 5, 10));  // after a wide character
  SearchTyped("\xC3\xA9    b");  // é, the TAB's blanks, b
  EXPECT_EQ(st.view.BottomLine, 17000 + 21);
  EXPECT_TRUE(Lit(2, 5, 6));
  st.find.SearchText.clear();
  bool shown = false;
  console.Type("nowhere").PressKey(con::KeyForChar(13));
  // The message's wait, and no poll of the search, comes to the end of the script.
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    if (shown) return false;
    shown = ScreenText(console, 25, 1, " Match Not Found");
    c.PressKey(con::KeyForChar(27));
    return shown;
  };
  view::Find(st, 6);
  EXPECT_TRUE(shown);
  EXPECT_EQ(st.view.BottomLine, 20000);
}

}  // namespace
