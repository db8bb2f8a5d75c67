// A table header and first record from the input; everything that reads a record
// through the field table must stay inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_expression.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_record_file.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_value.h"

// An input whose header is refused ends the run here; beyond that no result is compared, so only a
// crash or a hang can fail it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  dbase::DbfTable t;
  if (dbase::ParseDbfHeader(bytes, int64_t(bytes.size()), &t) != 0) return 0;
  // The input may end inside the record, so blanks fill it up to recordSize before fields are cut
  // from it.
  std::string record = bytes.substr(t.headerSize, t.recordSize);
  record.resize(t.recordSize, ' ');
  std::string text = dbase::RecordFileText(t, record);
  std::string marker;
  // The text just made from the record is applied back to it, so writing and reading meet the same
  // field table.
  dbase::ApplyRecordFileText(t, text, record, &marker);
  const int page = dbase::DisplayPageFor(t.codePage);
  for (const dbase::DbfField& f : t.fields) {
    // Offsets count from 1 at the deletion flag, hence the minus 1.
    std::string_view field =
        std::string_view(record).substr(size_t(f.offset - 1), size_t(f.length));
    dbase::FieldDisplayText(t, f, field, page);
    dbase::FieldReportText(t, f, field);
    std::string line = "@" + f.name + " x @" + f.storedName;
    dbase::FillPlaceholders(t, record, line);
    std::string e = "(\"@" + f.storedName + "\" = \"A\")";
    dbase::EvaluateExpression(dbase::FillFieldReferences(t, record, e));
  }
  return 0;
}
