/*
 * Decides whether a record passes a filter by rewriting the expression as text, step by step.
 * CheckFilterExpression tests the form, FillFieldReferences puts the record's values into the
 * operands, and EvaluateExpression replaces one operation after another by its quoted result from
 * ApplyOperator. Since results go back as text, each can serve as an operand of the next
 * operation. Operators have no precedence over each other.
 */
#include "dbase/dbf_expression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dbase/dbf_text.h"
#include "dbase/dbf_value.h"

namespace dbase {

namespace {

size_t CountOf(std::string_view s, char c) { return size_t(std::count(s.begin(), s.end(), c)); }

const char* Truth(bool b) { return b ? "-1" : "0"; }

// Round half to even, kept well inside the 64-bit range so the division below can
// never overflow.
int64_t RoundToInteger(double v) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(v);
  constexpr double kLimit = 4.0e18;
  // Written as a negation so that NaN, which fails the comparison, also ends here; casting it to
  // an integer would be undefined.
  if (!(r < kLimit)) return int64_t(kLimit);
  if (!(r > -kLimit)) return -int64_t(kLimit);
  return int64_t(r);
}

// Goes on after each match in the old text, so inserted text is not searched again. An empty
// `from` would never advance the search.
void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t at = text->find(from, pos);
    if (at == std::string::npos) break;
    out.append(*text, pos, at - pos);
    out += to;
    pos = at + from.size();
  }
  if (pos == 0) return;
  out.append(*text, pos, std::string::npos);
  *text = std::move(out);
}

}  // namespace

bool CheckFilterExpression(std::string_view e) {
  size_t quotes = CountOf(e, '"');
  if (CountOf(e, '(') != CountOf(e, ')')) return false;
  if (quotes < 4 || quotes % 2 != 0) return false;
  if (CountOf(e, '@') < 1) return false;
  for (std::string_view bad : {"=>", "=<", "=!", "~!"})
    if (e.find(bad) != std::string_view::npos) return false;
  return true;
}

bool ApplyOperator(std::string_view op, std::string_view l, std::string_view r,
                   std::string* result) {
  int c = l.compare(r);  // byte by byte, a beginning sorting first
  // The comparisons work on text: "10" < "9" is true because '1' sorts before '9'.
  if (op == ">") *result = Truth(c > 0);
  else if (op == "<") *result = Truth(c < 0);
  else if (op == ">=") *result = Truth(c >= 0);
  else if (op == "<=") *result = Truth(c <= 0);
  else if (op == "!=") *result = Truth(c != 0);
  else if (op == "=") *result = Truth(c == 0);
  else if (op == "~") *result = Truth(l.find(r) != std::string_view::npos);
  else if (op == "!~") *result = Truth(l.find(r) == std::string_view::npos);
  else if (op == "||") *result = Truth(ReadInteger(l) != 0 || ReadInteger(r) != 0);
  else if (op == "&&") *result = Truth((ReadInteger(l) & ReadInteger(r)) != 0);
  else if (op == "+") *result = FormatNumber(ReadNumber(l) + ReadNumber(r), true);
  else if (op == "-") *result = FormatNumber(ReadNumber(l) - ReadNumber(r), true);
  else if (op == "*") *result = FormatNumber(ReadNumber(l) * ReadNumber(r), true);
  else if (op == "/") {
    double d = ReadNumber(r);
    *result = FormatNumber(d == 0 ? 0 : ReadNumber(l) / d, true);
  } else if (op == "\\") {
    // Both sides are rounded before dividing: 7.5 by 2 becomes 8 / 2 = 4.
    int64_t d = RoundToInteger(ReadNumber(r));
    *result = std::to_string(d == 0 ? 0 : RoundToInteger(ReadNumber(l)) / d);
  } else {
    return false;
  }
  return true;
}

std::string FillFieldReferences(const DbfTable& t, std::string_view record,
                                std::string_view expression) {
  std::string text(expression);
  size_t references = CountOf(text, '@');
  size_t pos = 0;
  for (size_t i = 0; i < references; ++i) {
    size_t at = text.find('@', pos);
    if (at == std::string::npos) break;
    size_t quote = text.find('"', at + 1);
    if (quote == std::string::npos) break;
    std::string name = text.substr(at + 1, quote - at - 1);
    int index = name.empty() ? -1 : FindFieldContaining(t, name);
    if (index >= 0) {
      const DbfField& f = t.fields[index];
      // Offset 1 is the first byte of the record. A record too short for the field yields an empty
      // piece, where an unclamped substr would throw.
      const std::string raw = FieldReportText(
          t, f, record.substr(std::min(record.size(), size_t(f.offset - 1)), f.length));
      std::string value = IsNumericField(f) ? FormatNumber(ReadNumber(raw), false) : Trim(raw);
      text.replace(at, quote - at, value);
      pos = at + value.size();
    } else {
      // Inside an operand (an odd number of quotes before it) the operand goes whole.
      size_t start = at;
      if (CountOf(std::string_view(text).substr(0, at), '"') % 2 == 1) start = text.rfind('"', at);
      // In "@XX"="A" with no field for XX, at is 1 and quote is 4; start moves back to 0 and ="A"
      // remains.
      text.erase(start, quote - start + 1);
      pos = start;
    }
  }
  return text;
}

// Without groups, "2"+"3"*"4" first reduces 2+3 and then multiplies 5 by 4, giving 20.
int EvaluateExpression(std::string text) {
  size_t groups = CountOf(text, '(');
  size_t start = 0;
  for (;;) {
    if (groups >= 1) {
      // No other "(" follows the last one, so it opens an innermost group.
      size_t last = text.rfind('(');
      start = last == std::string::npos ? 0 : last;
    }
    size_t q1 = text.find('"', start);
    if (q1 == std::string::npos) break;
    size_t q2 = text.find('"', q1 + 1);
    if (q2 == std::string::npos) break;
    size_t q3 = text.find('"', q2 + 1);
    if (q3 == std::string::npos) break;
    size_t q4 = text.find('"', q3 + 1);
    if (q4 == std::string::npos) break;

    std::string op = Trim(std::string_view(text).substr(q2 + 1, q3 - q2 - 1));
    size_t spanStart = q1, spanEnd = q4;  // inclusive
    // In a group the span takes in the character on either side, so ("1"="1") as a whole becomes
    // "-1".
    if (groups >= 1) {
      if (spanStart > 0) --spanStart;
      if (spanEnd + 1 < text.size()) ++spanEnd;
    }
    std::string result;
    if (ApplyOperator(op, std::string_view(text).substr(q1 + 1, q2 - q1 - 1),
                      std::string_view(text).substr(q3 + 1, q4 - q3 - 1), &result)) {
      // Every replacement takes two quotes out of the text, so the loop ends.
      ReplaceAll(&text, text.substr(spanStart, spanEnd - spanStart + 1), '"' + result + '"');
    } else {
      // An unknown operator leaves the text alone. Moving on, or using up a group below, keeps the
      // loop from trying the same span forever.
      start = spanEnd + 1;
      if (start >= text.size()) break;
    }
    if (groups >= 1) {
      --groups;
      start = 0;
    }
  }
  // Skips the opening quote of the final value.
  return text.empty() ? 0 : ReadInteger(std::string_view(text).substr(1));
}

}  // namespace dbase
