// Texts users write: filter expressions, print forms, structure files, record files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbase/dbf_expression.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_record_file.h"
#include "dbase/dbf_structure.h"
#include "dbase/dbf_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // One input goes through the parsers in turn, and their answers are ignored: no text is wrong
  // here, it only has to be survived.
  dbase::CheckFilterExpression(text);
  dbase::EvaluateExpression(text);

  std::vector<dbase::StructureField> fields;
  // Only a structure that parsed is built into a table.
  if (dbase::ParseStructure(text, &fields) == 0) dbase::EmptyTableBytes(fields);

  // A fixed table to fill references and placeholders from.
  std::string table = dbase::EmptyTableBytes({{"NAME", 'C', 6, 0}, {"QTY", 'N', 4, 1}});
  dbase::DbfTable t;
  // Eleven blanks make one record: the flag, 6 for NAME and 4 for QTY. The size passed grows by
  // the same 11.
  if (dbase::ParseDbfHeader(table + std::string(11, ' '), int64_t(table.size()) + 11, &t) != 0)
    return 0;
  // NAME holds an "@" and a quote, the two characters that mark references in expressions.
  std::string record = " A@B\"C 1.5";
  dbase::EvaluateExpression(dbase::FillFieldReferences(t, record, text));
  dbase::PrintForm form;
  if (dbase::ParsePrintForm(text, &form))
    for (const std::string& line : form.body) dbase::FillPlaceholders(t, record, line);
  std::string marker;
  dbase::ApplyRecordFileText(t, text, record, &marker);
  return 0;
}
