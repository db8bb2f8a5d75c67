/*
 * Checks how a table's header is read, how records are read and written, and how fields are found
 * in a record. OpenDbf fills a DbfTable that ReadRecord, WriteRecord and UpdateHeader then work on
 * until CloseDbf; ParseDbfHeader fills the same structure from bytes in memory, with no file.
 * Record numbers and field offsets count from 1, and the deletion flag is byte 1 of a record.
 * Damaged headers are made by altering a good image byte by byte.
 */
#include "dbase/dbf_table.h"

#include <gtest/gtest.h>

#include "dbf_fixture.h"
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

using namespace dbase;
using dbf_test::SalesFields;
using dbf_test::SalesRecord;
using dbf_test::TableBytes;

namespace {

// One live and one deleted record, 129 + 2 * 23 + 1 = 176 bytes in all. The damage cases start
// from this image, and their sizes only make sense against it.
std::string TwoRecords(uint8_t version = 3) {
  return TableBytes(SalesFields(),
                    {SalesRecord(' ', "SMITH", "CA", "12.50"), SalesRecord('*', "JONES", "NY", "3")},
                    version);
}

// Stores a 16-bit number with the low byte first, as the header keeps its sizes: 5000 is 0x1388
// and becomes 88 13. Offset 8 holds the header size, offset 10 the record size.
void Poke16(std::string* b, size_t at, int v) {
  (*b)[at] = char(v & 0xFF);
  (*b)[at + 1] = char(v >> 8);
}

// The version byte alone decides whether the file is taken as a table and which kind of memo file
// belongs to it; the rest of the image is the same in every case.
TEST(DbfTable, OpensOnlyDbaseVersions) {
  testing_support::TempDrive drive;
  struct Case {
    uint8_t version;
    int result;
    MemoKind memo;
  } cases[] = {{0x03, 0, MemoKind::kNone},      {0x83, 0, MemoKind::kDbase3},
               {0x8B, 0, MemoKind::kDbase4},    {0x30, 0, MemoKind::kNone},
               {0xF5, 0, MemoKind::kDbase3},    {0x02, kDbfNotDbase, MemoKind::kNone},
               {0x05, kDbfNotDbase, MemoKind::kNone}};
  for (const Case& c : cases) {
    drive.WriteHostFile("t.dbf", TwoRecords(c.version));
    DbfTable t;
    EXPECT_EQ(OpenDbf("C:\\T.DBF", &t), c.result) << int(c.version);
    if (c.result == 0) {
      EXPECT_TRUE(t.IsOpen());
      EXPECT_EQ(t.memoKind, c.memo);
      EXPECT_EQ(t.recordCount, 2u);
      EXPECT_EQ(t.recordSize, 23);
      // Counted from 1, so it is one more than the header size: 130 for a header of 129 bytes.
      EXPECT_EQ(t.firstRecordPosition, 32 * 3 + 33 + 1);
      ASSERT_EQ(t.fields.size(), 3u);
      // Names are padded with blanks to 10 characters, which the lookup by name relies on.
      EXPECT_EQ(t.fields[1].name, "STATE     ");
      // The last field has 8 bytes and takes positions 16 to 23, the end of the record.
      EXPECT_EQ(t.fields[2].offset, 16);
      EXPECT_EQ(t.fields[2].decimals, 2);
      EXPECT_EQ(t.year, 99);
    } else {
      EXPECT_EQ(t.handle, -1);
    }
    // Also called after a failed open, where the handle is still -1.
    CloseDbf(&t);
  }
  DbfTable t;
  EXPECT_EQ(OpenDbf("C:\\MISSING.DBF", &t), 53);
}

TEST(DbfTable, DamagedHeadersGiveCodesAndAreNeverWritten) {
  testing_support::TempDrive drive;
  struct Case {
    const char* what;
    void (*damage)(std::string*);
    int result;
  } cases[] = {
      {"header size 32", [](std::string* b) { Poke16(b, 8, 32); }, kDbfBadHeaderSize},
      {"header size 0", [](std::string* b) { Poke16(b, 8, 0); }, kDbfBadHeaderSize},
      {"header past the end", [](std::string* b) { Poke16(b, 8, 60000); }, kDbfBadHeaderSize},
      {"record size 0", [](std::string* b) { Poke16(b, 10, 0); }, kDbfBadRecordSize},
      {"record size beyond file", [](std::string* b) { Poke16(b, 10, 5000); }, kDbfBadRecordSize},
      {"count beyond end", [](std::string* b) { (*b)[6] = 1; }, kDbfRecordsBeyondEnd},
      {"truncated last record", [](std::string* b) { b->resize(b->size() - 10); },
       kDbfTruncatedRecord},
      {"field past record", [](std::string* b) { (*b)[32 + 16] = char(200); }, kDbfBadFieldTable},
      {"shorter than a header", [](std::string* b) { b->resize(7); }, kDbfBadHeaderSize},
      {"empty file", [](std::string* b) { b->clear(); }, kDbfBadHeaderSize},
  };
  // A count with byte 6 set to 1 claims 2 + 65536 records. Cutting 10 bytes leaves 166, so the
  // second record has only 14 of its 23 bytes. A first field of 200 bytes can't fit in a record of
  // 23.
  for (const Case& c : cases) {
    std::string bytes = TwoRecords();
    c.damage(&bytes);
    drive.WriteHostFile("bad.dbf", bytes);
    DbfTable t;
    EXPECT_EQ(OpenDbf("C:\\BAD.DBF", &t), c.result) << c.what;
    EXPECT_FALSE(t.IsOpen()) << c.what;
    // Compared with the damaged bytes, not the good ones: opening must not repair or touch the
    // file.
    EXPECT_EQ(drive.ReadHostFile("bad.dbf"), bytes) << c.what;
  }
}

TEST(DbfTable, HeaderLayoutDetails) {
  // One byte after the terminator still gives the same fields; an 11-character name
  // without NUL reads as its first 10 characters.
  std::string b = TableBytes({{"ABCDEFGHIJK", 'C', 3}, {"lower", 'N', 4}}, {" abc1234"});
  // The fields end at byte 96 and their terminator is byte 96 itself, so the extra zero goes in at
  // 97 and the header size rises from 97 to 98.
  b.insert(32 * 2 + 33, 1, '\0');
  Poke16(&b, 8, 32 * 2 + 34);
  DbfTable t;
  ASSERT_EQ(ParseDbfHeader(b, int64_t(b.size()), &t), 0);
  ASSERT_EQ(t.fields.size(), 2u);
  EXPECT_EQ(t.fields[0].name, "ABCDEFGHIJ");
  EXPECT_EQ(t.fields[1].name, "LOWER     ");
  // storedName is the name without the blank padding; both forms come out in upper case.
  EXPECT_EQ(t.fields[1].storedName, "LOWER");
  EXPECT_EQ(t.headerSize, 32 * 2 + 34);
}

TEST(DbfTable, WritesKeepTheEndMarkRight) {
  testing_support::TempDrive drive;
  std::string original = TwoRecords();
  original += "TRAILING";  // bytes after the end mark belong to nobody
  drive.WriteHostFile("t.dbf", original);
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\T.DBF", &t), 0);
  std::string r1 = SalesRecord(' ', "BAKER", "TX", "1");
  // Record 1 is not the last, so nothing may be written behind it: an end mark there would
  // overwrite the deletion flag of record 2.
  ASSERT_EQ(WriteRecord(t, 1, r1), 0);
  std::string after = drive.ReadHostFile("t.dbf");
  EXPECT_EQ(after.substr(t.headerSize, 23), r1);
  EXPECT_EQ(after.substr(t.headerSize + 23), original.substr(t.headerSize + 23));

  // Writing the last record, and appending after raising the count, puts 0x1A right after.
  std::string r3 = SalesRecord(' ', "NEW", "WA", "7");
  // The caller raises the count before writing. Record 3 then counts as the last one and gets the
  // end mark; UpdateHeader stores the new count and today's date in the file.
  t.recordCount = 3;
  ASSERT_EQ(WriteRecord(t, 3, r3), 0);
  ASSERT_EQ(UpdateHeader(&t), 0);
  after = drive.ReadHostFile("t.dbf");
  // Record 3 starts 46 bytes after the header, where the old end mark stood. The 24 bytes are the
  // record and the new mark.
  EXPECT_EQ(after.substr(t.headerSize + 46, 24), r3 + "\x1A");
  std::string back;
  EXPECT_EQ(ReadRecord(t, 3, &back), 0);
  EXPECT_EQ(back, r3);
  EXPECT_EQ(ReadRecord(t, 4, &back), kDbfNoSuchRecord);
  // A record number past the count still sets the buffer, to a full record of blanks, so old
  // contents can't be taken for a record.
  EXPECT_EQ(back, std::string(23, ' '));

  int y, m, d;
  TodayDateBytes(&y, &m, &d);
  EXPECT_GE(y, 0);
  EXPECT_LE(y, 99);
  EXPECT_EQ(uint8_t(after[1]), y);
  EXPECT_EQ(uint8_t(after[2]), m);
  EXPECT_EQ(uint8_t(after[3]), d);
  EXPECT_EQ(after[4], 3);
  CloseDbf(&t);
}

TEST(DbfTable, FieldsByNameOrNumber) {
  DbfTable t;
  std::string b = TableBytes({{"LASTNAME", 'C', 5}, {"NAME", 'C', 4}}, {" SMITHANN "});
  ASSERT_EQ(ParseDbfHeader(b, int64_t(b.size()), &t), 0);
  std::string record = " SMITHANN ";
  struct Case {
    std::string name;
    int number;
    std::string text, nameAfter;
    int numberAfter;
  } cases[] = {
      {"NAME", 0, "SMITH", "NAME", 1},  // LASTNAME contains NAME and comes first
      {"AST", 0, "SMITH", "AST", 1},
      {"NAME   ", 0, "ANN ", "NAME   ", 2},  // blanks of the padded name count
      {"CITY", 7, "", "", 7},
      {"", 2, "ANN ", "", 2},
      {"", 9, "", "", 9},
  };
  // A name is searched as a part of each padded name, in field order, and the number found is
  // written back. "NAME" plus three blanks misses LASTNAME, which has only two blanks of padding.
  // An unknown name leaves the number alone; an empty name selects by number.
  for (const Case& c : cases) {
    std::string name = c.name;
    int number = c.number;
    EXPECT_EQ(GetField(t, record, &name, &number), c.text) << c.name;
    EXPECT_EQ(name, c.nameAfter);
    EXPECT_EQ(number, c.numberAfter);
  }
  // Values are fitted to the field: BOBBY is cut to 4 characters, and LI below is padded to 5, so
  // the neighbouring field never moves.
  SetField(t, &record, 2, "BOBBY");
  EXPECT_EQ(record, " SMITHBOBB");
  SetField(t, &record, 1, "LI");
  EXPECT_EQ(record, " LI   BOBB");
}

TEST(DbfTable, ReadOnlyFileOpensReadOnly) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("ro.dbf", TwoRecords());
  ASSERT_EQ(dos::SetAttributes("C:\\RO.DBF", dos::kAttrReadOnly), 0);
  DbfTable t;
  // A read-only file still opens with code 0; readOnly tells the caller, and a write returns an
  // error instead.
  ASSERT_EQ(OpenDbf("C:\\RO.DBF", &t), 0);
  EXPECT_TRUE(t.readOnly);
  EXPECT_NE(WriteRecord(t, 1, SalesRecord(' ', "X", "Y", "1")), 0);
  CloseDbf(&t);
  EXPECT_EQ(drive.ReadHostFile("ro.dbf"), TwoRecords());
}

TEST(DbfTable, ReadsTablesWrittenByPythonDbf) {
  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  testing_support::TempDrive drive;
  std::string out = dbf_test::RunPython(R"(import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'NAME C(20); PRICE N(8,2); BORN D; OK L', codepage='cp437', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1990, 1, 2), True))
t.append(('Jones', 3, None, False))
t.append(('Brown', -1.25, datetime.date(2001, 12, 31), True))
dbf.delete(t[1])
t.close()
print('ok')
)", drive.Host("py.dbf"));
  ASSERT_NE(out.find("ok"), std::string::npos) << out;
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\PY.DBF", &t), 0);
  ASSERT_EQ(t.recordCount, 3u);
  ASSERT_EQ(t.fields.size(), 4u);
  EXPECT_EQ(t.fields[1].type, 'N');
  EXPECT_EQ(t.recordSize, 1 + 20 + 8 + 8 + 1);
  std::string r;
  std::vector<std::string> seen;
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(ReadRecord(t, n, &r), 0);
    std::string name, text;
    // The name stays empty, so f alone selects the field and comes back unchanged, which the loop
    // needs because GetField takes its address.
    for (int f = 1; f <= 4; ++f) text += GetField(t, r, &name, &f) + "|";
    seen.push_back(r.substr(0, 1) + text);
  }
  EXPECT_EQ(seen[0], " Smith               |   12.50|19900102|T|");
  // For the deleted record only the flag is compared.
  EXPECT_EQ(seen[1][0], '*');
  EXPECT_EQ(seen[2], " Brown               |   -1.25|20011231|T|");
  CloseDbf(&t);
}

}  // namespace
