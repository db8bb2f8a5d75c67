// Printing the open table through a print form: an optional filter line
// ("EVALEXP:" and an expression) and a body with "@field" placeholders, written once
// per active record that passes the filter, then a form feed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_progress.h"
#include "dbase/dbf_table.h"

namespace dbase {

enum DbfPrintResult : int {
  kDbfFormNotFound = -126,    // " DBF Print Form Not Found"
  kDbfFormExpression = -128,  // " Error In 'DBF Print Form' Expression"
};

inline constexpr std::string_view kPrintingText = " Printing DBF....";
inline constexpr int kPrintPercentColumn = 18;

struct PrintForm {
  bool hasFilter = false;
  std::string filter;               // blanks trimmed, upper case
  std::vector<std::string> body;    // control characters already blanks
};

// Splits the form's text into filter and body; false when it has no lines.
bool ParsePrintForm(std::string_view text, PrintForm* form);
// Fills every placeholder of a body line with the record's field texts.
std::string FillPlaceholders(const DbfTable& table, std::string_view record, std::string line);

// Prints every active record of the open table that passes the form's filter to the
// destination: a device (PRN, LPT1-LPT3, NUL, CON) is written directly; a report file
// is written under a temporary name and put in place when complete, so a failed
// write leaves an old report as it was. ESC (progress.escape) ends the job after the
// current record; the form feed is still written. Returns 0, kDbfFormNotFound,
// kDbfFormExpression or the run-time error number of the failed open or write.
int PrintDbfForm(const DbfTable& table, std::string_view formPath, std::string_view destination,
                 const DbfProgress& progress = {});

}  // namespace dbase
