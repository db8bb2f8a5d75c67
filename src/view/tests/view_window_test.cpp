// Opening files for viewing: line counts, end-of-line choice, rows, open errors,
// word wrap, sideways moves, files that change while viewed, and the dBASE view.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/main_loop.h"
#include "platform/con/display_code_page.h"
#include "view/tests/view_fixture.h"

namespace {

using ViewWindow = ViewTest;

// An end-of-line is CR as soon as the file has one, so in "a\nb\r\nc\r\n" the bare LF stays inside
// row 1. With a lone "txt:13" entry, "a\nb\n" has no CR at all and counts as one line, since
// SplitBlock adds a last line that lacks its end.
TEST_F(ViewWindow, LinesEndOfLineAndRowsOfSmallFiles) {
  struct Case {
    // An empty fileEol leaves the choice to the file's bytes; an entry for the extension overrides
    // them.
    std::string name, content, fileEol;
    int64_t lines;
    uint8_t eol;
    // An entry past the counted lines, such as the "" after "two", checks that no extra row is
    // made from the final end-of-line.
    std::vector<std::string> rows;
  } cases[] = {
      {"crlf.txt", "one\r\ntwo\r\n", "", 2, 13, {"one", "two", ""}},
      {"cr.txt", "one\rtwo\r", "", 2, 13, {"one", "two", ""}},
      {"lf.txt", "one\ntwo\n", "", 2, 10, {"one", "two", ""}},
      {"last.txt", "one\r\ntwo", "", 2, 13, {"one", "two", ""}},
      {"mixed.txt", "a\nb\r\nc\r\n", "", 2, 13, {"a\nb", "c"}},
      {"lf.dat", "a\rb\nc\n", "txt:13,dat:10", 2, 10, {"a\rb", "c"}},
      {"lf.txt", "a\nb\n", "txt:13", 1, 13, {"a\nb\n"}},
      {"tab.txt", "\tX\r\nab\tY\r\n", "", 2, 13, {"        X", "ab      Y"}},
      {"zeros.txt", std::string("\0\0x\r\n", 5), "", 1, 13, {std::string("\0\0x", 3)}},
      {"trail.txt", "a\r\n\n\n", "", 1, 13, {"a", ""}},
  };
  for (const Case& c : cases) {
    // Set before the open, because the end-of-line is chosen while the file is opened.
    st.cfg.FileEOLChar = c.fileEol;
    Open(c.name, c.content);
    EXPECT_EQ(st.view.TotalLines, c.lines) << c.name;
    EXPECT_EQ(st.view.EolChar, c.eol) << c.name;
    EXPECT_TRUE(st.view.SingleBlock) << c.name;
    EXPECT_EQ(st.view.FileSize, static_cast<int64_t>(c.content.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(view::ViewRow(st, i + 1), c.rows[i]) << c.name << " row " << i + 1;
    view::CloseViewFile(st);
  }
}

TEST_F(ViewWindow, AnEmptyFileShowsAnEmptyWindowAt100Percent) {
  Open("empty.txt", "");
  // LoadBlock gives an empty file a full window of blank lines: 25 screen rows less 3 are 22, and
  // both the total and the bottom line take that number.
  EXPECT_EQ(st.view.TotalLines, 22);
  EXPECT_EQ(st.view.BottomLine, 22);
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(ScreenText(console, 25, 48, "0 Bytes"));
  EXPECT_TRUE(ScreenText(console, 25, 76, "100%"));
  for (int r = 2; r <= 23; ++r) EXPECT_TRUE(ScreenText(console, r, 2, std::string(78, ' ')));
}

TEST_F(ViewWindow, LineCountsOfLargerFiles) {
  struct Case {
    std::string eol;
    int wordWrap;
    int lines;
    int64_t want;
  } cases[] = {
      {"\r\n", 0, 40000, 40000},  // beyond a 16-bit count
      {"\r", 0, 70000, 70000},
      {"\n", 0, 70000, 70000},
      {"\r\n", 1, 3000, 6000},  // 100 characters: two rows each
      {"\n", 1, 3000, 6000},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string text;
    // At the window's 78 columns the 100 characters have no blank to break at and make rows of 78
    // and 22, so 3000 lines count as 6000.
    const std::string line = c.wordWrap ? std::string(100, 'w') : "x";
    for (int i = 0; i < c.lines; ++i) text += line + c.eol;
    st.view.WordWrap = static_cast<int16_t>(c.wordWrap);
    Open("count" + std::to_string(n++) + ".txt", text);
    EXPECT_EQ(st.view.TotalLines, c.want) << n;
    view::CloseViewFile(st);
  }
}

// The open waits for a key while its message is on row 25, so the look at the screen and the ESC
// that ends the wait are queued before the call. Looking after the call would be too late.
TEST_F(ViewWindow, OpenErrorsAreShownAndTheFileStaysClosed) {
  struct Case {
    std::string name, message;
  } cases[] = {{"missing.txt", " File Not Found"}, {"folder.txt", " Access Denied"}, {"missing.gz", " File Not Found"}};
  // A directory under a file's name exists but cannot be opened as a file, which gives the second
  // message.
  drive.MakeHostDir("folder.txt");
  for (const Case& c : cases) {
    bool shown = false;
    console.Call([&] { shown = ScreenText(console, 25, 1, c.message); }).PressKey(Esc());
    st.file.FileName = c.name;
    st.file.HaveFile = 0;
    view::OpenViewFile(st);
    EXPECT_EQ(st.file.HaveFile, -27) << c.name;
    EXPECT_TRUE(shown) << c.name;
    // The reading helpers take a negative ViewFileNo as no file and read nothing.
    EXPECT_EQ(st.view.ViewFileNo, -1);
  }
}

TEST_F(ViewWindow, ViewingNeverWritesTheFile) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\r\n";
  drive.WriteHostFile("keep.txt", text);
  const std::string host = drive.Host("keep.txt");
  chmod(host.c_str(), 0444);
  // Taken after the file is written and made read-only, so that only the viewing lies between the
  // two times compared.
  const auto before = std::filesystem::last_write_time(host);
  st.file.FileName = "keep.txt";
  view::OpenViewFile(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  EXPECT_TRUE(st.view.ReadOnly);
  // The keys go to both ends and back, and the two 8s switch word wrap on and off again, so the
  // file is also laid out anew in both modes.
  for (int c : {kEnd, kPgUp, kHome, kPgDn, kDown, kUp, 8, 8}) Key(c);
  view::CloseViewFile(st);
  EXPECT_EQ(drive.ReadHostFile("keep.txt"), text);
  EXPECT_EQ(std::filesystem::last_write_time(host), before);
}

TEST_F(ViewWindow, WordWrapBreaksAfterTheLastBlankAndToggles) {
  const std::string words = std::string(70, 'a') + " " + std::string(20, 'b') + " end";
  const std::string longWord = std::string(100, 'c');
  Open("wrap.txt", words + "\r\n" + longWord + "\r\nshort\r\n");
  EXPECT_EQ(view::ViewRow(st, 1), words);  // no wrap yet
  Key(8);  // BACKSPACE
  EXPECT_EQ(st.view.WordWrap, 1);
  EXPECT_TRUE(ScreenText(console, 25, 43, "WW"));
  // The first line has 95 characters. Its last blank within 78 columns is the 71st character, so
  // row 1 keeps 71 with the blank and the other 24 fit on row 2. The long word has no blank and is
  // cut at 78.
  const std::vector<std::string> want = {std::string(70, 'a') + " ", std::string(20, 'b') + " end",
                                         std::string(78, 'c'), std::string(22, 'c'), "short"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(view::ViewRow(st, i + 1), want[i]) << i + 1;
  // Entry 0 counts the continuation rows, here 2. The first row of a wrapped line holds its own
  // number, a continuation row the negative number of that first row, and an unwrapped row 0: row
  // 4 holds -3 because its line starts on row 3.
  const std::vector<int32_t> marks = {2, 1, -1, 3, -3, 0};
  EXPECT_EQ(std::vector<int32_t>(st.view.WrapMarks.begin(), st.view.WrapMarks.begin() + 6), marks);
  Key(8);
  EXPECT_EQ(st.view.WordWrap, 0);
  EXPECT_EQ(view::ViewRow(st, 2), longWord);
  EXPECT_FALSE(ScreenText(console, 25, 43, "WW"));
}

TEST_F(ViewWindow, SidewaysMoves) {
  Open("wide.txt", std::string(100, 'w') + "\r\nshort\r\n");
  // HorizOffset is the 1-based column shown at the left edge. -116 and -115 move by the window's
  // 78 columns (2 to 80 and back) and stop at 1; -117 puts the longest row's end at the right
  // edge: 100 - 78 + 1 = 23.
  struct Step {
    int command;
    int want;
  } steps[] = {{-75, 1},   {-77, 2},   {-116, 80}, {-115, 2},  {-115, 1},
               {-117, 23}, {-119, 1},  {-116, 79}, {kHome, 1}, {-117, 23}};
  for (const Step& s : steps) {
    Key(s.command);
    EXPECT_EQ(st.view.HorizOffset, s.want) << s.command;
  }
  Window();
  EXPECT_TRUE(ScreenText(console, 2, 2, std::string(78, 'w')));
  view::CloseViewFile(st);
  Open("narrow.txt", std::string(78, 'n') + "\r\n");
  Key(-117);  // CTRL+END: every row fits, no move
  EXPECT_EQ(st.view.HorizOffset, 1);
}

TEST_F(ViewWindow, SmallFileEndsAndPages) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "L" + std::to_string(i) + "\r\n";
  const std::vector<std::string> lines = ReferenceLines(text, '\r');
  Open("thirty.txt", text);
  struct Step {
    int command;
    // The bottom line stays between 22, a full first window, and 30, the last line: a page down
    // from 22 stops at 30 instead of 44, and a page up from 30 returns to 22.
    int64_t bottom;
  } steps[] = {{kUp, 22},  {kEnd, 30},  {kDown, 30}, {kPgUp, 22}, {kPgDn, 30},
               {kUp, 29},  {kHome, 22}, {kDown, 23}, {kPgUp, 22}, {kPgDn, 30}};
  for (const Step& s : steps) {
    Key(s.command);
    EXPECT_EQ(st.view.BottomLine, s.bottom) << s.command;
    EXPECT_EQ(Window(), Expected(lines, s.bottom)) << s.command;
  }
}

TEST_F(ViewWindow, AFileThatShrinksGrowsOrVanishesWhileViewed) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
  // The file is cut to 100 bytes, emptied, doubled or removed while the view holds it open. What
  // the rows then show is not compared, only that the moves and redraws get through.
  struct Case {
    std::function<void(const std::string&)> change;
  } cases[] = {
      {[](const std::string& p) { std::filesystem::resize_file(p, 100); }},
      {[](const std::string& p) { std::filesystem::resize_file(p, 0); }},
      {[&](const std::string& p) { std::ofstream(p, std::ios::app) << text; }},
      {[](const std::string& p) { std::filesystem::remove(p); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "change" + std::to_string(n++) + ".txt";
    Open(name, text);
    Key(kPgDn);
    c.change(drive.Host(name));
    for (int cmd : {kPgDn, kEnd, kUp, kPgUp, kPgUp, kHome, kDown, kPgDn, kEnd, -117}) {
      Key(cmd);
      Window();
    }
    // BlockOffset is a 1-based file position. Stepping back can compute one before the file, which
    // must be brought back to 1, since a block below 1 is not read.
    EXPECT_GE(st.view.BlockOffset, 1);
    view::CloseViewFile(st);
  }
}

TEST_F(ViewWindow, DbaseFilesShowOneRecordPerScreen) {
  // The first byte of each record is its deletion mark, a blank or '*'; the fields follow at their
  // fixed widths, here 1 + 10 + 3 bytes.
  const std::string table =
      MakeDbf({{"NAME", 'C', 10}, {"AGE", 'N', 3}}, {" Alice      31", "*Bob        42", " Carol      27"});
  Open("people.dbf", table);
  ASSERT_TRUE(st.view.DbaseMode);
  EXPECT_EQ(st.view.RecordCount, 3);
  EXPECT_EQ(st.view.FieldCount, 2);
  EXPECT_EQ(view::ViewRow(st, 1), "NAME      : Alice     ");
  EXPECT_EQ(view::ViewRow(st, 2), "AGE       :  31");
  // Paging moves by whole records and stops at the first and last one, so the second page down in
  // a row stays on record 3.
  struct Step {
    int command;
    int record;
    bool deleted;
    std::string indicator;
  } steps[] = {
      {kPgUp, 1, false, " 1/3 "},     {kPgDn, 2, true, " [DELETED] 2/3 "}, {kPgDn, 3, false, " 3/3 "},
      {kPgDn, 3, false, " 3/3 "},     {kHome, 1, false, " 1/3 "},          {kEnd, 3, false, " 3/3 "},
      {kPgUp, 2, true, " [DELETED] 2/3 "},
  };
  for (const Step& s : steps) {
    Key(s.command);
    EXPECT_EQ(st.view.RecordNo, s.record) << s.command;
    EXPECT_EQ(st.view.RecordDeleted, s.deleted) << s.command;
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
    // The indicator ends at column 79, just before the frame's corner: " 1/3 " has 5 characters
    // and starts at column 75.
    EXPECT_TRUE(ScreenText(console, 1, 80 - static_cast<int>(s.indicator.size()), s.indicator)) << s.record;
    EXPECT_TRUE(ScreenText(console, 2, 2, st.view.RecordNo == 2 ? "NAME      : Bob" : "NAME      : ")) << s.record;
  }
  Key(8);  // no word wrap for a table
  EXPECT_EQ(st.view.WordWrap, 0);
}

TEST_F(ViewWindow, ATablesCodePageChoosesTheDisplayPageWhileItIsViewed) {
  // "Жук" in code page 1251 (language driver 0xC9); the view holds it in page 866.
  std::string table = MakeDbf({{"NAME", 'C', 3}}, {" \xC6\xF3\xEA"});
  table[29] = '\xC9';
  Open("bugs.dbf", table);
  ASSERT_TRUE(st.view.DbaseMode);
  EXPECT_EQ(view::ViewRow(st, 1), "NAME      : \x86\xE3\xAA");
  EXPECT_EQ(con::DisplayCodePage(), 866);
  view::CloseViewFile(st);
  // The display page is not part of the view's state, so closing has to put it back, or the next
  // file's high bytes would be drawn in page 866.
  EXPECT_EQ(con::DisplayCodePage(), 437);
  // A table without a driver byte shows its bytes as stored, in page 437.
  Open("plain.dbf", MakeDbf({{"NAME", 'C', 3}}, {" \xC6\xF3\xEA"}));
  EXPECT_EQ(view::ViewRow(st, 1), "NAME      : \xC6\xF3\xEA");
  EXPECT_EQ(con::DisplayCodePage(), 437);
}

TEST_F(ViewWindow, DamagedTablesAreShownAsText) {
  const auto fields = std::vector<std::tuple<std::string, char, int>>{{"NAME", 'C', 5}};
  struct Case {
    std::string bytes;
  } cases[] = {
      {MakeDbf(fields, {" abcde"}, 20)},         // header below 33
      {MakeDbf(fields, {" abcde"}, -1, 99999)},  // more records than the file holds
      {MakeDbf({{"NAME", 'C', 0}}, {}, -1, 0)},  // record of one byte but no field bytes
      {std::string("\x30rest of it", 11)},       // not a table
      {MakeDbf(fields, {" abcde"}).substr(0, 70)},  // last record cut short
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    // Bytes 10 and 11 of the header hold the record size. The test goes by the case's index, so
    // the zero-length field case must stay third.
    if (n == 2) bytes[10] = 0, bytes[11] = 0;  // record size 0
    Open("bad" + std::to_string(n++) + ".dbf", bytes);
    EXPECT_FALSE(st.view.DbaseMode) << n;
    EXPECT_EQ(st.view.ViewFileNo >= 0, true);
    Window();
    view::CloseViewFile(st);
    // Falling back to text must not leave the table open beside the viewed file.
    EXPECT_FALSE(st.view.Dbf.IsOpen());
  }
}

TEST_F(ViewWindow, ATableWithoutRecordsSaysSoOnEveryRedraw) {
  Open("none.dbf", MakeDbf({{"NAME", 'C', 5}}, {}));
  ASSERT_TRUE(st.view.DbaseMode);
  bool shown = false;
  // The message comes up during the pass and waits for a key: the check runs in that wait, ESC
  // ends it, and the "x" is left for the main loop.
  console.Call([&] { shown = ScreenText(console, 25, 1, " No DBF Records To Display"); }).PressKey(Esc()).Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(shown);
}

TEST_F(ViewWindow, FileEolCharLookup) {
  struct Case {
    std::string list, ext;
    // -1 means the list makes no choice. Extensions match whole and in either case, so "tx" does
    // not find "txt", and a value that is no number or does not fit a byte, such as 300, is
    // refused.
    int want;
  } cases[] = {{"", "txt", -1},          {"txt:10", "txt", 10},     {"dat:0,txt:10", "TXT", 10},
               {"ext:13,txt:30", "tx", -1}, {"txt:abc", "txt", -1}, {"a:1,txt:300", "txt", -1}};
  for (const Case& c : cases) EXPECT_EQ(view::EolCharFor(c.list, c.ext), c.want) << c.list << " " << c.ext;
}

// A tab fills up to the next multiple of the tab size: after "ab" with size 4 it adds 2 blanks,
// while after "abcd", already on a stop, it adds a full 4.
TEST_F(ViewWindow, ExpandTabsStopsEveryTabSpacesColumns) {
  struct Case {
    std::string in;
    int tabs;
    std::string want;
  } cases[] = {{"\tx", 8, "        x"}, {"ab\tx", 4, "ab  x"}, {"abcd\tx", 4, "abcd    x"},
               {"\t\t", 3, "      "},   {"a\tb", 1, "a b"},     {"plain", 8, "plain"}};
  for (const Case& c : cases) EXPECT_EQ(view::ExpandTabs(c.in, c.tabs), c.want) << c.in;
}

}  // namespace
