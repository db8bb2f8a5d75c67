// Filter expressions of the print forms: quoted operands, field references filled in
// from a record, fifteen operators, groups in parentheses reduced from the last "("
// towards the first, then left to right.
#pragma once

#include <string>
#include <string_view>

#include "dbase/dbf_table.h"

namespace dbase {

// The operator table as the lookup sees it: every operator between single blanks.
inline constexpr std::string_view kOperatorTable = " > < >= <= != = ~ !~ || && + - * / \\ ";

// Balanced parentheses, at least 4 double quotes and an even number of them, at least
// one "@", and none of "=>", "=<", "=!", "~!".
bool CheckFilterExpression(std::string_view expression);

// The result text of one operation (without its quotes); false when op is not one of
// the fifteen operators.
bool ApplyOperator(std::string_view op, std::string_view left, std::string_view right,
                   std::string* result);

// Replaces every "@name" inside an operand by the record's value of the first field
// whose name contains `name`: numbers (N, F) in the number form of the results,
// other fields without surrounding blanks. A name no field has loses its whole
// operand, quotes included. The search goes on after each filled-in value, so a value
// holding "@" or a quote is never taken for a further reference.
std::string FillFieldReferences(const DbfTable& table, std::string_view record,
                                std::string_view expression);

// Reduces the expression and reads its value; a record passes a filter when the
// value is not 0.
int EvaluateExpression(std::string text);

}  // namespace dbase
