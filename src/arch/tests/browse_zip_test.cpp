// The archive list over real archives: ENTER, ESC, nesting, extract, delete.
#include <cstdio>
#include <functional>

#include "arch/archive_browser.h"
#include "arch/tests/browse_fixture.h"

namespace archive_test {
namespace {

TEST_F(BrowseTest, ZipListsRetrievesAndComesBack) {
  Write("a.txt", "alpha\n");
  Write("b.txt", "bravo\n");
  ASSERT_TRUE(Host(*drive_, "zip -q data.zip a.txt b.txt"));
  Open("data.zip");
  std::string row1, row2, row3;
  console_.Call([&] { row1 = ListRow(1); row2 = ListRow(2); row3 = ListRow(3); })
      .PressKey(kDown).PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(row1, "ZIPINFO      ");
  EXPECT_EQ(row2, "a        txt ");
  EXPECT_EQ(row3, "b        txt ");
  ASSERT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_EQ(st_.file.FileName, "b.txt");
  EXPECT_EQ(Read(")$(/b.txt"), "bravo\n");
  EXPECT_EQ(st_.archive.ArchivePathTail, "\\data.zip");
  // back from the view: the same list, the same highlight; ESC leaves
  std::string current;
  console_.Call([&] { current = ListRow(3); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_EQ(st_.archive.ArchivePathTail, "");
}

// The highlighted member's full stored name at the right end of the path line, on
// each level and again when a deeper level is left; the header keeps the plain line.
TEST_F(BrowseTest, FullNamesOfTheHighlightedMemberOnThePathLine) {
  drive_->MakeHostDir("folder");
  drive_->MakeHostDir("pack");
  Write("folder/long member name.txt", "inner text\n");
  ASSERT_TRUE(Host(*drive_, "zip -q 'pack/inner archive.zip' 'folder/long member name.txt'"));
  ASSERT_TRUE(Host(*drive_, "zip -q outer.zip 'pack/inner archive.zip'"));
  Open("outer.zip");
  std::vector<std::string> rows;
  uint8_t attr = 0;
  const auto row24 = [&] { rows.push_back(console_.TextAt(24, 1, 80)); };
  console_.Call(row24).PressKey(kDown).Call([&] { row24(); attr = console_.AttrAt(24, 79); })
      .PressKey(kEnter).Call(row24).PressKey(kDown).Call(row24).PressKey(kEsc).Call(row24).PressKey(kEsc);
  arch::BrowseArchive(st_);
  ASSERT_EQ(rows.size(), 5u);
  const std::string plain = " C:\\OUTER.ZIP" + std::string(67, ' ');
  const std::string outerFull = "  pack/inner archive.zip ";
  EXPECT_EQ(rows[0], plain);
  EXPECT_EQ(rows[1], plain.substr(0, 80 - outerFull.size()) + outerFull);
  EXPECT_EQ(attr, st_.cfg.LBCsrColor);
  EXPECT_EQ(rows[2].find("  pack/"), std::string::npos) << rows[2];  // the inner header
  EXPECT_NE(rows[2].find("\\OUTER.ZIP\\INNER~"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3].substr(0, 80 - 30), rows[2].substr(0, 80 - 30));
  EXPECT_EQ(rows[3].substr(80 - 30), "  folder/long member name.txt ");
  EXPECT_EQ(rows[4], rows[1]);
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

// Back from the view of a member, the highlighted member's full name is on the path
// line again: kept over the view while the listing stays as it was, read again when
// the listing changed, none when it is gone.
TEST_F(BrowseTest, FullNamesComeBackAfterTheView) {
  drive_->MakeHostDir("folder");
  Write("folder/long member name.txt", "text\n");
  ASSERT_TRUE(Host(*drive_, "zip -q data.zip 'folder/long member name.txt'"));
  const std::string listing = ")$(/)$(/zipinfo", plain = " C:\\DATA.ZIP" + std::string(68, ' ');
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = Read(listing);
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // while the member is viewed
    std::string tail;                 // the path line's end after the return
  };
  const Case cases[] = {
      {"unchanged", [] {}, "  folder/long member name.txt "},
      {"rewritten", [&] { Write(listing, replaced("long member name", "other")); }, "  folder/other.txt "},
      {"gone", [&] { ASSERT_EQ(std::remove(drive_->Host(listing).c_str()), 0); }, ""},
  };
  for (const Case& c : cases) {
    st_.archive = arch::ArchiveState();
    Open("data.zip");
    console_.PressKey(kDown).PressKey(kEnter);
    arch::BrowseArchive(st_);
    ASSERT_EQ(st_.archive.ArchiveLevel, 1) << c.what;
    EXPECT_EQ(st_.archive.KeptNames.level, 1) << c.what;  // not freed on the way to the view
    c.meanwhile();
    std::string row;
    console_.Call([&] { row = console_.TextAt(24, 1, 80); }).PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(row, plain.substr(0, 80 - c.tail.size()) + c.tail) << c.what;
    EXPECT_EQ(st_.archive.ArchiveLevel, -27) << c.what;
  }
}

// Work directories under a folder with a long host name: the command lines name them
// by their short forms, so retrieval still fits a DOS command line.
TEST_F(BrowseTest, LongWorkFolderNamesReachTheCommandLinesInShortForm) {
  const std::string longName = "temporary-files-of-deskrover-in-a-folder-with-a-long-name";
  drive_->MakeHostDir(longName);
  drive_->MakeHostDir(longName + "/)$(");
  drive_->MakeHostDir(longName + "/)$(/)$(");
  std::string upper = longName;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  st_.cfg.WorkDir1 = "C:\\" + upper + "\\)$(\\";
  st_.cfg.WorkDir2 = st_.cfg.WorkDir1 + ")$(\\";
  Write("a.txt", "alpha\n");
  ASSERT_TRUE(Host(*drive_, "zip -q data.zip a.txt"));
  Open("data.zip");
  console_.PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.file.FileName, "a.txt");
  EXPECT_EQ(Read(longName + "/)$(/a.txt"), "alpha\n");
  const std::string batch = Read(longName + "/)$(/)$(/cl.bat");
  EXPECT_EQ(batch.find(upper), std::string::npos) << batch;
  EXPECT_LE(batch.size(), 128u + 13u) << batch;  // "@Echo off" and the line ends
}

}  // namespace
}  // namespace archive_test
