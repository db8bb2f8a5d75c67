#include "uni/fold_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "uni/utf8.h"

namespace {

// The hit, as byte offset and length, of a term typed in any case.
TEST(FoldedSearch, FindsEveryFormOfTheTerm) {
  const std::string pad(40, '-');  // long enough for the sixteen-byte scan
  struct Case {
    std::string text, typed;
    size_t at, length;  // npos: no match
  } cases[] = {
      {"xx caf\xC3\x89 yy", "caf\xC3\xA9", 3, 5},              // É found by é
      {pad + "CAF\xC3\xA9" + pad, "caf\xC3\x89", 40, 5},       // in the wide scan
      {"\xE2\x84\xAA" "elvin", "kelvin", 0, 8},                // KELVIN SIGN is a k, and longer
      {pad + "\xE2\x84\xAA" "elvin" + pad, "KELVIN", 40, 8},
      {"stra\xC3\x9F" "e", "STRA\xE1\xBA\x9E" "E", 0, 7},      // capital sharp s
      {"\xCF\x82\xCF\x83\xCE\xA3", "\xCE\xA3\xCE\xA3\xCE\xA3", 0, 6},  // final sigma too
      {"abc", "abcd", std::string::npos, 0},                   // runs past the end
      {"ab\xC3", "ab\xC3\xA9", std::string::npos, 0},          // cut character
      {"\xC3\xA9" + pad, "\xC3\x89", 0, 2},
      {pad + "ABc", "abc", 40, 3},                             // in the tail after the scan
      {pad + "\xE6\x97\xA5\xE6\x9C\xAC" + pad, "\xE6\x9C\xAC", 43, 3},
      {"", "a", std::string::npos, 0},
  };
  for (const Case& c : cases) {
    const uni::FoldedSearch s(uni::FoldForFind(c.typed));
    const uni::FoldedSearch::Hit h = s.Find(c.text);
    EXPECT_EQ(h.at, c.at) << c.typed;
    if (h.found()) {
      EXPECT_EQ(h.length, c.length) << c.typed;
    }
  }
  EXPECT_FALSE(uni::FoldedSearch("").Occurs("anything"));
  EXPECT_EQ(uni::FoldedSearch("AB").Find("ab ab ab", 1).at, 3u);
}

// Against folding the whole text first: the same texts hold the term.
TEST(FoldedSearch, AgreesWithTheFoldedText) {
  const char* pieces[] = {"a", "A", "k", "K", "\xE2\x84\xAA", "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "\xE1\xBA\x9E",
                          "\xCF\x82", "\xCE\xA3", "\xE6\x97\xA5", " ", "\xC3", "\x80", "e\xCC\x81"};
  std::mt19937 rng(7);
  auto piece = [&] { return std::string(pieces[rng() % std::size(pieces)]); };
  for (int round = 0; round < 3000; ++round) {
    std::string text, term;
    for (int i = static_cast<int>(rng() % 40); i > 0; --i) text += piece();
    for (int i = 1 + static_cast<int>(rng() % 3); i > 0; --i) term += piece();
    const std::string folded = uni::FoldForFind(term);
    bool valid = true;
    for (size_t i = 0; i < folded.size(); i += static_cast<size_t>(uni::DecodeAt(folded, i).length))
      valid = valid && uni::DecodeAt(folded, i).valid;
    if (!valid) continue;  // typed terms are whole characters
    EXPECT_EQ(uni::FoldedSearch(folded).Occurs(text),
              uni::FoldForFind(text).find(folded) != std::string::npos) << text << " / " << term;
  }
}

}  // namespace
