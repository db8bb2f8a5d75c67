// The archive list on screens larger than 80x25 and across resizes: full member names
// where the listing gives them, the listing names still driving the commands.
#include "arch/archive_browser.h"
#include "arch/tests/browse_fixture.h"
#include "support/screen_check.h"

namespace archive_test {
namespace {

const char kLongMember[] = "folder/a rather long member name.txt";

class WideArchiveList : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    if (IsSkipped()) return;
    drive_->MakeHostDir("folder");
    Write(kLongMember, "long member\n");
    Write("short.txt", "short\n");
    Write("Ünïcode naïve member.txt", "unicode\n");
    ASSERT_TRUE(Host(*drive_, "zip -q pack.zip folder/*.txt short.txt 'Ünïcode naïve member.txt' && rm -r folder "
                              "short.txt 'Ünïcode naïve member.txt'"));
    Open("pack.zip");
    // What the program leaves behind the list: the cleared view window.
    console_.Screen().Fill({' ', static_cast<uint8_t>(st_.cfg.TextColor)});
  }
  // The first row of the box whose text at `col` starts with `text`; 0 if none.
  int RowOf(std::string_view text, int col) const {
    for (int r = 4; r < console_.Screen().Rows() - 4; ++r)
      if (console_.TextAt(r, col, static_cast<int>(text.size())) == text) return r;
    return 0;
  }
  std::vector<uint16_t> Whole() const {
    const con::TextScreen& s = console_.Screen();
    return s.CopyRect(1, 1, s.Rows(), s.Cols());
  }
};

// At 120x40 the box grows for the longest full name (36 + 2: items from column 78);
// ENTER on it retrieves that member.
TEST_F(WideArchiveList, At120x40MembersShowTheirFullNamesAndEnterRetrievesTheRightOne) {
  console_.Screen().Resize(40, 120);
  console_.Call([&] {
    EXPECT_TRUE(ScreenText(console_, 4, 78, "ZIPINFO" + std::string(31, ' ')));
    EXPECT_TRUE(ScreenText(console_, 3, 92, " ARCHIVE "));
    EXPECT_TRUE(ScreenText(console_, 39, 1, " C:\\PACK.ZIP "));
    EXPECT_TRUE(ScreenText(console_, 40, 1, " Press ENTER To Select File (Or ESC To Exit Archive)"));
    EXPECT_NE(RowOf("\x9an\x8b" "code na\x8bve member.txt  ", 78), 0);
    EXPECT_NE(RowOf("short    txt" + std::string(26, ' '), 78), 0);
    const int longRow = RowOf(std::string(kLongMember) + "  ", 78);
    ASSERT_NE(longRow, 0);
    for (int r = 4; r < longRow; ++r) console_.PressKey(kDown);
    console_.PressKey(kEnter);
  });
  arch::BrowseArchive(st_);
  ASSERT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_NE(st_.file.FileName.find('~'), std::string::npos) << st_.file.FileName;
  EXPECT_EQ(Read(")$(/" + st_.file.FileName), "long member\n");
}

// 80x25 -> 120x40 -> 80x25 with the long-named member highlighted: the wide box shows
// it in full and highlighted, and 80x25 comes back cell for cell.
TEST_F(WideArchiveList, ResizesLayTheListOutAgainAndKeepTheHighlight) {
  std::vector<uint16_t> at80x25;
  int row = 0;
  console_.Call([&] {
    for (row = 5; row < 21 && console_.TextAt(row, 63, 13).find('~') == std::string::npos; ++row) {
    }
    ASSERT_LT(row, 21);
    for (int r = 4; r < row; ++r) console_.PressKey(kDown);
    console_.Call([&] { at80x25 = Whole(); });
    console_.ResizeTo(40, 120).MouseMove(1, 1);
    console_.Call([&] {
      EXPECT_TRUE(ScreenCells(console_, row, 78, std::string(kLongMember) + "  ",
                              static_cast<uint8_t>(st_.cfg.LBCsrColor)));
      EXPECT_TRUE(ScreenUtf8(console_, 38, 120, "┘"));
      EXPECT_TRUE(ScreenText(console_, 39, 121 - 39, std::string("  ") + kLongMember + " "));
      EXPECT_TRUE(ScreenText(console_, 23, 2, " "));  // nothing of the 80x25 frame is left
    });
    console_.ResizeTo(25, 80).MouseMove(1, 1);
    console_.Call([&] { EXPECT_EQ(Whole(), at80x25) << console_.Screen().Dump(); });
    console_.PressKey(kEsc);
  });
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

}  // namespace
}  // namespace archive_test
