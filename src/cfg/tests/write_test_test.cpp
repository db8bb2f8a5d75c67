/*
 * Runs the write test on a temporary DOS drive and compares its answers with the files left on the
 * host, then checks the backslash helper against a short table of paths. The DOS paths are upper
 * case and the host names lower case, so the checks also rely on the drive matching them.
 */
#include "cfg/write_test.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace {

TEST(AddTrailingBackslash, OnlyWhenMissingAndNotEmpty) {
  for (auto [in, want] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"C:\\TMP", "C:\\TMP\\"}, {"C:\\TMP\\", "C:\\TMP\\"}, {"C:", "C:\\"}}) {
    std::string s = in;
    cfg::AddTrailingBackslash(&s);
    EXPECT_EQ(s, want);
  }
}

TEST(TestWritable, DirectoriesAndFiles) {
  testing_support::TempDrive drive;
  drive.MakeHostDir("dir");
  drive.WriteHostFile("full.txt", "keep me");
  EXPECT_TRUE(cfg::TestWritable("C:\\DIR", false));
  EXPECT_TRUE(cfg::TestWritable("C:\\DIR\\", false));
  // The probe file made for the two directory checks above must be gone again.
  EXPECT_FALSE(drive.HostExists("dir/$(pe)$$$.$$$"));
  EXPECT_FALSE(cfg::TestWritable("", false));
  EXPECT_FALSE(cfg::TestWritable("C:\\MISSING", false));
  EXPECT_FALSE(cfg::TestWritable("C:\\FULL.TXT", false));  // a file is no directory
  EXPECT_TRUE(cfg::TestWritable("C:\\FULL.TXT", true));
  EXPECT_EQ(drive.ReadHostFile("full.txt"), "keep me");     // non-empty file stays
  EXPECT_TRUE(cfg::TestWritable("C:\\DIR\\NEW.TXT", true));
  EXPECT_FALSE(drive.HostExists("dir/new.txt"));            // empty test file goes
}

}  // namespace
