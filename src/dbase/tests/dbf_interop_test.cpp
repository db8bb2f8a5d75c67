// A table made by python3-dbf goes through every tool (edit, delete, append, pack,
// print) and python3-dbfread reads the result.
#include <gtest/gtest.h>

#include "dbase/dbf_pack.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_record_file.h"
#include "dbase/dbf_table.h"
#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;

namespace {

// The steps build on each other: record numbers follow the order of the Python appends, counting
// from 1, the pack drops what the edits marked, and the report is printed from the packed table.
TEST(DbfInterop, PythonTableEditedPackedAndPrinted) {
  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  testing_support::TempDrive drive;
  std::string out = dbf_test::RunPython(R"(import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'NAME C(12); STATE C(2); PRICE N(8,2); BORN D; OK L',
              codepage='cp437', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Smith', 'CA', 12.5, datetime.date(1990, 1, 2), True))
t.append(('Jones', 'NY', 3, datetime.date(1985, 5, 6), False))
t.append(('Brown', 'ca', -1.25, None, True))
t.append(('Gone', 'CA', 0, None, False))
dbf.delete(t[3])
t.close()
print('ok')
)", drive.Host("sales.dbf"));
  ASSERT_NE(out.find("ok"), std::string::npos) << out;

  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\SALES.DBF", &t), 0);
  // Edit record 1, delete record 2, append a copy of record 3 with a new name.
  struct Edit {
    // This becomes currentRecord; fields that the file text doesn't name keep their value, so
    // Green, a copy of record 3, takes STATE ca and PRICE -1.25 from Brown.
    uint32_t record;
    const char* file;
  } edits[] = {
      {1, "<< >>\r\nNAME      : [Smithers]\r\nPRICE     : [99.5]\r\n"},
      {2, "<<->>\r\n"},
      {3, "<<+>>\r\nNAME      : [Green]\r\nBORN      : [20001231]\r\n"},
  };
  for (const Edit& e : edits) {
    // ReadRecordFile acts on currentRecord, and an append moves it to the new record, so it is set
    // again for each edit.
    t.currentRecord = e.record;
    drive.WriteHostFile("dbfrec", e.file);
    ASSERT_EQ(ReadRecordFile(&t, "C:\\DBFREC"), 0) << e.file;
  }
  EXPECT_EQ(t.recordCount, 5u);
  CloseDbf(&t);
  out = dbf_test::RunPython(dbf_test::kDumpWithDbfread, drive.Host("sales.dbf"));
  // The dump puts live records before deleted ones, whatever their place in the file, so Green
  // (record 5) comes ahead of Jones (record 2). The last line counts live, then deleted.
  EXPECT_EQ(out,
            " |Smithers|CA|99.5|1990-01-02|True\n"
            " |Brown|ca|-1.25|None|True\n"
            " |Green|ca|-1.25|2000-12-31|True\n"
            "*|Jones|NY|3.0|1985-05-06|False\n"
            "*|Gone|CA|0.0|None|False\n"
            "count 3 2\n");

  ASSERT_EQ(PackTable("C:\\SALES.DBF", 1), 0);
  out = dbf_test::RunPython(dbf_test::kDumpWithDbfread, drive.Host("sales.dbf"));
  EXPECT_EQ(out,
            " |Smithers|CA|99.5|1990-01-02|True\n"
            " |Brown|ca|-1.25|None|True\n"
            " |Green|ca|-1.25|2000-12-31|True\n"
            "count 3 0\n");

  ASSERT_EQ(OpenDbf("C:\\SALES.DBF", &t), 0);
  // Both halves must hold: Smithers is in CA but costs 99.5, while Brown's ca still matches CA.
  // NAME fills 12 of the 13 columns before @BORN, and Brown's missing date prints as eight blanks,
  // so that line is 21 characters long.
  drive.WriteHostFile("sales.frm",
                      "EVALEXP: ((\"@STATE\" = \"CA\") && (\"@PRICE\" < \"0\"))\r\n@NAME        @BORN");
  ASSERT_EQ(PrintDbfForm(t, "C:\\SALES.FRM", "C:\\SALES.RPT"), 0);
  CloseDbf(&t);
  EXPECT_EQ(drive.ReadHostFile("sales.rpt"),
            "EvalExp: ((\"@STATE\" = \"CA\") && (\"@PRICE\" < \"0\"))\r\n"
            "Brown                \r\n"
            "Green        20001231\r\n\f\r\n");
}

// Packing keeps every memo pointer valid, and an edit leaves them alone: python3-dbf
// tables with memo files (dBASE III .dbt, FoxPro .fpt) read the same memo texts
// through python3-dbfread afterwards.
TEST(DbfInterop, PackAndEditKeepMemoTexts) {
  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  for (const char* kind : {"db3", "fp"}) {
    testing_support::TempDrive drive;
    // Memo i repeats its phrase i * 40 times, so the sizes run from nothing for N0 to 3520
    // characters for N11.
    std::string out = dbf_test::RunPython(std::string(R"(import sys, dbf
t = dbf.Table(sys.argv[1], 'NAME C(8); NOTES M', codepage='cp437', dbf_type=')") + kind + R"(')
t.open(dbf.READ_WRITE)
for i in range(12):
    t.append(('N%d' % i, ('memo %d ' % i) * (i * 40)))
for i in (0, 3, 4, 10):
    dbf.delete(t[i])
t.close()
print('ok')
)", drive.Host("notes.dbf"));
    ASSERT_NE(out.find("ok"), std::string::npos) << out;
    // Deleted records are not in t.records, so a correct pack leaves this output unchanged.
    const char* dump = R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1])
print([(r['NAME'], r['NOTES']) for r in t.records])
)";
    std::string before = dbf_test::RunPython(dump, drive.Host("notes.dbf"));
    // Without this check two equally useless dumps would compare equal below.
    ASSERT_NE(before.find("memo 11"), std::string::npos) << kind << before;
    ASSERT_EQ(before.find("memo 3 "), std::string::npos) << kind;

    DbfTable t;
    ASSERT_EQ(OpenDbf("C:\\NOTES.DBF", &t), 0);
    ASSERT_TRUE(IsWritableFormat(t)) << kind;
    // N1 is record 2, because the deleted N0 still counts. The NOTES line holds ten characters of
    // field text, not memo text, and N1 must still lead to its own memo afterwards.
    t.currentRecord = 2;
    drive.WriteHostFile("dbfrec", "<< >>\r\nNAME      : [N1]\r\nNOTES     : [         1]\r\n");
    ASSERT_EQ(ReadRecordFile(&t, "C:\\DBFREC"), 0);
    CloseDbf(&t);
    ASSERT_EQ(PackTable("C:\\NOTES.DBF", 1), 0) << kind;
    EXPECT_EQ(dbf_test::RunPython(dump, drive.Host("notes.dbf")), before) << kind;
    EXPECT_FALSE(drive.HostExists("notes.bak")) << kind;
  }
}

}  // namespace
