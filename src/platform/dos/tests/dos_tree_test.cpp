/*
 * Runs the tree operations (copy, move, count, remove) on real files in a temporary drive and
 * checks the outcome through host calls. Each test starts from the same small tree, built by the
 * fixture, so the counts and modes expected below follow from its constructor. Callbacks in
 * TreeWork steer an operation: progress can stop it and askReplace decides about a target that
 * exists. The result tells a stop, an error and a folder put into itself apart.
 */
#include "platform/dos/dos_tree.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "support/temp_drive.h"

namespace {

// Builds src with a.txt (5 bytes), deep/Long Name.txt (4 bytes) and a symbolic link that leads out
// of the drive, beside an empty dst. Tests may change the tree freely, as gtest makes a new
// fixture for each one.
class DosTree : public ::testing::Test {
 protected:
  DosTree() {
    drive.MakeHostDir("src/deep");
    drive.WriteHostFile("src/a.txt", "alpha");
    drive.WriteHostFile("src/deep/Long Name.txt", "long");
    // Set with chmod because the umask would alter a mode given at creation.
    chmod(drive.Host("src/deep").c_str(), 0750);
    symlink("/etc/passwd", drive.Host("src/out-link").c_str());
    // A fixed time long past, for both access and modification, so a copy that merely took the
    // current time would be noticed.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, drive.Host("src/a.txt").c_str(), times, 0);
    chmod(drive.Host("src/a.txt").c_str(), 0640);
    drive.MakeHostDir("dst");
  }
  // Pass follow as false to look at a link itself. A path that can't be read gives a zeroed
  // struct, whose mode fails the checks below.
  struct stat Stat(const std::string& rel, bool follow = true) {
    struct stat st{};
    (follow ? stat : lstat)(drive.Host(rel).c_str(), &st);
    return st;
  }
  testing_support::TempDrive drive;
};

TEST_F(DosTree, CopyKeepsTimesModesAndLinksAsLinks) {
  std::vector<std::string> progress;
  dos::TreeWork work;
  work.progress = [&](int64_t files, int64_t bytes, const std::string& name) {
    progress.push_back(std::to_string(files) + "/" + std::to_string(bytes) + " " + name);
    // True lets the copy go on; false stops it.
    return true;
  };
  const dos::TreeResult r = dos::CopyEntries({"src"}, "dst", work);
  ASSERT_EQ(r.error, 0) << r.name;
  EXPECT_EQ(drive.ReadHostFile("dst/src/a.txt"), "alpha");
  EXPECT_EQ(drive.ReadHostFile("dst/src/deep/Long Name.txt"), "long");
  EXPECT_EQ(Stat("dst/src/a.txt").st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(Stat("dst/src/a.txt").st_mode & 07777, 0640u);
  EXPECT_EQ(Stat("dst/src/deep").st_mode & 07777, 0750u);
  char text[64] = {};
  // readlink adds no terminating zero, so one byte of the zeroed buffer is held back for it.
  ASSERT_GT(readlink(drive.Host("dst/src/out-link").c_str(), text, sizeof text - 1), 0);
  EXPECT_STREQ(text, "/etc/passwd");
  EXPECT_TRUE(S_ISLNK(Stat("dst/src/out-link", false).st_mode));
  ASSERT_FALSE(progress.empty());
  // The totals at the end: the link counts as a third file but adds no bytes, so 5 + 4 = 9.
  EXPECT_EQ(progress.back().substr(0, 4), "3/9 ");
  // One file under a new name; the source is kept.
  ASSERT_EQ(dos::CopyEntries({"src\\a.txt"}, "dst\\b.txt", {}).error, 0);
  EXPECT_EQ(drive.ReadHostFile("dst/b.txt"), "alpha");
  EXPECT_EQ(drive.ReadHostFile("src/a.txt"), "alpha");
}

// A copy stopped inside a tree leaves the folders it made with their sources' modes,
// not the owner-only mode they have while they fill.
TEST_F(DosTree, AStoppedCopyLeavesItsFoldersWithTheirOwnModes) {
  chmod(drive.Host("src").c_str(), 0751);
  dos::TreeWork work;
  // Stops at the file inside deep, when both src and deep have been made but neither is finished.
  work.progress = [](int64_t, int64_t, const std::string& name) { return name != "Long Name.txt"; };
  const dos::TreeResult r = dos::CopyEntries({"src"}, "dst", work);
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(Stat("dst/src").st_mode & 07777, 0751u);
  EXPECT_EQ(Stat("dst/src/deep").st_mode & 07777, 0750u);
}

TEST_F(DosTree, ReplaceAsksAndReadOnlyTargetsAreRefused) {
  drive.WriteHostFile("dst/a.txt", "old");
  // The order of cases matters: skip and stop both leave "old" for the next one, and replace comes
  // last because it changes the target to "alpha", which the read-only part then relies on.
  struct Case {
    dos::ReplaceAnswer answer;
    std::string after;
    bool stopped;
  } cases[] = {{dos::ReplaceAnswer::kSkip, "old", false},
               {dos::ReplaceAnswer::kStop, "old", true},
               {dos::ReplaceAnswer::kReplace, "alpha", false}};
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    dos::TreeWork work;
    work.askReplace = [&](const std::string& name) {
      asked.push_back(name);
      return c.answer;
    };
    const dos::TreeResult r = dos::CopyEntries({"src\\a.txt"}, "dst", work);
    // Stopping at the question is not an error; only the stopped flag shows it.
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.stopped, c.stopped);
    EXPECT_EQ(asked, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(drive.ReadHostFile("dst/a.txt"), c.after);
  }
  // From here the answer is always to replace, yet a target without write permission must still be
  // refused.
  chmod(drive.Host("dst/a.txt").c_str(), 0444);
  dos::TreeWork yes;
  yes.askReplace = [](const std::string&) { return dos::ReplaceAnswer::kReplace; };
  for (bool move : {false, true}) {
    // New text in the source, so a target that was overwritten could not pass for the old "alpha".
    drive.WriteHostFile("src/a.txt", "new");
    const dos::TreeResult r = move ? dos::MoveEntries({"src\\a.txt"}, "dst", yes) : dos::CopyEntries({"src\\a.txt"}, "dst", yes);
    EXPECT_EQ(r.error, dos::kAccessDenied);
    EXPECT_EQ(r.name, "a.txt");
    EXPECT_EQ(drive.ReadHostFile("dst/a.txt"), "alpha");
    EXPECT_TRUE(drive.HostExists("src/a.txt"));
  }
  // No temporary is left beside the targets.
  EXPECT_EQ(dos::CopyEntries({"src"}, "dst", {}).error, 0);
  std::vector<std::string> names;
  for (const char* dir : {"dst", "dst/src"}) {
    // Host names are read directly, so a leftover shows up whatever the DOS layer would list.
    DIR* d = opendir(drive.Host(dir).c_str());
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
  }
  for (const std::string& n : names) EXPECT_EQ(n.find(".~drover"), std::string::npos) << n;
}

TEST_F(DosTree, MoveIsOneRenameAndAFolderNeverGoesIntoItself) {
  // Keeping the inode shows the file was renamed, not copied and deleted.
  const ino_t inode = Stat("src/a.txt").st_ino;
  ASSERT_EQ(dos::MoveEntries({"src"}, "dst", {}).error, 0);
  EXPECT_FALSE(drive.HostExists("src"));
  EXPECT_EQ(Stat("dst/src/a.txt").st_ino, inode);
  for (bool move : {false, true}) {
    const dos::TreeResult r =
        move ? dos::MoveEntries({"dst\\src"}, "dst\\src\\deep", {}) : dos::CopyEntries({"dst\\src"}, "dst\\src\\deep", {});
    EXPECT_TRUE(r.intoItself) << move;
    EXPECT_TRUE(drive.HostExists("dst/src/deep/Long Name.txt"));
  }
  // Several sources need a folder to go into.
  EXPECT_EQ(dos::CopyEntries({"dst\\src\\a.txt", "dst\\src\\deep"}, "nothere", {}).error, dos::kPathNotFound);
}

TEST_F(DosTree, RemoveTreeCountsAndRefusesATreeWithAReadOnlyFile) {
  dos::TreeCount count;
  // The folder itself is counted, so src and deep make two, and the link is one of the three
  // files.
  ASSERT_EQ(dos::CountTree("src", &count), 0);
  EXPECT_EQ(count.files, 3);
  EXPECT_EQ(count.folders, 2);
  EXPECT_EQ(count.bytes, 9);
  chmod(drive.Host("src/deep/Long Name.txt").c_str(), 0444);
  dos::TreeResult r = dos::RemoveTree("src", {});
  EXPECT_EQ(r.error, dos::kAccessDenied);
  EXPECT_EQ(r.name, "Long Name.txt");
  // This file is writable, so its survival shows that the refusal came before the removal got to
  // it.
  EXPECT_TRUE(drive.HostExists("src/a.txt"));
  chmod(drive.Host("src/deep/Long Name.txt").c_str(), 0644);
  r = dos::RemoveTree("src", {});
  EXPECT_EQ(r.error, 0);
  EXPECT_FALSE(drive.HostExists("src"));
  EXPECT_TRUE(drive.HostExists("dst"));
  // The link was removed, not what it points at.
  EXPECT_EQ(access("/etc/passwd", F_OK), 0);
}

}  // namespace
