// Each archive type made by its archiver from the F-keys' command lines, checked by the
// standard tool for the format, then browsed: the members are listed and one retrieved.
#include "arch/archive_browser.h"
#include "arch/create_archive.h"
#include "arch/update_archive.h"
#include "arch/tests/browse_fixture.h"

namespace archive_test {
namespace {

struct Case {
  int key;
  const char* archive;  // what the key leaves
  const char* check;    // the standard tool listing it
  const char* header;
};

const Case kCases[] = {
    {-60, "pack.arc", "nomarch -l pack.arc", "ARCINFO      "},
    {-61, "pack.arj", "arj l pack.arj", "ARJINFO      "},
    {-62, "pack.lzh", "lha l pack.lzh", "LZHINFO      "},
    {-63, "pack.pak", "nomarch -l pack.pak", "PAKINFO      "},
    {-64, "pack.zip", "unzip -l pack.zip", "ZIPINFO      "},
    {-95, "pack.exe", "", "ARCINFO      "},
    {-96, "pack.exe", "arj l pack.exe", "ARJINFO      "},
    {-97, "pack.exe", "", "LZHINFO      "},
    {-98, "pack.exe", "", "PAKINFO      "},
    {-99, "pack.exe", "unzip -l pack.exe", "ZIPINFO      "},
};

TEST_F(BrowseTest, EveryTypeIsCreatedListedAndRetrieved) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    Write("a.txt", "alpha\n");
    Write("b.txt", "bravo bravo\n");
    CreateArchive(st_.cfg, "pack", "", {"a.txt", "b.txt"}, c.key);
    ASSERT_TRUE(Exists(c.archive));
    if (c.key <= -95) {
      EXPECT_FALSE(Exists(std::string("pack.") + (c.key == -95 ? "arc" : c.key == -96 ? "arj" : c.key == -97 ? "lzh" : c.key == -98 ? "pak" : "zip")));
      EXPECT_FALSE(Exists(")$(/)$(/temp.exe"));
    }
    {
      // no standard tool reads these self-extracting programs: they extract themselves
      const std::string listing =
          HostOutput(*drive_, *c.check ? c.check : "rm -rf sfx; mkdir sfx && cd sfx && ../pack.exe >/dev/null && ls");
      EXPECT_NE(listing.find("a.txt"), std::string::npos) << listing;
      EXPECT_NE(listing.find("b.txt"), std::string::npos) << listing;
    }
    Open(c.archive);
    std::string rows[3];
    console_.Call([&] { for (int i = 0; i < 3; ++i) rows[i] = ListRow(i + 1); })
        .PressKey(kDown).PressKey(kDown).PressKey(kEnter);
    arch::BrowseArchive(st_);
    EXPECT_EQ(rows[0], c.header);
    EXPECT_EQ(rows[1], "a        txt ");
    EXPECT_EQ(rows[2], "b        txt ");
    EXPECT_EQ(st_.archive.ArchiveLevel, 1);
    EXPECT_EQ(st_.archive.ArchiveLocked, c.key <= -95);
    EXPECT_EQ(Read(")$(/b.txt"), "bravo bravo\n");
    console_.PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(st_.archive.ArchiveLevel, -27);
    Host(*drive_, "rm -rf sfx pack.* ')$(/b.txt'");
  }
}

// The modern kinds: created from the files through the reader's writer, checked by
// bsdtar, browsed, a member retrieved, edited and put back, another deleted.
TEST_F(BrowseTest, ModernKindsAreCreatedBrowsedUpdatedAndDeletedFrom) {
  if (!Host(*drive_, "command -v bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  st_.cfg.ROARC = "d:\\anyarc.exe";
  st_.cfg.ReadOnlyArcExt = "tar,tgz,txz,7z,cpi";
  for (const char* archive : {"pack.tgz", "pack.7z", "pack.cpi", "pack.txz", "pack.tar"}) {
    SCOPED_TRACE(archive);
    Write("a.txt", "alpha\n");
    Write("b.txt", "bravo bravo\n");
    arch::CreateModernArchive(st_.cfg, archive, {"a.txt", "b.txt"});
    ASSERT_TRUE(Exists(archive));
    const std::string listing = HostOutput(*drive_, std::string("bsdtar -tf ") + archive);
    EXPECT_EQ(listing, "a.txt\nb.txt\n");
    Open(archive);
    std::string rows[3];
    console_.Call([&] { for (int i = 0; i < 3; ++i) rows[i] = ListRow(i + 1); })
        .PressKey(kDown).PressKey(kDown).PressKey(kEnter);
    arch::BrowseArchive(st_);
    EXPECT_EQ(rows[0], "ANYINFO      ");
    EXPECT_EQ(rows[2], "b        txt ");
    ASSERT_EQ(st_.file.FileName, "b.txt");
    EXPECT_FALSE(st_.archive.ArchiveReadOnly);
    Write(")$(/b.txt", "edited\n");
    arch::UpdateArchiveMember(st_);
    EXPECT_EQ(HostOutput(*drive_, std::string("bsdtar -xOf ") + archive + " b.txt"), "edited\n");
    // Back in the list: DELETE on the first member.
    console_.PressKey({0, 72, 0}).PressKey(kDelete).Type("y").PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(HostOutput(*drive_, std::string("bsdtar -tf ") + archive), "b.txt\n");
    EXPECT_EQ(st_.archive.ArchiveLevel, -27);
    Host(*drive_, "rm -f pack.* ')$(/b.txt'");
  }
}

}  // namespace
}  // namespace archive_test
