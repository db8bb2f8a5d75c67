// FoxPro, Visual FoxPro and dBASE 7 tables, memo files and code pages, on small tables
// built byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_info.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_pack.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_record_file.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_value.h"
#include "support/temp_drive.h"

using namespace dbase;

namespace {

// One column of a test table. The flags byte has a place only in the 32-byte descriptors; Table
// drops it for dBASE 7.
struct Field {
  std::string name;
  char type;
  int length;
  int decimals = 0;
  uint8_t flags = 0;
};

// The low n bytes of v, lowest first. Negative numbers are passed as unsigned casts: -42 in 4
// bytes is D6 FF FF FF.
std::string Le(uint64_t v, int n) {
  std::string b;
  for (int i = 0; i < n; ++i) b += char(v >> (8 * i));
  return b;
}

// The low n bytes of v, highest first, for dBASE 7 numbers and FoxPro memo files.
std::string Be(uint64_t v, int n) {
  std::string b;
  for (int i = n - 1; i >= 0; --i) b += char(v >> (8 * i));
  return b;
}

// A table of any version: 48-byte descriptors for dBASE 7, and the 263 bytes Visual
// FoxPro keeps after the terminator.
std::string Table(uint8_t version, uint8_t driver, const std::vector<Field>& fields,
                  const std::vector<std::string>& records) {
  const bool d7 = version == 0x04 || version == 0x8C;
  const bool vfp = version >= 0x30 && version <= 0x32;
  const size_t start = d7 ? 68 : 32, size = d7 ? 48 : 32;
  // The record size starts at 1 for the deletion flag, which has no descriptor.
  int recordSize = 1;
  for (const Field& f : fields) recordSize += f.length;
  std::string b(start + size * fields.size(), '\0');
  b += '\r';
  if (vfp) b += std::string(263, '\0');
  // Measured after the terminator and the Visual FoxPro area, because records start right behind
  // them. With one field a 0x30 table gives 32 + 32 + 1 + 263 = 328.
  const size_t headerSize = b.size();
  b[0] = char(version);
  b[1] = 24, b[2] = 5, b[3] = 17;
  b.replace(4, 4, Le(records.size(), 4));
  b.replace(8, 2, Le(headerSize, 2));
  b.replace(10, 2, Le(recordSize, 2));
  b[29] = char(driver);
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = &b[start + size * i];
    // The length is not checked here: a name has to fit before the type byte, in 11 bytes of a
    // short descriptor or 32 of a dBASE 7 one.
    fields[i].name.copy(d, fields[i].name.size());
    d[d7 ? 32 : 11] = fields[i].type;
    d[d7 ? 33 : 16] = char(fields[i].length);
    d[d7 ? 34 : 17] = char(fields[i].decimals);
    // In a dBASE 7 descriptor byte 18 still belongs to the name, so writing flags there would
    // damage long names.
    if (!d7) d[18] = char(fields[i].flags);
  }
  for (std::string r : records) {
    // Short records are filled with blanks and long ones cut, so a record that does not match the
    // field lengths goes unnoticed here.
    r.resize(size_t(recordSize), ' ');
    b += r;
  }
  return b + '\x1A';
}

// The bits of the double in little-endian order, as FoxPro type B stores them.
std::string Double(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return Le(u, 8);
}

// dBASE 7 order: big-endian, sign bit flipped for positive numbers, all bits for negative.
std::string Dbase7Double(double v) {
  // Stored this way, comparing bytes sorts the numbers by value: 1.0 starts with BF F0, while
  // -2.25 turns from C0 02 into 3F FD and comes first.
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  u = (u & 0x8000000000000000ull) ? ~u : u | 0x8000000000000000ull;
  return Be(u, 8);
}

// Record n, counted from 1, as UTF-8 strings in field order. EXPECT_EQ is used because the ASSERT
// macros return without a value and cannot stand in a function that gives one.
std::vector<std::string> Values(const DbfTable& t, uint32_t n) {
  std::string record;
  EXPECT_EQ(ReadRecord(t, n, &record), 0);
  std::vector<std::string> out;
  for (const DbfField& f : t.fields)
    out.push_back(
        ToUtf8(FieldValue(t, f, std::string_view(record).substr(f.offset - 1, f.length))));
  return out;
}

// Currency is an integer in ten-thousandths: -15000 shows as -1.5. A datetime is a day number and
// the milliseconds since midnight, so 3723004 is 01:02:03.004. Eight blanks and eight zero bytes
// both count as an empty datetime. The null flags show as hexadecimal.
TEST(DbfFormats, BinaryFieldsAreShownAsText) {
  testing_support::TempDrive drive;
  // 2451545 is the Julian day of 2000-01-01.
  const std::vector<Field> fields = {{"ID", 'I', 4},    {"RATE", 'B', 8},
                                     {"PRICE", 'Y', 8}, {"WHEN", 'T', 8},
                                     {"NOTE", 'V', 10}, {"_NullFlags", '0', 1, 0, 1}};
  struct Case {
    std::string record;
    std::vector<std::string> want;
  } cases[] = {
      {" " + Le(uint32_t(-42), 4) + Double(1.5) + Le(uint64_t(-15000), 8) + Le(2451545, 4) +
           Le(3723004, 4) + "abc" + std::string(7, '\0') + "\x02",
       {"-42", "1.5", "-1.5", "2000-01-01 01:02:03.004000", "abc" + std::string(7, '\0'), "02"}},
      {" " + Le(7, 4) + Double(100000) + Le(123456789, 8) + std::string(8, ' ') + "x" +
           std::string(9, ' ') + std::string(1, '\0'),
       {"7", "100000.0", "12345.6789", "", "x         ", "00"}},
      {" " + Le(0, 4) + Double(1e16) + Le(10000, 8) + Le(0, 8) + std::string(10, ' ') +
           std::string(1, '\0'),
       {"0", "1e+16", "1", "", "          ", "00"}},
  };
  std::vector<std::string> records;
  for (const Case& c : cases) records.push_back(c.record);
  drive.WriteHostFile("v.dbf", Table(0x32, 0x03, fields, records));
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\V.DBF", &t), 0);
  EXPECT_EQ(t.format, DbfFormat::kVisualFoxPro);
  ASSERT_EQ(t.fields.size(), 6u);  // the backlink after the terminator is no field
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Values(t, uint32_t(i + 1)), cases[i].want) << i;
  EXPECT_FALSE(IsWritableFormat(t));
  CloseDbf(&t);
}

TEST(DbfFormats, TheVisualFoxProBacklinkNamesTheDatabase) {
  testing_support::TempDrive drive;
  std::string bytes = Table(0x30, 0, {{"NAME", 'C', 4}}, {" Ann "});
  const std::string link = "..\\DATA\\SHOP.DBC";
  // The link goes right behind the terminator: 32 header bytes, 32 for the one descriptor and 1
  // for 0x0D. Replacing as many bytes as are written keeps the header size true.
  bytes.replace(32 + 32 + 1, link.size(), link);
  drive.WriteHostFile("b.dbf", bytes);
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\B.DBF", &t), 0);
  EXPECT_EQ(t.database, link);
  ASSERT_EQ(t.fields.size(), 1u);
  EXPECT_EQ(Values(t, 1), std::vector<std::string>{"Ann "});
  const std::vector<std::string> info = BuildDbfInformation(t);
  // 27 blanks and the 10 characters of the label come before the link; whatever follows it on the
  // line is not compared.
  EXPECT_EQ(info[13].substr(0, 27 + 10 + link.size()), std::string(27, ' ') + "Database: " + link);
  CloseDbf(&t);
}

TEST(DbfFormats, Dbase7HasWideDescriptorsAndBigEndianNumbers) {
  testing_support::TempDrive drive;
  const std::vector<Field> fields = {{"ID", '+', 4},
                                     {"A LONG NAME HERE", 'I', 4},
                                     {"AMOUNT", 'O', 8},
                                     {"STAMP", '@', 8},
                                     {"NAME", 'C', 5}};
  // 2000-01-01 12:00:00 as milliseconds since the start of Julian day 0.
  const double stamp = 2451545.0 * 86400000 + 12 * 3600000.0;
  // Integers have only their sign bit flipped, so 0x80000001 is 1 and 0x7FFFFFFF is -1. Negative
  // doubles have all bits flipped, which Dbase7Double takes care of.
  drive.WriteHostFile("d7.dbf", Table(0x8C, 0, fields,
                                      {" " + Be(0x80000001u, 4) + Be(0x7FFFFFFFu, 4) +
                                       Dbase7Double(-2.25) + Dbase7Double(stamp) + "Smith"}));
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\D7.DBF", &t), 0);
  EXPECT_EQ(t.format, DbfFormat::kDbase7);
  ASSERT_EQ(t.fields.size(), 5u);
  // The stored name is cut to 10 characters, though the descriptor holds all 16.
  EXPECT_EQ(t.fields[1].storedName, "A LONG NAM");
  EXPECT_EQ(Values(t, 1),
            (std::vector<std::string>{"1", "-1", "-2.25", "2000-01-01 12:00:00", "Smith"}));
  EXPECT_FALSE(IsWritableFormat(t));
  EXPECT_STREQ(FormatName(t), "dBASE 7");
  CloseDbf(&t);
}

// Exponents start at 1e16 and below 1e-4; between them whole numbers end in ".0". The sign of
// negative zero is kept.
TEST(DbfFormats, ShortestDoubleWritesWhatPythonWrites) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e-4, "0.0001"},
      {1e-5, "1e-05"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {-2.5e-300, "-2.5e-300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(ShortestDouble(v), want) << want;
}

// A memo block of each kind.
std::string Dbt3(const std::vector<std::string>& memos) {
  // The empty first block is the header, so the first memo is block 1. Two 0x1A bytes end the
  // text, as no length is stored.
  std::string b(512, '\0');
  for (const std::string& m : memos) {
    std::string block = m + "\x1A\x1A";
    // Rounds up to whole blocks: 700 characters and the two end bytes make 702, which takes 1024
    // bytes or two blocks.
    block.resize((block.size() + 511) / 512 * 512, '\0');
    b += block;
  }
  return b;
}

std::string Dbt4(uint32_t blockSize, const std::vector<std::string>& memos) {
  std::string b(blockSize, '\0');
  // The block size stands at offset 20 of the header, and the reader has to take it from there.
  b.replace(20, 2, Le(blockSize, 2));
  for (const std::string& m : memos) {
    // The stored length includes the 8 bytes in front of the text, but not the two 0x1F after it.
    // The explicit 4 keeps the zero byte, at which a plain C string would end.
    std::string block = std::string("\xFF\xFF\x08\x00", 4) + Le(m.size() + 8, 4) + m + "\x1F\x1F";
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    b += block;
  }
  return b;
}

std::string Fpt(uint32_t blockSize, const std::vector<std::pair<uint32_t, std::string>>& memos) {
  // The block size is big-endian at offset 6. Block numbers count from the start of the file, so
  // behind the 512-byte header the first memo is block 8 with blocks of 64 and block 16 with
  // blocks of 32.
  std::string b = Be(0, 4) + Be(0, 2) + Be(blockSize, 2);
  b.resize(512, '\0');
  for (const auto& [type, m] : memos) {
    // Type 1 is text and type 0 a picture. Unlike in Dbt4, the length covers the data alone.
    std::string block = Be(type, 4) + Be(m.size(), 4) + m;
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    b += block;
  }
  return b;
}

// The memo files carry names in different letter case, and each must be found from the same table
// name. A blank pointer, block 0 and block 900, far past the end of the file, all give empty text.
TEST(DbfFormats, MemoTextOfEveryMemoFile) {
  testing_support::TempDrive drive;
  const std::string longText(700, 'L');  // over one 512-byte block
  struct Case {
    const char* what;
    uint8_t version;
    const char* memoName;
    std::string memo;
    std::vector<Field> fields;
    std::vector<std::string> records;
    std::vector<std::vector<std::string>> want;
    MemoFormat format;
    uint32_t blockSize;
  } cases[] = {
      {"dBASE III",
       0x83,
       "m.dbt",
       Dbt3({"first\r\nline", longText}),
       {{"N", 'C', 2}, {"NOTES", 'M', 10}},
       {" a          1", " b          2", " c           "},
       {{"a ", "first\r\nline"}, {"b ", longText}, {"c ", ""}},
       MemoFormat::kDbt3,
       512},
      {"dBASE IV, blocks of 1024 from its header",
       0x8B,
       "M.DBT",
       Dbt4(1024, {"one", longText}),
       {{"N", 'C', 2}, {"NOTES", 'M', 10}},
       {" a          1", " b          2"},
       {{"a ", "one"}, {"b ", longText}},
       MemoFormat::kDbt4,
       1024},
      {"FoxPro, text and picture",
       0xF5,
       "m.FPT",
       Fpt(64, {{1, "fox text"}, {0, std::string(100, '\x7F')}}),
       {{"N", 'C', 2}, {"NOTES", 'M', 10}, {"PIC", 'G', 10}},
       {" a          8         9"},
       {{"a ", "fox text", "(binary, 100 bytes)"}},
       MemoFormat::kFpt,
       64},
      {"Visual FoxPro, binary block numbers",
       0x30,
       "m.fpt",
       Fpt(32, {{1, "vfp"}, {1, "two"}}),
       {{"N", 'C', 2}, {"NOTES", 'M', 4}},
       {" a " + Le(16, 4), " b " + Le(17, 4), " c " + Le(0, 4), " d " + Le(900, 4)},
       {{"a ", "vfp"}, {"b ", "two"}, {"c ", ""}, {"d ", ""}},
       MemoFormat::kFpt,
       32},
  };
  for (const Case& c : cases) {
    drive.WriteHostFile("m.dbf", Table(c.version, 0, c.fields, c.records));
    drive.WriteHostFile(c.memoName, c.memo);
    DbfTable t;
    ASSERT_EQ(OpenDbf("C:\\M.DBF", &t), 0) << c.what;
    EXPECT_EQ(t.memo.format, c.format) << c.what;
    EXPECT_EQ(t.memo.blockSize, c.blockSize) << c.what;
    EXPECT_FALSE(t.memo.missing) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(Values(t, uint32_t(i + 1)), c.want[i]) << c.what << " " << i;
    CloseDbf(&t);
    // All cases share m.dbf, so a memo file left behind could be picked up by the next one.
    std::remove(drive.Host(c.memoName).c_str());
  }
}

TEST(DbfFormats, AMissingMemoFileIsANoteAndTheFieldShowsAsStored) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("m.dbf", Table(0x83, 0, {{"NOTES", 'M', 10}}, {"          7"}));
  DbfTable t;
  // A missing memo file does not stop the table from opening; it only sets the flag checked next.
  ASSERT_EQ(OpenDbf("C:\\M.DBF", &t), 0);
  EXPECT_TRUE(t.memo.missing);
  EXPECT_EQ(Values(t, 1), std::vector<std::string>{"         7"});
  const std::vector<std::string> info = BuildDbfInformation(t);
  ASSERT_EQ(info.size(), 17u);  // 12 lines, and the 5 blank ones of a short table
  EXPECT_EQ(info[13].substr(0, 46), std::string(26, ' ') + "Memo File: not found");
  CloseDbf(&t);
}

TEST(DbfFormats, CodePageDecidesTheTextAndTheDisplayPage) {
  testing_support::TempDrive drive;
  // "Жук" in cp1251, and in cp866 as the screen shows it.
  const std::string cp1251 = "\xC6\xF3\xEA", cp866 = "\x86\xE3\xAA";
  drive.WriteHostFile("r.dbf", Table(0x30, 0xC9, {{"NAME", 'C', 3}}, {" " + cp1251}));
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\R.DBF", &t), 0);
  EXPECT_EQ(t.codePage, 1251);
  EXPECT_EQ(Values(t, 1), std::vector<std::string>{"Жук"});
  EXPECT_EQ(DisplayPageFor(t.codePage), 866);
  EXPECT_EQ(FieldDisplayText(t, t.fields[0], cp1251, 866), cp866);
  const std::vector<std::string> info = BuildDbfInformation(t);
  EXPECT_EQ(info[13].substr(0, 43), std::string(26, ' ') + "Code Page: cp1251");
  EXPECT_EQ(info[0].substr(25, 25), "dBASE Type: Visual FoxPro");
  CloseDbf(&t);

  // A page set for every table wins over the driver byte.
  SetForcedCodePage(ParseCodePage("CP866"));
  ASSERT_EQ(OpenDbf("C:\\R.DBF", &t), 0);
  // The forced page is set outside the table, so it is cleared before it can reach later opens.
  // This table took its page when it was opened and keeps 866.
  SetForcedCodePage(0);
  EXPECT_EQ(t.codePage, 866);
  EXPECT_EQ(Values(t, 1), std::vector<std::string>{"╞єъ"});
  CloseDbf(&t);

  // Without a driver byte the text is shown exactly as stored.
  drive.WriteHostFile("p.dbf", Table(0x03, 0, {{"NAME", 'C', 3}}, {" " + cp1251}));
  ASSERT_EQ(OpenDbf("C:\\P.DBF", &t), 0);
  EXPECT_EQ(t.codePage, 0);
  // With no code page there is nothing to convert from, so the display page 437 changes nothing.
  EXPECT_EQ(FieldDisplayText(t, t.fields[0], cp1251, 437), cp1251);
  EXPECT_EQ(BuildDbfInformation(t).size(), 17u);  // no line added
  CloseDbf(&t);
}

// Editing and packing have to refuse exactly the tables that IsWritableFormat refuses. The same
// integer field is accepted in a 0x03 table and refused in a 0x30 one.
TEST(DbfFormats, OnlyFormatsTheToolsCanWriteAreEditedAndPacked) {
  testing_support::TempDrive drive;
  struct Case {
    uint8_t version;
    std::vector<Field> fields;
    uint8_t tableFlags;
    bool writable;
  } cases[] = {
      {0x03, {{"N", 'C', 2}}, 0, true},
      {0x03, {{"N", 'I', 4}}, 1, true},  // dBASE III tables stay as they always were
      {0xF5, {{"N", 'C', 2}, {"M", 'M', 10}}, 0, true},
      {0xFB, {{"N", 'N', 4}}, 0, true},
      {0x30, {{"N", 'C', 2}, {"D", 'D', 8}}, 0, true},
      {0x30, {{"N", 'C', 2}, {"M", 'M', 4}}, 0, false},  // binary memo block numbers
      {0x30, {{"N", 'C', 2}}, 1, false},                 // a structural index
      {0x30, {{"N", 'I', 4}}, 0, false},
      {0x30, {{"N", 'C', 2, 0, kFieldNullable}}, 0, false},
      {0x31, {{"N", 'C', 2}}, 0, false},
      {0x8C, {{"N", 'C', 2}}, 0, false},
  };
  for (const Case& c : cases) {
    // One live and one deleted record, so a pack has something to remove. Table cuts or pads them
    // to each case's record size.
    std::string bytes = Table(c.version, 0, c.fields, {" 1234", "*5678"});
    // Table leaves byte 28 at zero, so the table flags are put in afterwards.
    bytes[28] = char(c.tableFlags);
    drive.WriteHostFile("w.dbf", bytes);
    DbfTable t;
    ASSERT_EQ(OpenDbf("C:\\W.DBF", &t), 0) << int(c.version);
    EXPECT_EQ(IsWritableFormat(t), c.writable) << int(c.version);
    drive.WriteHostFile("dbfrec", "<<+>>\r\n\r\nN         : [99]\r\n");
    // Only the read-only answer is compared; a writable table may give any other result.
    EXPECT_EQ(ReadRecordFile(&t, "C:\\DBFREC") == kDbfReadOnlyFormat, !c.writable)
        << int(c.version);
    CloseDbf(&t);
    EXPECT_EQ(PackTable("C:\\W.DBF", 0) == kDbfReadOnlyFormat, !c.writable) << int(c.version);
    if (!c.writable) {
      // After both attempts a refused table must still be the same, byte for byte.
      EXPECT_EQ(drive.ReadHostFile("w.dbf"), bytes) << int(c.version);
    }
  }
}

TEST(DbfFormats, ARecordEditLeavesTheMemoPointer) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("m.dbf",
                      Table(0x83, 0, {{"NAME", 'C', 4}, {"NOTES", 'M', 10}}, {" ABCD         1"}));
  drive.WriteHostFile("m.dbt", Dbt3({"text"}));
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\M.DBF", &t), 0);
  // The record file changes both fields, but only NAME may take its new value; the 9 for NOTES
  // must not replace the pointer 1.
  drive.WriteHostFile("dbfrec", "<< >>\r\n\r\nNAME      : [WXYZ]\r\nNOTES     : [         9]\r\n");
  ASSERT_EQ(ReadRecordFile(&t, "C:\\DBFREC"), 0);
  std::string record;
  ReadRecord(t, 1, &record);
  EXPECT_EQ(record, " WXYZ         1");
  CloseDbf(&t);
}

TEST(DbfFormats, PrintFormsShowBinaryFieldsAndMemoTextAsText) {
  testing_support::TempDrive drive;
  // With blocks of 64 the two memos are blocks 8 and 9, and Cy's 0 means no memo.
  drive.WriteHostFile("p.dbf",
                      Table(0x30, 0, {{"NAME", 'C', 4}, {"QTY", 'I', 4}, {"NOTES", 'M', 4}},
                            {" Ann " + Le(12, 4) + Le(8, 4), " Bob " + Le(3, 4) + Le(9, 4),
                             " Cy  " + Le(-40, 4) + Le(0, 4)}));
  drive.WriteHostFile("p.fpt", Fpt(64, {{1, "first\r\nnote"}, {1, "second"}}));
  drive.WriteHostFile("p.frm", "EVALEXP: (\"@QTY\" != \"3\")\r\n@NAME @QTY @NOTES |\r\n");
  DbfTable t;
  ASSERT_EQ(OpenDbf("C:\\P.DBF", &t), 0);
  ASSERT_EQ(PrintDbfForm(t, "C:\\P.FRM", "C:\\P.RPT"), 0);
  CloseDbf(&t);
  // Bob has QTY 3 and is filtered out. Values are laid over the form line at the column of their
  // placeholder: the "|" stays at column 18 for Cy, but Ann's 11-character note starts at column
  // 11 and covers it. CR and LF each become a blank, hence the two inside the note.
  EXPECT_EQ(drive.ReadHostFile("p.rpt"),
            "EvalExp: (\"@QTY\" != \"3\")\r\n"
            "Ann   12   first  note\r\nCy    -40         |\r\n\f\r\n");
}

}  // namespace
