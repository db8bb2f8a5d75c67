/*
 * Checks which parent folders MakePrivateHostDir accepts, by giving real folders various owners,
 * groups and modes and trying to make a work directory in each.
 */
#include "platform/dos/host_private_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_error.h"
#include "support/temp_drive.h"

namespace {

// The parent decides whether another user could swap the work directory out: its
// owner, its group and whether others may write there.
TEST(PrivateDirParent, OnlyParentsNoOtherUserControls) {
  if (geteuid() != 0) GTEST_SKIP() << "giving folders to other users needs root";
  // Plain numbers are enough, as chown doesn't need an account with that id.
  const uid_t other = 4321;
  const gid_t otherGroup = 4321;
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool usable;
  } cases[] = {
      {"mine", 0, 0, 0755, true},
      {"another user's", other, 0, 0755, false},
      {"another user's, even sticky", other, 0, 01777, false},
      {"writable by others", 0, 0, 0777, false},
      {"writable by others but sticky", 0, 0, 01777, true},
      {"writable by another group", 0, otherGroup, 0775, false},
      {"writable by my group", 0, getegid(), 0775, true},
  };
  const std::string root = testing_support::MakeTempDir();
  int n = 0;
  for (const auto& c : cases) {
    // A new parent for each case, so no earlier work directory is in the way.
    const std::string parent = root + "/p" + std::to_string(n++);
    ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
    ASSERT_EQ(chown(parent.c_str(), c.owner, c.group), 0);
    // The mode is set last: mkdir is subject to the umask, and chown may clear mode bits.
    ASSERT_EQ(chmod(parent.c_str(), c.mode), 0);
    const int got = dos::MakePrivateHostDir((parent + "/work").c_str());
    EXPECT_EQ(got == dos::kOk, c.usable) << c.what << ": " << got;
    struct stat st;
    // A refusal must also leave no directory behind.
    EXPECT_EQ(stat((parent + "/work").c_str(), &st) == 0, c.usable) << c.what;
  }
  testing_support::RemoveTree(root);
}

}  // namespace
