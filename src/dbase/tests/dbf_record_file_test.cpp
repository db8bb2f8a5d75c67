/*
 * Exercises the text file through which a user edits one record: WriteRecordFile writes the
 * current record out and ReadRecordFile applies the saved text to the table. The marker on the
 * first line chooses the action: a blank keeps or restores the record, a minus deletes it and a
 * plus appends a copy. Both work on currentRecord, which counts from 1 and moves to the new record
 * after an append. Results are checked in the table's bytes as well as in the open DbfTable.
 */
#include "dbase/dbf_record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;
using dbf_test::SalesFields;
using dbf_test::SalesRecord;
using dbf_test::TableBytes;

namespace {

const char* kRec = "C:\\DBFREC";

struct Fixture {
  testing_support::TempDrive drive;
  DbfTable t;
  // Opening is kept out of a constructor so that ASSERT can be used and a test can pass fields of
  // its own.
  void Make(const std::vector<std::string>& records,
            std::vector<dbf_test::FieldSpec> fields = SalesFields()) {
    drive.WriteHostFile("t.dbf", TableBytes(fields, records));
    ASSERT_EQ(OpenDbf("C:\\T.DBF", &t), 0);
  }
  std::string Record(uint32_t n) {
    std::string r;
    EXPECT_EQ(ReadRecord(t, n, &r), 0);
    return r;
  }
  // EmptyTableGetsItsFirstRecord closes the table itself, so CloseDbf runs a second time here and
  // has to accept a table already closed.
  ~Fixture() { CloseDbf(&t); }
};

TEST(DbfRecordFile, WritesMarkerAndFieldLines) {
  Fixture f;
  f.Make({SalesRecord(' ', "SMITH", "CA", "12.50"), SalesRecord('*', "JONES", "NY", "3")});
  ASSERT_EQ(WriteRecordFile(f.t, kRec), 0);
  EXPECT_EQ(f.drive.ReadHostFile("dbfrec"),
            "<< >>\r\n\r\n"
            "NAME      : [SMITH       ]\r\n"
            "STATE     : [CA]\r\n"
            "PRICE     : [   12.50]\r\n");
  // Record 2 is deleted, so its marker is the minus; the five marker characters and the line end
  // make the seven compared.
  f.t.currentRecord = 2;
  ASSERT_EQ(WriteRecordFile(f.t, kRec), 0);
  EXPECT_EQ(f.drive.ReadHostFile("dbfrec").substr(0, 7), "<<->>\r\n");

  // With no record to show, the file offers blank fields and the plus marker, so that reading it
  // back adds the first record.
  Fixture empty;
  empty.Make({});
  ASSERT_EQ(WriteRecordFile(empty.t, kRec), 0);
  EXPECT_EQ(empty.drive.ReadHostFile("dbfrec"),
            "<<+>>\r\n\r\nNAME      : [            ]\r\nSTATE     : [  ]\r\nPRICE     : [        ]\r\n");
}

TEST(DbfRecordFile, ReadBackActsOnTheMarker) {
  const std::string smith = SalesRecord(' ', "SMITH", "CA", "12.50");
  const std::string jones = SalesRecord('*', "JONES", "NY", "3");
  struct Case {
    const char* what;
    uint32_t current;
    std::string file;  // the record file as the user saved it
    uint32_t count;
    std::string record;  // the record that ends up at the current (or new) number
    RecordFileAction action;
  } cases[] = {
      {"unchanged: numbers come back left-aligned", 1,
       "<< >>\r\n\r\nNAME      : [SMITH       ]\r\nSTATE     : [CA]\r\nPRICE     : [   12.50]\r\n",
       2, SalesRecord(' ', "SMITH", "CA", "12.50   "), RecordFileAction::kWritten},
      {"deleted stays deleted", 2, "<<->>\r\n\r\nNAME      : [JONES]\r\n", 2, jones,
       RecordFileAction::kWritten},
      {"mark deleted", 1, "<<->>\r\n", 2, "*" + smith.substr(1), RecordFileAction::kWritten},
      {"undelete", 2, "<< >>\r\n", 2, " " + jones.substr(1), RecordFileAction::kWritten},
      {"append a copy", 1, "<<+>>\r\n\r\nNAME      : [  BAKER ]\r\n", 3,
       SalesRecord(' ', "BAKER", "CA", "12.50"), RecordFileAction::kAppended},
      {"too long is cut, tabs become blanks", 1,
       "<< >>\r\nNAME: [ABCDEFGHIJKLMNOP]\r\nSTATE : [\tT\t]\r\n", 2,
       SalesRecord(' ', "ABCDEFGHIJKL", "T", "12.50"), RecordFileAction::kWritten},
      {"line ends of this system (LF alone)", 1, "<< >>\n\nSTATE     : [WA]\n", 2,
       SalesRecord(' ', "SMITH", "WA", "12.50"), RecordFileAction::kWritten},
      {"brackets removed leave the field", 1, "<< >>\r\nNAME      : SMYTHE\r\nSTATE: [ZZ\r\n", 2,
       smith, RecordFileAction::kWritten},
      {"names are case-sensitive, unknown names ignored", 1,
       "<< >>\r\nname: [low]\r\nCITY: [X]\r\n: [Y]\r\nno colon [Q]\r\n", 2, smith,
       RecordFileAction::kWritten},
      {"a changed marker writes nothing", 1, "<<x>>\r\nNAME: [NOBODY]\r\n", 2, smith,
       RecordFileAction::kNothing},
      {"an empty file writes nothing", 1, "", 2, smith, RecordFileAction::kNothing},
      {"binary junk writes nothing", 1, std::string("\0\x1A\xFF[]:\r\r\n]", 10), 2, smith,
       RecordFileAction::kNothing},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Make({smith, jones});
    f.t.currentRecord = c.current;
    f.drive.WriteHostFile("dbfrec", c.file);
    // Taken before the call so that the cases that write nothing can be compared byte for byte,
    // header included.
    std::string before = f.drive.ReadHostFile("t.dbf");
    RecordFileAction action;
    ASSERT_EQ(ReadRecordFile(&f.t, kRec, &action), 0) << c.what;
    EXPECT_EQ(action, c.action) << c.what;
    EXPECT_EQ(f.t.recordCount, c.count) << c.what;
    if (c.action == RecordFileAction::kNothing) {
      EXPECT_EQ(f.drive.ReadHostFile("t.dbf"), before) << c.what;
      continue;
    }
    // After an append currentRecord is 3, so this reads the copy and not the record it was made
    // from.
    EXPECT_EQ(f.Record(f.t.currentRecord), c.record) << c.what;
    if (c.action == RecordFileAction::kAppended) {
      EXPECT_EQ(f.t.currentRecord, 3u);
      EXPECT_EQ(f.Record(1), smith) << "the edited record stays";
      std::string after = f.drive.ReadHostFile("t.dbf");
      // Three records give 129 + 69 + 1 = 199 bytes, with a single end mark after the last.
      EXPECT_EQ(after.size(), f.t.headerSize + 3u * 23 + 1);
      EXPECT_EQ(after.back(), '\x1A');
      EXPECT_EQ(after[4], 3);
    }
  }
}

// NAME is also the tail of LASTNAME, so the line must match the whole field name; only the first
// five characters after the flag may change.
TEST(DbfRecordFile, FieldNamesArePrefixesOfEachOther) {
  Fixture f;
  f.Make({" ANN  SMITH"}, {{"NAME", 'C', 5}, {"LASTNAME", 'C', 5}});
  f.drive.WriteHostFile("dbfrec", "<< >>\r\n\r\nNAME      : [BOB]\r\n");
  ASSERT_EQ(ReadRecordFile(&f.t, kRec), 0);
  EXPECT_EQ(f.Record(1), " BOB  SMITH");
}

TEST(DbfRecordFile, FailedAppendLeavesTheTableAsItWas) {
  Fixture f;
  f.Make({SalesRecord(' ', "SMITH", "CA", "12.50")});
  f.drive.WriteHostFile("dbfrec", "<<+>>\r\nNAME: [NEW]\r\n");
  std::string before = f.drive.ReadHostFile("t.dbf");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The table has 153 bytes and would need 176, so the limit of 158 stops the write inside the new
  // record. The end mark has to be back in place afterwards, and the counts in memory must not
  // have moved.
  small.rlim_cur = before.size() + 5;  // a full disk in the middle of the new record
  setrlimit(RLIMIT_FSIZE, &small);
  int result = ReadRecordFile(&f.t, kRec);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 61);
  EXPECT_EQ(f.t.recordCount, 1u);
  EXPECT_EQ(f.t.currentRecord, 1u);
  EXPECT_EQ(f.drive.ReadHostFile("t.dbf"), before);
}

TEST(DbfRecordFile, EmptyTableGetsItsFirstRecord) {
  Fixture f;
  f.Make({});
  ASSERT_EQ(WriteRecordFile(f.t, kRec), 0);
  std::string text = f.drive.ReadHostFile("dbfrec");
  // The search text is 14 characters long: two brackets around the 12 blanks of NAME. STATE and
  // PRICE are narrower, so it can't hit them.
  text.replace(text.find("[            ]"), 14, "[FIRST]");
  f.drive.WriteHostFile("dbfrec", text);
  ASSERT_EQ(ReadRecordFile(&f.t, kRec), 0);
  EXPECT_EQ(f.t.recordCount, 1u);
  EXPECT_EQ(f.Record(1), SalesRecord(' ', "FIRST", "", "        "));

  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbfread not installed";
  // Keep, delete and append once more, then let another reader look.
  f.drive.WriteHostFile("dbfrec", "<<+>>\r\nNAME: [SECOND]\r\nPRICE: [4.5]\r\n");
  ASSERT_EQ(ReadRecordFile(&f.t, kRec), 0);
  // The append left currentRecord at 2, so it goes back to 1 to delete FIRST. The dump then lists
  // SECOND first because live records come before deleted ones.
  f.t.currentRecord = 1;
  f.drive.WriteHostFile("dbfrec", "<<->>\r\n");
  ASSERT_EQ(ReadRecordFile(&f.t, kRec), 0);
  CloseDbf(&f.t);
  std::string out = dbf_test::RunPython(dbf_test::kDumpWithDbfread, f.drive.Host("t.dbf"));
  EXPECT_EQ(out, " |SECOND||4.5\n*|FIRST||None\ncount 1 1\n");
}

}  // namespace
