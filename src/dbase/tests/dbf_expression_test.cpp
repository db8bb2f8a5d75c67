/*
 * Checks the filter language from single operators up to whole expressions, with expected results
 * in tables of cases. Values travel as text: an operator takes two strings and writes a third, and
 * the evaluator reads the last one left as an integer. True is -1 and false is 0. With a table,
 * references are first filled from a record and the resulting text is then evaluated, so the two
 * steps are tested both apart and in that order.
 */
#include "dbase/dbf_expression.h"

#include <gtest/gtest.h>

#include "dbase/dbf_text.h"
#include "dbf_fixture.h"

using namespace dbase;

namespace {

// Comparisons go by text, so "10" > "9" is false and a trailing blank makes "CA " differ from
// "CA". "&&" works on bits: 6 and 1 share none and give 0, while 6 and 2 do and give -1. The
// backslash rounds both operands first, halves to even, so 2.5 becomes 2 and 3.5 becomes 4, and
// 0.4 becomes a zero divisor. Division by zero and overflow give 0 instead of an error.
TEST(DbfExpression, OperatorsAndNumberForms) {
  struct Case {
    const char *op, *l, *r, *result;
  } cases[] = {
      {">", "B", "A", "-1"},      {">", "10", "9", "0"},     {"<", "AB", "ABC", "-1"},
      {">=", "A", "A", "-1"},     {"<=", "B", "A", "0"},     {"!=", "A", "a", "-1"},
      {"=", "CA", "CA", "-1"},    {"=", "CA", "CA ", "0"},   {"~", "SMITHSON", "THS", "-1"},
      {"~", "SMITH", "X", "0"},   {"!~", "SMITH", "X", "-1"}, {"||", "0", "  -3", "-1"},
      {"||", "0", "X", "0"},      {"&&", "6", "1", "0"},     {"&&", "6", "2", "-1"},
      {"&&", "99999", "1", "-1"},  // too large for 16 bits: kept at 32767, not wrapped
      {"||", "65536", "0", "-1"}, {"+", "2", "3", " 5"},     {"+", "100", "50", " 150"},
      {"-", "2", "3.5", "-1.5"},  {"*", " 1.5", "4", " 6"},  {"/", "1", "4", " 0.25"},
      {"/", "1", "3", " 0.333333333333333"},                 {"/", "5", "0", " 0"},
      {"+", "1E300", "1E300", " 2e+300"},                   {"*", "1E300", "1E300", " 0"},
      {"\\", "7", "2", "3"},      {"\\", "-7", "2", "-3"},   {"\\", "2.5", "1", "2"},
      {"\\", "3.5", "1", "4"},    {"\\", "9", "0.4", "0"},   {"\\", "1E30", "1E-30", "0"},
      {"+", "abc", "", " 0"},     {"-", "0", "0", " 0"},
  };
  for (const Case& c : cases) {
    std::string result;
    ASSERT_TRUE(ApplyOperator(c.op, c.l, c.r, &result)) << c.op;
    EXPECT_EQ(result, c.result) << '"' << c.l << "\" " << c.op << " \"" << c.r << '"';
  }
  std::string result;
  // An unknown operator is reported by the return value. "==" is one too, although "=" is known.
  for (const char* unknown : {"", "AND", "> <", "=="})
    EXPECT_FALSE(ApplyOperator(unknown, "1", "1", &result)) << unknown;
}

// The evaluator is lenient: malformed text gives a number, never an error. Without groups the
// order is strictly left to right, so 8 - 2 - 1 is 5, while a group around 2 - 1 makes it 7.
TEST(DbfExpression, Evaluation) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {R"(("CA" = "CA"))", -1},
      {R"((("A" = "A") && ("B" = "C")))", 0},
      {R"((("A" = "A") || ("B" = "C")))", -1},
      {R"("10" > "9")", 0},
      {R"(("2" + "3"))", 5},
      {R"(("1" / "2"))", 0},  // a fraction reads as its integer part
      {R"("1" + "2" + "3")", 6},
      {R"("8" - "2" - "1")", 5},  // left to right outside groups
      {R"(("8" - ("2" - "1")))", 7},
      {R"("A" ?? "B")", 0},       // unknown operator: nothing reduced
      {R"(("A" ?? "B") || ("1" = "1"))", 0},  // the unknown group blocks the rest
      {R"(("X" = "X")))", -1},     // unbalanced groups still end
      {R"((("X" = "X"))", 0},      // a "(" left in front hides the value
      {R"(("1" \ "0"))", 0},
      {"", 0},
      {R"("just one")", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateExpression(c.text), c.value) << c.text;

  // Deep nesting: a thousand groups, each adding 1 to the one inside it.
  std::string deep = R"("1")";
  // The innermost "1" plus 1000 additions gives 1001, which stays inside the 16-bit range of the
  // result.
  for (int i = 0; i < 1000; ++i) deep = R"(("1" + )" + deep + ")";
  EXPECT_EQ(EvaluateExpression(deep), 1001);
  // A single comparison inside many parentheses: the inner group is reduced, the
  // parentheses around its result stay, and the value reads as 0. It must end.
  std::string wrapped = R"("A" = "A")";
  for (int i = 0; i < 1000; ++i) wrapped = "(" + wrapped + ")";
  EXPECT_EQ(EvaluateExpression(wrapped), 0);
  // A long chain of additions.
  std::string chain = R"("1")";
  for (int i = 0; i < 2000; ++i) chain += R"( + "1")";
  EXPECT_EQ(EvaluateExpression(chain), 2001);
}

// The check looks at the shape of the text and evaluates nothing. Each refused case breaks one
// rule, and the four with reversed operators are otherwise well formed.
TEST(DbfExpression, FilterCheck) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"(("@STATE" = "CA"))", true},
      {R"("@STATE" = "CA")", true},
      {R"((("@STATE" = "CA"))", false},  // unequal parentheses
      {R"(("@STATE" = "CA))", false},    // odd number of quotes
      {R"(("@STATE"))", false},          // fewer than 4 quotes
      {R"(("STATE" = "CA"))", false},    // no field reference
      {R"(("@PRICE" => "10"))", false},
      {R"(("@PRICE" =< "10"))", false},
      {R"(("@PRICE" =! "10"))", false},
      {R"(("@NAME" ~! "X"))", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFilterExpression(c.text), c.ok) << c.text;
}

// Filling trims blanks on both sides of text and rewrites numbers, so 12.50 becomes 12.5 and an
// empty PRICE becomes 0. The start of a name is enough: "@PRI" finds PRICE. A reference that
// matches no field disappears together with its quotes.
TEST(DbfExpression, FieldReferences) {
  DbfTable t;
  std::string b = dbf_test::TableBytes(dbf_test::SalesFields(), {});
  ASSERT_EQ(ParseDbfHeader(b, int64_t(b.size()), &t), 0);
  struct Case {
    std::string record, expression, filled;
  } cases[] = {
      {dbf_test::SalesRecord(' ', "SMITH", "CA", "12.50"), R"(("@STATE" = "CA"))",
       R"(("CA" = "CA"))"},
      {dbf_test::SalesRecord(' ', "SMITH", "CA", "12.50"), R"(("@PRICE" = "12.5"))",
       R"(("12.5" = "12.5"))"},
      {dbf_test::SalesRecord(' ', "SMITH", "CA", "-3.00"), R"(("@PRI" + "1"))", R"(("-3" + "1"))"},
      {dbf_test::SalesRecord(' ', "SMITH", "CA", ""), R"(("@PRICE" = "0"))", R"(("0" = "0"))"},
      {dbf_test::SalesRecord(' ', "  SMITH", "CA", "1"), R"(("@NAME" ~ "MI"))",
       R"(("SMITH" ~ "MI"))"},
      {dbf_test::SalesRecord(' ', "SMITH", "CA", "1"), R"(("@CITY" = "CA"))", R"(( = "CA"))"},
      {dbf_test::SalesRecord(' ', "SMITH", "CA", "1"), R"(("@" = "CA"))", R"(( = "CA"))"},
      // Values holding "@" or quotes are not taken for references.
      {dbf_test::SalesRecord(' ', "@STATE\"", "CA", "1"), R"(("@NAME" = "@STATE"))",
       R"(("@STATE"" = "CA"))"},
  };
  for (const Case& c : cases) {
    std::string filled = FillFieldReferences(t, c.record, c.expression);
    EXPECT_EQ(filled, c.filled) << c.expression;
    EvaluateExpression(filled);  // must end whatever the shape
  }
}

// The two readers differ on exponents: for "1E3" ReadNumber gives 1000, but ReadInteger stops at
// the letter and gives 1. Integers are held at the 16-bit limits, and a double too large to
// represent reads as 0.
TEST(DbfExpression, Numbers) {
  struct Case {
    const char* text;
    double number;
    int integer;
  } cases[] = {
      {"  12.50", 12.5, 12}, {"-3", -3, -3},   {"+7x", 7, 7},       {"", 0, 0},
      {"abc", 0, 0},         {".5", 0.5, 0},   {"1E3", 1000, 1},    {"2D2", 200, 2},
      {"99999999", 99999999, 32767},           {"-99999999", -99999999, -32768},
      {"1e999", 0, 1},       {" - 5", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.number) << c.text;
    EXPECT_EQ(ReadInteger(c.text), c.integer) << c.text;
  }
  // The second argument asks for a blank in front of numbers that are not negative. Negative zero
  // loses its sign, and at most 15 significant digits are kept.
  EXPECT_EQ(FormatNumber(150, true), " 150");
  EXPECT_EQ(FormatNumber(-0.0, true), " 0");
  EXPECT_EQ(FormatNumber(12.5, false), "12.5");
  EXPECT_EQ(FormatNumber(123456789012345678.0, true), " 1.23456789012346e+17");
}

}  // namespace
