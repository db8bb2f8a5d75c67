// The directory list on screens larger than 80x25 and across resizes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "cfg/load_configuration.h"
#include "cfg/settings.h"
#include "dirlist/directory_list.h"
#include "dirlist/list_window.h"
#include "dirlist/tests/list_records.h"
#include "platform/dos/dos_drives.h"
#include "platform/con/virtual_console.h"
#include "support/screen_check.h"
#include "support/temp_drive.h"

namespace {

const char kLongFile[] = "A very long file name with spaces.txt";
const char kUnicodeFile[] = "Ünïcode naïve.txt";
const char kUnicodeCp437[] = "\x9an\x8b" "code na\x8bve.txt";
const char kLongDir[] = "some long directory name";

class WideList : public ::testing::Test {
 protected:
  WideList() {
    con::SetActive(&console);
    st.cfg = cfg::DefaultSettings();
    st.cfg.FileSort = 2;
    st.cfg.ExitOnEsc = 1;
    st.cfg.HardDriveCount = 1;
    st.cfg.FloppyDriveCount = 0;
    drive.MakeHostDir(kLongDir);
    drive.MakeHostDir("sub");
    drive.WriteHostFile("readme", "r");
    drive.WriteHostFile("z.bat", "z");
    drive.WriteHostFile(kLongFile, "long");
    drive.WriteHostFile(kUnicodeFile, "u");
    chmod(drive.Host(kLongFile).c_str(), 0444);
    // What the program leaves behind the list: the cleared view window.
    console.Screen().Fill({' ', static_cast<uint8_t>(st.cfg.TextColor)});
  }
  ~WideList() override { con::SetActive(nullptr); }

  // The first row of the list box (from row 4) whose text at `col` starts with `text`; 0 if none.
  int RowOf(std::string_view text, int col) const {
    for (int r = 4; r < console.Screen().Rows() - 4; ++r)
      if (ScreenTextAt(console.Screen(), r, col, static_cast<int>(text.size())) == text) return r;
    return 0;
  }
  // The display takes a new size; the mouse step after it lets the list see it before
  // the next key.
  void Resize(int rows, int cols) { console.ResizeTo(rows, cols).MouseMove(1, 1); }
  std::vector<uint16_t> Whole() const {
    const con::TextScreen& s = console.Screen();
    return s.CopyRect(1, 1, s.Rows(), s.Cols());
  }

  testing_support::TempDrive drive;
  con::VirtualConsole console;
  dirlist_test::ListRecords st;
};

// At 120x40 the box grows to the left for the longest host name (37 + mark and tag:
// 39 columns) and the size and date columns (29: items from column 48); 8.3 names
// and the rest of the layout stay; folders show their names as they are on disk.
TEST_F(WideList, At120x40TheListShowsHostNamesInFullAndEnterChoosesTheRightFile) {
  console.Screen().Resize(40, 120);
  const uint8_t normal = static_cast<uint8_t>(st.cfg.LBTextColor);
  console.Call([&] {
    EXPECT_TRUE(ScreenUtf8(console, 38, 1, "└"));
    EXPECT_TRUE(ScreenUtf8(console, 38, 120, "┘"));
    EXPECT_TRUE(ScreenText(console, 39, 1, " C:\\ "));
    EXPECT_TRUE(ScreenText(console, 40, 1, " Press ENTER To Select File (Or ESC To Quit)"));
    EXPECT_TRUE(ScreenText(console, 3, 79, " DOS "));
    EXPECT_TRUE(ScreenText(console, 4, 116, "\x1e"));
    EXPECT_TRUE(ScreenText(console, 35, 116, "\x1f"));
    const int longRow = RowOf(kLongFile, 48);
    ASSERT_NE(longRow, 0);
    // read-only: its mark before the tag column
    EXPECT_TRUE(ScreenCells(console, longRow, 48, std::string(kLongFile) + "\x07 ", normal));
    EXPECT_NE(RowOf(std::string(kUnicodeCp437) + std::string(20, ' ') + "  ", 48), 0);
    EXPECT_NE(RowOf("some long directory name  ", 48), 0);
    EXPECT_NE(RowOf("z        bat" + std::string(27, ' '), 48), 0);
    EXPECT_TRUE(ScreenCells(console, 4, 48, "some long directory name" + std::string(15, ' '),
                            static_cast<uint8_t>(st.cfg.LBCsrColor)));
    // ENTER on the long name's row
    for (int r = 4; r < longRow; ++r) console.PressKey({0, 80, 0});
    console.PressKey({13, 28, 0});
  });
  dirlist::RunDirectoryList(st);
  ASSERT_EQ(st.file.HaveFile, 1);
  std::string host;
  ASSERT_EQ(dos::ToHostPath(st.file.ChosenPath, &host), 0);
  EXPECT_EQ(host, drive.Host(kLongFile));
  EXPECT_NE(st.file.FileName.find('~'), std::string::npos);  // commands get the alias
}

// 80x25 -> 120x40 -> 100x30 -> 80x25 with the highlight on the long-named file (the
// 5th entry): each size lays the window out anew and keeps the highlight; back at
// 80x25 the screen is the one shown there before, cell for cell.
TEST_F(WideList, ResizesLayTheListOutAgainAndKeepTheHighlight) {
  const uint8_t high = static_cast<uint8_t>(st.cfg.LBCsrColor);
  const std::string hostTail = std::string("  ") + kLongFile + " ";
  std::vector<uint16_t> at80x25;
  for (int i = 1; i < 5; ++i) console.PressKey({0, 80, 0});
  console.Call([&] {
    const std::string alias = ScreenTextAt(console.Screen(), 8, 63, 13);
    EXPECT_EQ(alias.find('~'), 3u) << alias;
    EXPECT_TRUE(ScreenCells(console, 8, 63, alias, high));
    // a read-only alias: its host name on the path line
    EXPECT_TRUE(ScreenText(console, 24, 81 - static_cast<int>(hostTail.size()), hostTail));
    EXPECT_TRUE(ScreenUtf8(console, 3, 62, "╒"));
    at80x25 = Whole();
  });
  const struct {
    int rows, cols, itemCol;
  } sizes[] = {{40, 120, 48}, {30, 100, 28}};
  for (const auto& size : sizes) {
    Resize(size.rows, size.cols);
    console.Call([&, size] {
      const int r = size.rows, c = size.cols;
      const std::string at = std::to_string(r) + "x" + std::to_string(c);
      EXPECT_TRUE(ScreenUtf8(console, r - 2, 1, "└")) << at;
      EXPECT_TRUE(ScreenUtf8(console, r - 2, c, "┘")) << at;
      EXPECT_TRUE(ScreenUtf8(console, 3, size.itemCol - 1, "╒")) << at;
      EXPECT_TRUE(ScreenUtf8(console, r - 4, c - 4, "╛")) << at;
      EXPECT_TRUE(ScreenCells(console, 8, size.itemCol, std::string(kLongFile) + "\x07 ", high)) << at;
      EXPECT_TRUE(ScreenText(console, r - 1, c + 1 - static_cast<int>(hostTail.size()), hostTail)) << at;
      EXPECT_TRUE(ScreenText(console, r, 1, " Press ENTER To Select File")) << at;
      // nothing of the 80x25 frame is left
      EXPECT_TRUE(ScreenText(console, 23, 2, " ")) << at;
    });
  }
  Resize(25, 80);
  console.Call([&] { EXPECT_EQ(Whole(), at80x25) << console.Screen().Dump(); });
  console.PressKey({27, 1, 0});
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.HaveFile, 0);
}

// A list longer than the box: the highlighted last entry stays shown (at the bottom)
// when the box loses rows.
TEST_F(WideList, TheHighlightedEntryStaysInTheSmallerBox) {
  for (int i = 10; i < 50; ++i) drive.WriteHostFile("f" + std::to_string(i) + ".dat", "x");
  drive.WriteHostFile("zz.zzz", "x");  // the last of the 47 entries
  console.Screen().Resize(40, 120);
  console.PressKey({0, 79, 0});  // END: the last entry, at the bottom of 32 rows
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 35, 48, "zz       zzz ")); });
  Resize(25, 80);
  console.Call([&] {
    EXPECT_TRUE(ScreenCells(console, 20, 63, "zz       zzz ", static_cast<uint8_t>(st.cfg.LBCsrColor)));
    EXPECT_TRUE(ScreenText(console, 4, 63, "f36      dat "));
  });
  console.PressKey({13, 28, 0});
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.FileName, "zz.zzz");
}

// What a wide list shows of names the page cannot hold, of folders in lower case on
// disk, and of names whose aliases sort otherwise: the names as they are, in order.
TEST_F(WideList, WideNamesShowAsTheyAreAndSortByWhatIsShown) {
  const char kCjk[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";  // three wide characters
  drive.WriteHostFile(kCjk, "j");
  for (const char* n : {"longname d.txt", "longname b.txt", "longname a.txt", "longname c.txt"})
    drive.WriteHostFile(n, "x");
  console.Screen().Resize(40, 120);
  console.Call([&] {
    const int cjkRow = RowOf("? ? ? .txt ", 48);
    ASSERT_NE(cjkRow, 0) << console.Screen().Dump();
    const con::Cell head = console.Screen().Get(cjkRow, 48);
    EXPECT_EQ(head.uc[0], U'\u65e5');
    EXPECT_TRUE(head.wide);
    EXPECT_EQ(console.Screen().Get(cjkRow, 49).uc[0], con::kWideTail);
    EXPECT_EQ(console.Screen().Get(cjkRow, 52).uc[0], U'\u8a9e');
    EXPECT_NE(RowOf("sub ", 48), 0);  // "sub" on disk, not "SUB"
    EXPECT_TRUE(ScreenText(console, 40, 92, "F7=Folder  F8=Copy  F9=Move  "));
    const int a = RowOf("longname a.txt", 48);
    ASSERT_NE(a, 0);
    for (int k = 1; k < 4; ++k)
      EXPECT_EQ(ScreenTextAt(console.Screen(), a + k, 48, 14), std::string("longname ") + char('a' + k) + ".txt");
    // Sorted by its characters, not by the '?' standing for them: after the Latin names.
    const int latin = RowOf(kUnicodeCp437, 48);
    ASSERT_NE(latin, 0);
    EXPECT_GT(latin, a + 3);
    EXPECT_GT(cjkRow, latin);
  });
  console.PressKey({27, 1, 0});
  dirlist::RunDirectoryList(st);
}

// A list read at 80 columns is in the order of its aliases ("\x82mile.txt" is MIL~...
// before ZETA); a resize that shows the host names puts it in their order, keeping the
// highlight and the tags.
TEST_F(WideList, AResizeToHostNamesSortsByThemAndKeepsHighlightAndTags) {
  drive.WriteHostFile("\xc3\xa9mile.txt", "e");
  drive.WriteHostFile("zeta.txt", "z");
  console.Type("ze").PressKey({' ', 57, 0});  // zeta tagged and highlighted
  Resize(40, 120);
  console.Call([&] {
    const int zeta = RowOf("zeta     txt", 48), emile = RowOf("\x82mile.txt", 48);
    ASSERT_NE(zeta, 0) << console.Screen().Dump();
    EXPECT_GT(emile, zeta) << console.Screen().Dump();
    EXPECT_TRUE(ScreenText(console, 40, 1, " Enter Archive, Delete, Or Slide-Show Command"));
  });
  console.PressKey({13, 28, 0});
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.FileName, "zeta.txt");
}

// Entering a folder whose list is narrower leaves nothing of the wider box.
TEST_F(WideList, ANarrowerListLeavesNoFrameOfTheWiderOne) {
  console.Screen().Resize(40, 120);
  console.Call([&] { EXPECT_TRUE(ScreenUtf8(console, 3, 47, "\u2552")); });
  console.PressKey({0, 80, 0}).PressKey({13, 28, 0});  // into "sub"
  console.Call([&] {
    EXPECT_TRUE(ScreenText(console, 4, 74, "..")) << console.Screen().Dump();
    for (int row : {3, 4, 20, 36, 37}) EXPECT_TRUE(ScreenText(console, row, 47, " ")) << row;
  });
  console.PressKey({27, 1, 0});
  dirlist::RunDirectoryList(st);
}

TEST(EntryDetails, SizeAndDateColumns) {
  const int64_t t = 1700000000;
  struct tm local{};
  const time_t tt = t;
  localtime_r(&tt, &local);
  char date[20];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  EXPECT_EQ(dirlist::DetailsText(false, 1234567, t), std::string("   1,234,567 ") + date);
  EXPECT_EQ(dirlist::DetailsText(true, 4096, t), std::string("       <DIR> ") + date);
  EXPECT_EQ(dirlist::DetailsText(false, 10737418240, t), std::string(" 10737418240 ") + date);
  EXPECT_EQ(dirlist::DetailsText(false, 0, t).size(), static_cast<size_t>(dirlist::kDetailsWidth));
}

}  // namespace
