// Times one pack or one print of a table in a host folder (mapped as drive C:).
//   drover_dbase_bench pack  DIR TABLE.DBF BACKUPSETTING
//   drover_dbase_bench print DIR TABLE.DBF FORM.FRM REPORT.RPT
//   drover_dbase_bench end   DIR TABLE.DBF   (open, then the last record as the view shows it)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_pack.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_value.h"
#include "platform/dos/dos_drives.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s pack DIR TABLE SETTING | print DIR TABLE FORM REPORT\n",
                 argv[0]);
    return 2;
  }
  std::string mode = argv[1], dir = argv[2];
  dos::SetDriveMap("C=" + dir, dir);
  std::string table = std::string("C:\\") + argv[3];
  auto start = std::chrono::steady_clock::now();
  int result = 0;
  if (mode == "pack") {
    result = dbase::PackTable(table, std::atoi(argv[4]));
  } else if (mode == "print" && argc >= 6) {
    dbase::DbfTable t;
    result = dbase::OpenDbf(table, &t);
    if (result == 0)
      result = dbase::PrintDbfForm(t, std::string("C:\\") + argv[4], std::string("C:\\") + argv[5]);
    dbase::CloseDbf(&t);
  } else if (mode == "end") {
    dbase::DbfTable t;
    result = dbase::OpenDbf(table, &t);
    std::string record, shown;
    if (result == 0) result = dbase::ReadRecord(t, t.recordCount, &record);
    const int page = dbase::DisplayPageFor(t.codePage);
    for (const dbase::DbfField& f : t.fields)
      shown += dbase::FieldDisplayText(
                   t, f, std::string_view(record).substr(f.offset - 1, f.length), page) +
               "\n";
    dbase::CloseDbf(&t);
    std::fputs(shown.c_str(), stderr);
  } else {
    return 2;
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %.3f s (result %d)\n", mode.c_str(), s, result);
  return result == 0 ? 0 : 1;
}
