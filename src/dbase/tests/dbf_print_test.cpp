/*
 * Prints forms against a small sales table and compares whole reports. Fixture owns the drive and
 * the open table, writes the form and reads the report back. A form may begin with an EVALEXP line
 * that picks records; it is echoed once, the rest is repeated for each active record it picks, and
 * a form feed closes the report. The failure tests put an old report in place first and require it
 * to survive.
 */
#include "dbase/dbf_print.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "dbf_fixture.h"
#include "support/temp_drive.h"

using namespace dbase;
using dbf_test::SalesFields;
using dbf_test::SalesRecord;
using dbf_test::TableBytes;

namespace {

struct Fixture {
  // The drive is declared before the table and so outlives it: the destructor body closes the
  // table first, then the members go in reverse order.
  testing_support::TempDrive drive;
  DbfTable t;
  explicit Fixture(const std::vector<std::string>& records) {
    drive.WriteHostFile("sales.dbf", TableBytes(SalesFields(), records));
    // EXPECT is used because ASSERT returns from the function, which a constructor doesn't allow.
    EXPECT_EQ(OpenDbf("C:\\SALES.DBF", &t), 0);
  }
  ~Fixture() { CloseDbf(&t); }
  int Print(const std::string& form, const DbfProgress& progress = {}) {
    drive.WriteHostFile("sales.frm", form);
    return PrintDbfForm(t, "C:\\SALES.FRM", "C:\\SALES.RPT", progress);
  }
  std::string Report() { return drive.ReadHostFile("sales.rpt"); }
};

// The deleted record in the middle must not show in a report, and the lower-case ny shows that
// values print as stored.
std::vector<std::string> ThreeSales() {
  return {SalesRecord(' ', "SMITH", "CA", "12.50"), SalesRecord('*', "GONE", "CA", "1"),
          SalesRecord(' ', "JONES", "ny", "3")};
}

TEST(DbfPrint, FormsAndFilters) {
  // A value is laid over the form from its @ on, at the full width of the field. In "@NAME
  // after!" the 12 characters of NAME cover all but the "!", while the two of STATE leave TATE
  // standing. A name runs on to the next blank, so "@STATE,]" is unknown as a whole and becomes
  // eight blanks.
  struct Case {
    const char* what;
    std::string form, report;
  } cases[] = {
      {"no filter: every active record, one form feed", "Name: @NAME\r\n--",
       "Name: SMITH       \r\n--\r\n"
       "Name: JONES       \r\n--\r\n\f\r\n"},
      {"filter on STATE, any letter case", "evalexp: (\"@STATE\" = \"ca\")  \r\n@NAME       @PRICE",
       "EvalExp: (\"@STATE\" = \"CA\")\r\nSMITH          12.50\r\n\f\r\n"},
      {"numbers compare in their number form",
       "EVALEXP: (\"@PRICE\" = \"12.5\")\r\n@NAME\r\n",
       "EvalExp: (\"@PRICE\" = \"12.5\")\r\nSMITH       \r\n\f\r\n"},
      {"a field the table lacks selects nothing", "EVALEXP: (\"@CITY\" = \"CA\")\r\n@NAME",
       "EvalExp: (\"@CITY\" = \"CA\")\r\n\f\r\n"},
      {"value overwrites the text after a short placeholder", "@NAME  after!",
       "SMITH       !\r\nJONES       !\r\n\f\r\n"},
      {"a comma joins the name: blanked out", "[@STATE,] [@ ] @@",
       "[         [  ]   \r\n[         [  ]   \r\n\f\r\n"},
      {"a short field leaves the rest of the name; LF line ends; tabs", "@STATE\tX\nY",
       "CATATE X\r\nY\r\nnyTATE X\r\nY\r\n\f\r\n"},
      {"lines longer than 4096 bytes", std::string(5000, 'x') + "@STATE ",
       std::string(5000, 'x') + "CATATE \r\n" + std::string(5000, 'x') + "nyTATE \r\n\f\r\n"},
  };
  for (const Case& c : cases) {
    Fixture f(ThreeSales());
    EXPECT_EQ(f.Print(c.form), 0) << c.what;
    std::string report = f.Report();
    // A plain comparison keeps the 5000-character lines out of the failure message, which shows
    // the first 300 characters only.
    EXPECT_TRUE(report == c.report) << c.what << "\n" << report.substr(0, 300);
  }
}

// Printed values must not be searched for names again. Here "@S" laid over "@STATE" spells
// "@STATE" once more, so a second look at the same place would find a field without end.
TEST(DbfPrint, ValuesHoldingAtSignsStillEnd) {
  Fixture f({SalesRecord(' ', "@NAME @NAME", "@S", "1")});
  ASSERT_EQ(f.Print("EVALEXP: (\"@STATE\" = \"@S\")\r\n@NAME        @STATE"), 0);
  EXPECT_EQ(f.Report(), "EvalExp: (\"@STATE\" = \"@S\")\r\n@NAME @NAME  @STATE\r\n\f\r\n");
}

TEST(DbfPrint, EmptyTableAndEscape) {
  {
    Fixture f({});
    ASSERT_EQ(f.Print("EVALEXP: (\"@STATE\" = \"CA\")\r\n@NAME"), 0);
    EXPECT_EQ(f.Report(), "EvalExp: (\"@STATE\" = \"CA\")\r\n\f\r\n");
  }
  Fixture f(ThreeSales());
  DbfProgress progress;
  std::vector<std::string> shown;
  progress.percent = [&](int column, std::string_view text) {
    EXPECT_EQ(column, 18);
    shown.emplace_back(text);
  };
  // Escape is already pressed at the first question, yet one record of three is printed, which
  // gives the 33 %, and the closing form feed still follows. Stopping this way returns 0.
  progress.escape = [] { return true; };
  ASSERT_EQ(f.Print("@NAME", progress), 0);
  EXPECT_EQ(f.Report(), "SMITH       \r\n\f\r\n");
  EXPECT_EQ(shown, std::vector<std::string>{"33 %"});
}

TEST(DbfPrint, FailuresWriteNothing) {
  Fixture f(ThreeSales());
  f.drive.WriteHostFile("sales.rpt", "old report");
  struct Case {
    const char* what;
    const char* form;  // nullptr: no form file
    int result;
  } cases[] = {
      {"missing form", nullptr, kDbfFormNotFound},
      {"empty form", "", kDbfFormNotFound},
      {"unbalanced filter", "EVALEXP: ((\"@STATE\" = \"CA\")\r\nx", kDbfFormExpression},
      {"filter without a field", "EVALEXP: (\"A\" = \"A\")\r\nx", kDbfFormExpression},
      {"filter with =>", "EVALEXP: (\"@PRICE\" => \"1\")\r\nx", kDbfFormExpression},
  };
  // PrintDbfForm is called directly, because Print would write a form file even for the case that
  // needs it missing.
  for (const Case& c : cases) {
    if (c.form) {
      f.drive.WriteHostFile("sales.frm", c.form);
    } else {
      std::remove(f.drive.Host("sales.frm").c_str());
    }
    EXPECT_EQ(PrintDbfForm(f.t, "C:\\SALES.FRM", "C:\\SALES.RPT"), c.result) << c.what;
    EXPECT_EQ(f.Report(), "old report") << c.what;
  }
  // A destination that cannot be opened gives its error number.
  f.drive.WriteHostFile("sales.frm", "@NAME");
  EXPECT_EQ(PrintDbfForm(f.t, "C:\\SALES.FRM", "C:\\NODIR\\X.RPT"), 76);
}

// Each record prints about 20000 bytes, so the first fits under the limit of 30000 and the second
// does not. The failure thus comes after output has begun, and the old report must still be there.
TEST(DbfPrint, FailedReportWriteKeepsTheOldReport) {
  Fixture f(ThreeSales());
  f.drive.WriteHostFile("sales.rpt", "old report");
  f.drive.WriteHostFile("sales.frm", std::string(20000, 'x') + "@NAME");
  // A file size limit stands in for a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 30000;
  setrlimit(RLIMIT_FSIZE, &small);
  int result = PrintDbfForm(f.t, "C:\\SALES.FRM", "C:\\SALES.RPT");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 61);
  EXPECT_EQ(f.Report(), "old report");
  EXPECT_FALSE(f.drive.HostExists("~drv0000.tmp"));
}

TEST(DbfPrint, PrinterPortIsWrittenDirectly) {
  Fixture f(ThreeSales());
  std::string port = f.drive.Host("port.out");
  // This variable sends LPT2 to a host file. It is cleared before the output is checked so that it
  // can't reach later tests.
  setenv("DROVER_LPT2", port.c_str(), 1);
  f.drive.WriteHostFile("sales.frm", "@STATE");
  EXPECT_EQ(PrintDbfForm(f.t, "C:\\SALES.FRM", "LPT2"), 0);
  unsetenv("DROVER_LPT2");
  EXPECT_EQ(f.drive.ReadHostFile("port.out"), "CATATE\r\nnyTATE\r\n\f\r\n");
}

}  // namespace
