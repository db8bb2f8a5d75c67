/*
 * Covers the two ends of a table's structure: building an empty table from a text of "NAME:
 * [type]" lines, and showing an existing header as a scrollable page. ParseStructure turns the
 * text into fields, and BuildDbfFromStructure reads the text from a file and writes the table. Its
 * bytes are checked one by one and then read back through OpenDbf. The information page is built
 * from a header parsed in memory, and its scrolling is checked as plain arithmetic on line
 * numbers.
 */
#include "dbase/dbf_structure.h"

#include <gtest/gtest.h>

#include "dbase/dbf_info.h"
#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;

namespace {

// Puts each field into one short word so that a case fits on a line: PRICE:N8.2 is type N, length
// 8 and 2 decimals, and (4) marks the memo kind asked for with M4.
std::string Describe(const std::vector<StructureField>& fields) {
  std::string s;
  for (const StructureField& f : fields)
    s += f.name + ":" + f.type + std::to_string(f.length) + "." + std::to_string(f.decimals) +
         (f.dbase4Memo ? "(4)" : "") + " ";
  return s;
}

TEST(DbfStructure, FieldLines) {
  struct Case {
    std::string text;
    int result;
    std::string fields;
  } cases[] = {
      {"NAME: [C                   ]\r\nPRICE: [N.2     ]\r\nBORN: [D]\r\n", 0,
       "NAME:C20.0 PRICE:N8.2 BORN:D8.0 "},
      {"qty : [n" + std::string(29, ' ') + "]\nnote:[" + std::string(300, ' ') + "]\n", 0,
       "QTY:N20.0 NOTE:C255.0 "},
      {"A: [D          ]\nB: [L    ]\nC: [M  ]\nD:[M4     ]\nE: []\nF: [XY]\n", 0,
       "A:D8.0 B:L1.0 C:M10.0 D:M10.0(4) E:C1.0 F:C2.0 "},
      {"just a comment\r\n\r\n  a longer one\r\nX: [F.9 ]\r\nthe end\r\n", 0, "X:F4.3 "},
      {"  a very long field name : [ C ]\t\n", 0, "A VERY LON:C3.0 "},
      {"N: [N.x  ]\nM: [N.-5 ]\n", 0, "N:N5.0 M:N5.0 "},
      {"A: [C] B: [N]\n", 0, "A:C1.0 "},  // two pairs on a line: the reader stops at the end
      {"[C]: A\nB: [C ]\n", 0, "B:C2.0 "},  // marks out of order use a slot, give no field
      {"A: [C ]\nB: [C ]]\n", kStructureUnbalanced, ""},
      {": [C ]\n", kStructureEmptyName, ""},
      {"A: [C ]\n   : [N ]\n", kStructureEmptyName, ""},
      {"", kStructureNoFields, ""},
      {"only comments\r\n", kStructureNoFields, ""},
      {"]x[", kStructureNoFields, ""},
  };
  for (const Case& c : cases) {
    std::vector<StructureField> fields;
    EXPECT_EQ(ParseStructure(c.text, &fields), c.result) << c.text;
    // A refused text has only its result checked, not what is left in fields.
    if (c.result == 0) {
      EXPECT_EQ(Describe(fields), c.fields) << c.text;
    }
  }
  std::string many;
  // 300 fields of 254 characters and the delete flag make a record of 76201 bytes, more than the
  // header's 16-bit record size can hold.
  for (int i = 0; i < 300; ++i) many += "F" + std::to_string(i) + ": [" + std::string(254, ' ') + "]\n";
  std::vector<StructureField> fields;
  EXPECT_EQ(ParseStructure(many, &fields), kStructureTooLarge);
}

TEST(DbfStructure, BuildsTheEmptyTable) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("dbfstruc",
                      "NAME: [C                   ]\r\nPRICE: [N.2     ]\r\nBORN: [D]\r\n");
  ASSERT_EQ(BuildDbfFromStructure("C:\\NEW.DBF", "C:\\DBFSTRUC"), 0);
  std::string b = drive.ReadHostFile("new.dbf");
  // The empty table is 32 + 3 * 32 + 1 header bytes and the end mark. The size must be right
  // before the bytes below are indexed.
  ASSERT_EQ(b.size(), 130u);
  EXPECT_EQ(b[0], 3);
  // The header size is little-endian; the casts keep 129 from turning negative where char is
  // signed.
  EXPECT_EQ(uint8_t(b[8]) | uint8_t(b[9]) << 8, 129);
  // The delete flag, NAME 20, PRICE 8 and BORN 8 add up to 37.
  EXPECT_EQ(uint8_t(b[10]), 37);
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));
  // The name takes 11 bytes filled up with zeros, and the explicit length keeps those zeros in the
  // expected string.
  EXPECT_EQ(b.substr(32, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[32 + 11], 'C');
  // PRICE is the second descriptor and starts at 64; its length is at offset 16 and its decimals
  // at 17.
  EXPECT_EQ(b[64 + 16], 8);
  EXPECT_EQ(b[64 + 17], 2);
  EXPECT_EQ(b.substr(128), "\x0D\x1A");
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\NEW.DBF", &t), 0);
  EXPECT_EQ(t.fields.size(), 3u);
  CloseDbf(&t);

  // Memo fields choose the version byte: the last one decides.
  struct Case {
    const char* text;
    uint8_t version;
  } memos[] = {{"A: [M]\nB: [M4]\n", 0x8B}, {"A: [M4]\nB: [M]\n", 0x83}, {"A: [C]\n", 3}};
  for (const Case& c : memos) {
    drive.WriteHostFile("dbfstruc", c.text);
    ASSERT_EQ(BuildDbfFromStructure("C:\\MEMO.DBF", "C:\\DBFSTRUC"), 0);
    EXPECT_EQ(uint8_t(drive.ReadHostFile("memo.dbf")[0]), c.version) << c.text;
  }

  // An unusable structure writes nothing and leaves an old table alone.
  drive.WriteHostFile("dbfstruc", "A: [C ]\nB: [C ]]\n");
  EXPECT_EQ(BuildDbfFromStructure("C:\\NEW.DBF", "C:\\DBFSTRUC"), kStructureUnbalanced);
  EXPECT_EQ(drive.ReadHostFile("new.dbf"), b);
  EXPECT_EQ(BuildDbfFromStructure("C:\\NEW.DBF", "C:\\NOSUCH"), 53);

  if (!dbf_test::HavePythonDbf()) GTEST_SKIP() << "python3-dbfread not installed";
  std::string out = dbf_test::RunPython(R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields], len(t.records))
)", drive.Host("new.dbf"));
  EXPECT_EQ(out, "[('NAME', 'C', 20, 0), ('PRICE', 'N', 8, 2), ('BORN', 'D', 8, 0)] 0\n");
}

TEST(DbfInformation, LinesAndScrolling) {
  std::string bytes = dbf_test::TableBytes(dbf_test::SalesFields(), {" x"}, 0x8B);
  // The header stores year, month and day in this order, and the page prints them the same way, as
  // 05.01.31.
  bytes[1] = 5, bytes[2] = 1, bytes[3] = 31;
  DbfTable t;
  ASSERT_EQ(ParseDbfHeader(bytes, int64_t(bytes.size()), &t), 0);
  std::vector<std::string> lines = BuildDbfInformation(t);
  ASSERT_EQ(lines.size(), 11u + 3 + 5);
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 70u);
  // For a line of blanks the search gives npos, and adding 1 wraps it to 0, so the result is
  // empty. Lines are captured by reference.
  auto trimmed = [&](int i) { return lines[i].substr(0, lines[i].find_last_not_of(' ') + 1); };
  EXPECT_EQ(trimmed(0), std::string(25, ' ') + "dBASE Type: dBASE IV");
  EXPECT_EQ(trimmed(1), std::string(23, ' ') + "Last Updated: 05.01.31");
  EXPECT_EQ(trimmed(2), std::string(24, ' ') + "Header Size: 129");
  EXPECT_EQ(trimmed(3), std::string(24, ' ') + "Record Size: 23");
  EXPECT_EQ(trimmed(4), std::string(29, ' ') + "Fields: 3");
  EXPECT_EQ(trimmed(5), std::string(28, ' ') + "Records: 1");
  // The labels are right-aligned so that their colons share column 35: 25 blanks and the ten
  // letters of "dBASE Type", or 23 and twelve for "Last Updated".
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i][35], ':') << i;
  EXPECT_EQ(trimmed(6), "");
  EXPECT_EQ(trimmed(7), "     " + std::string(20, '\xC4') + " Field Information " +
                            std::string(21, '\xC4'));
  EXPECT_EQ(trimmed(8), "      Name                Type          Length          Decimals");
  EXPECT_EQ(trimmed(9), "     " + std::string(60, '\xC4'));
  EXPECT_EQ(trimmed(12), std::string(6, ' ') + "PRICE     " + std::string(12, ' ') + "N" +
                            std::string(13, ' ') + "  8" + std::string(13, ' ') + "  2");
  EXPECT_EQ(trimmed(13), trimmed(9));
  EXPECT_EQ(trimmed(18), "");

  t.year = 126;  // written by a tool that counts years from 1900
  // The type text follows memoKind: changing it alone turns dBASE IV into dBASE III.
  t.memoKind = MemoKind::kDbase3;
  lines = BuildDbfInformation(t);
  EXPECT_NE(lines[0].find("dBASE III"), std::string::npos);
  EXPECT_NE(lines[1].find("26.01.31"), std::string::npos);

  EXPECT_EQ(InfoLastLine(3), 19);
  EXPECT_EQ(InfoLastLine(20), 31);
  // The top line stays between 1 and 15 less than the last line, which is 16 for 31 and 4 for 19.
  // Key -80 moves on by one and stops there, so 15 and 16 both give 16. Key -73 goes back 16
  // lines, from 20 to 4, and 13 leaves the page where it is.
  struct Case {
    int top, key, last, result;
  } keys[] = {{1, -72, 31, 1},  {5, -72, 31, 4},  {1, -80, 31, 2},   {16, -80, 31, 16},
              {15, -80, 31, 16}, {20, -73, 31, 4}, {1, -81, 31, 16},  {1, -81, 19, 4},
              {9, -71, 31, 1},  {1, -79, 31, 16}, {1, -79, 19, 4},   {3, 13, 31, 3}};
  for (const Case& c : keys)
    EXPECT_EQ(ScrollInformation(c.top, c.key, c.last), c.result) << c.top << " " << c.key;
}

}  // namespace
