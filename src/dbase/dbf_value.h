// Field values as the view shows them. Text, numbers, dates and logicals of the
// dBASE III kind stay as stored (text through the table's code page); the binary
// kinds of FoxPro and dBASE 7 and memo fields are turned into text.
#pragma once

#include <string>
#include <string_view>

#include "dbase/dbf_table.h"

namespace dbase {

// The value of a field, from its bytes in the record. Integers and autoincrements in
// decimal; doubles in their shortest round-trip form ("1.5", "100000.0", "1e+16");
// currency with up to 4 decimals and no trailing zeros; datetimes as
// "YYYY-MM-DD HH:MM:SS" (and ".ffffff" when there are fractions); an empty datetime
// as nothing; memo fields as their text, a binary memo as "(binary, N bytes)"; memo
// fields whose memo file is missing as stored.
std::u32string FieldValue(const DbfTable& table, const DbfField& field, std::string_view bytes);

// The same value as the bytes of a display page of the screen (line breaks of memo
// text become blanks). A table without a code page keeps its text bytes as stored.
std::string FieldDisplayText(const DbfTable& table, const DbfField& field, std::string_view bytes,
                             int displayPage);

// The same value for print forms and their filters: a dBASE III table's fields, and
// text, numbers, dates and logicals of any table, exactly as stored; memo text as
// stored in the memo file (line breaks as blanks); the binary kinds as their text.
std::string FieldReportText(const DbfTable& table, const DbfField& field, std::string_view bytes);
// Field kinds whose value is a number (N, F and the binary numbers).
bool IsNumericField(const DbfField& field);

// The shortest text that reads back as the same double, as Python writes it.
std::string ShortestDouble(double v);

}  // namespace dbase
