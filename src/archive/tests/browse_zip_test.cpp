// The archive list over real archives: ENTER, ESC, nesting, extract, delete.
#include "archive/archive_browser.h"
#include "archive/tests/browse_fixture.h"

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

}  // namespace
}  // namespace archive_test
