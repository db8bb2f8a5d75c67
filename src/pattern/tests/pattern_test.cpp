#include "pattern/pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where a pattern matches in a line, as grep -E -i -o would show it.
TEST(Pattern, MatchesAsExtendedExpressionsInAnyCase) {
  struct Case {
    const char* pattern;
    std::string line;
    size_t at, length;  // at npos: no match
  } cases[] = {
      {"colou?r", "The COLOR and colour", 4, 5},
      {"a|bc+", "xxBCCC a", 2, 4},
      {"(ab){2}", "abab ab", 0, 4},
      {"x{,2}y", "xxxy", 1, 3},                       // an interval without its lower bound
      {"[[:digit:]]+", "no 1234!", 3, 4},
      {"[]x]+", "a]x]b", 1, 3},                        // ']' first in a bracket is a member
      {"[^]a]b", "]b ab cb", 6, 2},
      {"\\<cat\\>", "concat cat", 7, 3},               // word starts and ends
      {"\\bdo\\w*", "undo doing", 5, 5},
      {"^start", "a start", std::string::npos, 0},    // ^ only at the line's start
      {"end$", "the end", 4, 3},
      {"a.c", "a\xC3\xA9" "c", 0, 4},                  // . takes a whole character
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0, 5}, // été finds ÉTÉ
      {"a*", "bbb", 0, 0},                             // an empty match
      {"ab|abcd", "abcd", 0, 4},                       // the longest of the leftmost
  };
  for (const Case& c : cases) {
    const pattern::Pattern p(c.pattern);
    ASSERT_TRUE(p.ok()) << c.pattern << ": " << p.error();
    const pattern::Match m = p.First(c.line);
    EXPECT_EQ(m.at, c.at) << c.pattern;
    if (m.found()) {
      EXPECT_EQ(m.length, c.length) << c.pattern;
    }
  }
}

TEST(Pattern, FirstAndLastAroundAPosition) {
  const pattern::Pattern p("ab");
  const std::string line = "ab xab ab";
  EXPECT_EQ(p.First(line, 1).at, 4u);
  EXPECT_EQ(p.First(line, 8).at, std::string::npos);
  EXPECT_EQ(p.Last(line).at, 7u);
  EXPECT_EQ(p.Last(line, 7).at, 4u);
  EXPECT_EQ(p.Last(line, 0).at, std::string::npos);
  // ^ stays the line's start when the search begins later in it.
  EXPECT_FALSE(pattern::Pattern("^ab").First(line, 4).found());
}

TEST(Pattern, RefusedPatternsSayWhy) {
  for (const char* bad : {"(ab", "[abc", "a{2,1}", "(a)\\1", "*", "a{1001}"}) {
    const pattern::Pattern p(bad);
    EXPECT_FALSE(p.ok()) << bad;
    EXPECT_FALSE(p.error().empty()) << bad;
    EXPECT_FALSE(p.First("anything (ab [abc aa").found()) << bad;
  }
}

// Many lines at once: a match never runs across a line end, and the atoms filter the
// texts that cannot match.
TEST(Pattern, ManyLinesAndTheirFilter) {
  const pattern::Pattern p("foo[^x]bar");
  EXPECT_FALSE(p.AnyLine("foo\nbar\n"));
  EXPECT_TRUE(p.AnyLine("one\nFOO-BAR\n"));
  EXPECT_TRUE(pattern::Pattern("^two$").AnyLine("one\ntwo\nthree\n"));
  EXPECT_FALSE(pattern::Pattern("^two$").AnyLine("one two\n"));
  ASSERT_FALSE(p.Atoms().empty());
  EXPECT_FALSE(p.Passes({}));
  std::vector<int> all;
  for (size_t i = 0; i < p.Atoms().size(); ++i) all.push_back(static_cast<int>(i));
  EXPECT_TRUE(p.Passes(all));
  EXPECT_TRUE(pattern::Pattern(".+").Passes({}));  // nothing to filter by
}

}  // namespace
