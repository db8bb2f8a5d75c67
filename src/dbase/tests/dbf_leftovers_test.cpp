// A pack killed halfway (SIGKILL, as kill -9 does) leaves its temporaries; the next
// pack in that folder removes them, and only them.
#include "dbase/dbf_leftovers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "dbase/dbf_pack.h"
#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;

namespace {

// The folder's names, less the held names of this process (freed off its path).
std::vector<std::string> Names(const std::string& dir) {
  const std::string own = HeldNamePrefix() + std::to_string(getpid()) + "-";
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(own, 0) != 0) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DbfLeftovers, ANextPackRemovesWhatAKilledPackLeft) {
  testing_support::TempDrive drive;
  std::vector<std::string> records;
  for (int i = 0; i < 120000; ++i)  // over two 1 MiB chunks
    records.push_back(dbf_test::SalesRecord(i % 3 ? ' ' : '*', "N" + std::to_string(i), "CA", "1"));
  const std::string table = dbf_test::TableBytes(dbf_test::SalesFields(), records);
  drive.WriteHostFile("sales.dbf", table);
  drive.WriteHostFile("keep.bak", "the user's own backup");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DbfProgress progress;
    progress.percent = [](int, std::string_view text) {
      if (text == "60 %") raise(SIGKILL);
    };
    PackTable("C:\\SALES.DBF", 1, progress);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string dead = std::to_string(child);
  // The backup, the half-written replacement and their marks are left.
  EXPECT_EQ(Names(drive.Root()),
            (std::vector<std::string>{".~drv-bak-" + dead + "-sales.bak",
                                      ".~drv-tmp-" + dead + "-~drv0000.tmp", "keep.bak",
                                      "sales.bak", "sales.dbf", "~drv0000.tmp"}));
  EXPECT_EQ(drive.ReadHostFile("sales.dbf"), table);

  // A mark of a dead run whose name the user has since taken for a file of their own,
  // and the temporaries of a run still going (this one), stay.
  const std::string mine = std::to_string(getpid());
  ASSERT_EQ(
      link(drive.Host("sales.dbf").c_str(), drive.Host(".~drv-bak-" + dead + "-keep.bak").c_str()),
      0);
  drive.WriteHostFile("~drv0009.tmp", "running");
  ASSERT_EQ(link(drive.Host("~drv0009.tmp").c_str(),
                 drive.Host(".~drv-tmp-" + mine + "-~drv0009.tmp").c_str()),
            0);
  ASSERT_EQ(link(drive.Host("sales.dbf").c_str(), drive.Host(".~drv-held-" + dead + "-0").c_str()),
            0);

  ASSERT_EQ(PackTable("C:\\SALES.DBF", 1), 0);
  EXPECT_EQ(Names(drive.Root()),
            (std::vector<std::string>{".~drv-tmp-" + mine + "-~drv0009.tmp", "keep.bak",
                                      "sales.dbf", "~drv0009.tmp"}));
  EXPECT_EQ(drive.ReadHostFile("keep.bak"), "the user's own backup");
  EXPECT_EQ(drive.ReadHostFile("sales.dbf").size(), 129 + 80000 * 23 + 1u);
}

// The run's log names the folders it marked files in: a later start sweeps them
// without a pack there.
TEST(DbfLeftovers, TheLogOfAKilledRunLeadsALaterStartToWhatItLeft) {
  testing_support::TempDrive drive;
  drive.MakeHostDir("data");
  std::vector<std::string> records;
  for (int i = 0; i < 120000; ++i)
    records.push_back(dbf_test::SalesRecord(i % 3 ? ' ' : '*', "N" + std::to_string(i), "CA", "1"));
  const std::string table = dbf_test::TableBytes(dbf_test::SalesFields(), records);
  drive.WriteHostFile("data/sales.dbf", table);
  drive.WriteHostFile("data/keep.bak", "the user's own backup");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dos::SetLeftoverLog("C:\\MARKS.LOG");
    DbfProgress progress;
    progress.percent = [](int, std::string_view text) {
      if (text == "60 %") raise(SIGKILL);
    };
    progress.replaceOther = [](std::string_view) { return true; };
    PackTable("C:\\DATA\\SALES.DBF", 1, progress);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Names(drive.Host("data")).size(), 6u);
  dos::SweepLeftoverLog("C:\\MARKS.LOG");
  EXPECT_EQ(Names(drive.Host("data")), (std::vector<std::string>{"keep.bak", "sales.dbf"}));
  EXPECT_EQ(drive.ReadHostFile("data/sales.dbf"), table);
  EXPECT_FALSE(drive.HostExists("MARKS.LOG") || drive.HostExists("marks.log"));
}

}  // namespace
