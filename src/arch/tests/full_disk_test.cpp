// Work directories on a full drive: the browser says so and closes. Needs a small
// tmpfs, so it runs only where mounting is allowed.
#include <sys/mount.h>

#include <fstream>

#include "arch/archive_browser.h"
#include "arch/tests/browse_fixture.h"
#include "platform/dos/dos_drives.h"

namespace archive_test {
namespace {

// Unmounts and removes the folder whatever the test's outcome.
struct Mounted {
  std::string dir;
  ~Mounted() {
    umount(dir.c_str());
    testing_support::RemoveTree(dir);
  }
};

TEST_F(BrowseTest, FullWorkDriveShowsDiskFullAndClosesTheBrowser) {
  const std::string mnt = testing_support::MakeTempDir();
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) {
    testing_support::RemoveTree(mnt);
    GTEST_SKIP() << "no tmpfs mount here";
  }
  Mounted guard{mnt};
  std::system(("mkdir -p '" + mnt + "/)$(/)$('").c_str());
  {
    std::ofstream fill(mnt + "/fill", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
  }
  Write("a.txt", "a\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt"));
  const std::string map = "C=" + drive_->Root() + ",D=" DROVER_BIN_DIR ",E=" + mnt;
  dos::SetDriveMap(map, drive_->Root());
  setenv("DROVER_DRIVES", map.c_str(), 1);
  st_.cfg.WorkDir1 = "E:\\)$(\\";
  st_.cfg.WorkDir2 = "E:\\)$(\\)$(\\";
  Open("d.zip");
  std::string msg;
  console_.Call([&] { msg = console_.TextAt(25, 1, 11); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(msg, " Disk Full ");
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_EQ(st_.archive.ArchivePathTail, "");
  EXPECT_TRUE(Exists("d.zip"));
}

}  // namespace
}  // namespace archive_test
