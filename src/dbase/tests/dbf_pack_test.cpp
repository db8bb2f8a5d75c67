/*
 * Packs small tables on a temporary drive and checks the result code, the bytes left in the table
 * and whether a backup or temporary file remains. Records turns a string of deletion flags into
 * rows, and the fixture wraps them in a complete table image. The second argument of PackTable is
 * the backup setting: 0 makes none, 1 refuses to pack without one, 2 packs even when it can't be
 * made. Callbacks in DbfProgress let a test look at the drive while a pack is still running.
 */
#include "dbase/dbf_pack.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "dbase/dbf_table.h"
#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;
using dbf_test::SalesFields;
using dbf_test::SalesRecord;
using dbf_test::TableBytes;

namespace {

// A 32-byte file header, three 32-byte field descriptors and 33 = 32 + 1 for the terminator: 129
// bytes, so the first record starts at offset 129.
constexpr size_t kHeader = 32 * 3 + 33;
// The deletion flag counts as one of the 23 bytes, so two records and the end mark make a file of
// 129 + 46 + 1 = 176 bytes.
constexpr size_t kRecord = 23;

// One record per character: '*' is deleted, a blank is live. The names are numbered from 1, so the
// survivors and their order can be told apart: " * " gives N1 live, N2 deleted, N3 live.
std::vector<std::string> Records(const std::string& flags) {
  std::vector<std::string> r;
  for (size_t i = 0; i < flags.size(); ++i)
    r.push_back(SalesRecord(flags[i], "N" + std::to_string(i + 1), "CA", std::to_string(i)));
  return r;
}

TEST(DbfPack, KeepsLiveRecordsAndCutsTheFile) {
  struct Case {
    const char* what;
    std::string flags;
    std::string trailing;  // bytes after the end mark before the pack
  } cases[] = {
      {"nothing deleted, junk after the end cut off", "   ", "JUNKJUNK"},
      {"every other one deleted", "* * *", ""},
      {"all deleted", "***", ""},
      {"no records", "", "x"},
  };
  for (const Case& c : cases) {
    testing_support::TempDrive drive;
    std::vector<std::string> records = Records(c.flags);
    drive.WriteHostFile("sales.dbf", TableBytes(SalesFields(), records) + c.trailing);
    ASSERT_EQ(PackTable("C:\\SALES.DBF", 0), 0) << c.what;
    std::string after = drive.ReadHostFile("sales.dbf");
    // The header comes from an empty table with the same fields. Its date and record count differ
    // from the packed file's, so those bytes are checked on their own and the header is compared
    // from byte 8 on.
    std::string expected = TableBytes(SalesFields(), {}).substr(0, kHeader);
    uint32_t kept = 0;
    // The live records follow in their old order. With "* * *" only N2 and N4 remain, and kept is
    // 2.
    for (const std::string& r : records)
      if (r[0] != '*') expected += r, ++kept;
    expected += '\x1A';
    ASSERT_EQ(after.size(), expected.size()) << c.what;
    EXPECT_EQ(after.substr(kHeader), expected.substr(kHeader)) << c.what;
    // Byte 4 is the lowest byte of the record count, which is enough for the few records here.
    EXPECT_EQ(uint8_t(after[4]), kept) << c.what;
    int y, m, d;
    TodayDateBytes(&y, &m, &d);
    EXPECT_EQ(uint8_t(after[1]), y) << c.what;
    EXPECT_EQ(uint8_t(after[3]), d) << c.what;
    EXPECT_EQ(after.substr(8, kHeader - 8), expected.substr(8, kHeader - 8)) << c.what;
    EXPECT_FALSE(drive.HostExists("sales.bak"));
  }
}

TEST(DbfPack, BackupLivesOnlyWhileThePackRuns) {
  for (int setting : {0, 1, 2}) {
    testing_support::TempDrive drive;
    std::string original = TableBytes(SalesFields(), Records(" * "));
    drive.WriteHostFile("sales.dbf", original);
    DbfProgress progress;
    std::vector<std::string> texts;
    bool backupSeen = false;
    progress.status = [&](std::string_view t) { texts.emplace_back(t); };
    // The percent callback runs in the middle of the pack, the one moment when the backup can be
    // seen. The result is or-ed together, so one sighting is enough even if other calls come while
    // the file is absent.
    progress.percent = [&](int column, std::string_view) {
      EXPECT_EQ(column, 22);
      backupSeen = backupSeen || drive.HostExists("sales.bak");
    };
    ASSERT_EQ(PackTable("C:\\SALES.DBF", setting, progress), 0);
    EXPECT_EQ(backupSeen, setting > 0) << setting;
    EXPECT_FALSE(drive.HostExists("sales.bak")) << setting;
    std::vector<std::string> expected;
    // The status texts are compared as a whole list, so their order matters and setting 0 must not
    // announce a backup.
    if (setting > 0) expected.emplace_back(" Creating DBF Backup....");
    expected.emplace_back(" Packing DBF File....");
    EXPECT_EQ(texts, expected);
  }
}

TEST(DbfPack, MissingBackupStopsOnlyWithSettingOne) {
  for (int setting : {1, 2}) {
    testing_support::TempDrive drive;
    std::string original = TableBytes(SalesFields(), Records(" * "));
    drive.WriteHostFile("sales.dbf", original);
    drive.MakeHostDir("sales.bak");  // nothing can be created there
    // With a directory at the backup name, setting 1 ends with 61 and an untouched table, while
    // setting 2 drops the one deleted record and leaves 176 bytes.
    int result = PackTable("C:\\SALES.DBF", setting);
    std::string after = drive.ReadHostFile("sales.dbf");
    if (setting == 1) {
      EXPECT_EQ(result, 61);
      EXPECT_EQ(after, original);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(after.size(), kHeader + 2 * kRecord + 1);
    }
  }
  // A table named *.bak would be its own backup.
  testing_support::TempDrive drive;
  std::string original = TableBytes(SalesFields(), Records("*"));
  drive.WriteHostFile("old.bak", original);
  EXPECT_EQ(PackTable("C:\\OLD.BAK", 1), 61);
  EXPECT_EQ(drive.ReadHostFile("old.bak"), original);
}

TEST(DbfPack, AFileOfTheUsersAtTheBackupNameIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    int setting;
    bool answer;     // what the question gets; -1: nobody to ask
    bool asked;
    int result;
    bool packed;
  } cases[] = {
      {1, false, true, kDbfBackupNameKept, false},  // no backup, no pack
      {2, false, true, 0, true},                    // packed without a backup
      {1, true, true, 0, true},                     // replaced: the backup lives while it runs
      {0, false, false, 0, true},                   // no backup wanted: nothing asked
  };
  for (const Case& c : cases) {
    testing_support::TempDrive drive;
    std::string original = TableBytes(SalesFields(), Records(" * "));
    drive.WriteHostFile("sales.dbf", original);
    drive.WriteHostFile("sales.bak", "my own notes");
    DbfProgress progress;
    std::string asked;
    // Called with the path of the file in the way; the return value says whether it may be
    // replaced. The path is copied into a string because the view need not outlive the call.
    progress.replaceOther = [&](std::string_view path) {
      asked = std::string(path);
      return c.answer;
    };
    EXPECT_EQ(PackTable("C:\\SALES.DBF", c.setting, progress), c.result) << c.setting << c.answer;
    // An empty string here means the question was never put, which is the rule for setting 0.
    EXPECT_EQ(asked, c.asked ? "C:\\SALES.bak" : "") << c.setting << c.answer;
    EXPECT_EQ(drive.ReadHostFile("sales.dbf").size(), c.packed ? kHeader + 2 * kRecord + 1 : original.size());
    // After a yes the user's file is replaced, and the backup that took its place is removed at
    // the end of the pack. In the other cases the notes must still be there.
    EXPECT_EQ(drive.HostExists("sales.bak"), !c.answer) << c.setting << c.answer;
    if (!c.answer) EXPECT_EQ(drive.ReadHostFile("sales.bak"), "my own notes");
  }
  // Nobody to ask keeps the file.
  testing_support::TempDrive drive;
  drive.WriteHostFile("sales.dbf", TableBytes(SalesFields(), Records("*")));
  drive.WriteHostFile("sales.bak", "my own notes");
  EXPECT_EQ(PackTable("C:\\SALES.DBF", 2), 0);
  EXPECT_EQ(drive.ReadHostFile("sales.bak"), "my own notes");
}

TEST(DbfPack, FailedWriteLeavesTheTableAsItWas) {
  testing_support::TempDrive drive;
  std::vector<std::string> records = Records(std::string(3000, ' '));
  std::string original = TableBytes(SalesFields(), records);
  drive.WriteHostFile("sales.dbf", original);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. Once it is
  // ignored, the write fails with an error that PackTable can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The packed table needs 129 + 3000 * 23 + 1 = 69130 bytes. Only the soft limit is lowered, so
  // it can be raised again afterwards.
  small.rlim_cur = 20000;  // the new table cannot reach its full size
  setrlimit(RLIMIT_FSIZE, &small);
  int result = PackTable("C:\\SALES.DBF", 2);
  // Restored before the checks, so that no later write in this process meets the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 61);
  EXPECT_EQ(drive.ReadHostFile("sales.dbf"), original);
  EXPECT_FALSE(drive.HostExists("sales.bak"));
  EXPECT_FALSE(drive.HostExists("~drv0000.tmp"));
}

TEST(DbfPack, RefusesWhatIsNotAWritableTable) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("text.dbf", "just some text, not a table");
  EXPECT_EQ(PackTable("C:\\TEXT.DBF", 1), kDbfNotDbase);
  EXPECT_EQ(drive.ReadHostFile("text.dbf"), "just some text, not a table");
  EXPECT_FALSE(drive.HostExists("text.bak"));
}

TEST(DbfPack, BackupPaths) {
  struct Case {
    const char *table, *backup;
  } cases[] = {{"C:\\DATA\\SALES.DBF", "C:\\DATA\\SALES.bak"},
               {"C:\\DATA.D\\SALES", "C:\\DATA.D\\SALES.bak"},
               {"SALES", "SALES.bak"},
               {"A.B.C", "A.B.bak"}};
  // The extension is cut at the last dot of the file name only: the dot in DATA.D belongs to a
  // folder, and A.B.C loses just its last part. Without an extension, .bak is appended.
  for (const Case& c : cases) EXPECT_EQ(BackupPath(c.table), c.backup);
}

// Checks the pack against other dBASE implementations: one Python library writes the table,
// another reads it back. The first, a middle and the last record are deleted, so both ends of the
// file are covered.
TEST(DbfPack, PythonTablePackedIsReadBack) {
  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  testing_support::TempDrive drive;
  std::string out = dbf_test::RunPython(R"(import sys, dbf
t = dbf.Table(sys.argv[1], 'NAME C(10); QTY N(5,0)', codepage='cp437', dbf_type='db3')
t.open(dbf.READ_WRITE)
for i in range(10):
    t.append(('n%d' % i, i))
for i in (0, 3, 9):
    dbf.delete(t[i])
t.close()
print('ok')
)", drive.Host("py.dbf"));
  // The script prints ok as its last step; if it failed earlier, its output becomes the failure
  // message.
  ASSERT_NE(out.find("ok"), std::string::npos) << out;
  ASSERT_EQ(PackTable("C:\\PY.DBF", 1), 0);
  out = dbf_test::RunPython(dbf_test::kDumpWithDbfread, drive.Host("py.dbf"));
  EXPECT_EQ(out, " |n1|1\n |n2|2\n |n4|4\n |n5|5\n |n6|6\n |n7|7\n |n8|8\ncount 7 0\n");
}

}  // namespace
