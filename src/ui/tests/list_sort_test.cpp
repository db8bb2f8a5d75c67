/*
 * Checks a string sort on fixed lists, on ranges too short to sort, and against std::sort on
 * random ones, in both directions.
 */
#include "ui/list_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Sorts its own copy, so the same input can be used for both directions.
std::vector<std::string> Sorted(std::vector<std::string> v, int descending) {
  ui::SortStrings(v.data(), static_cast<int>(v.size()), descending);
  return v;
}

// \xe9 would be negative as a signed char and sort first; as a byte it comes after the letters.
TEST(SortStrings, OrdersUnsignedBytesWithPrefixesFirst) {
  EXPECT_EQ(Sorted({"b", "ab", "a", "\xe9", "B", "abc"}, 0),
            (std::vector<std::string>{"B", "a", "ab", "abc", "b", "\xe9"}));
  EXPECT_EQ(Sorted({"b", "ab", "a", "\xe9", "B", "abc"}, 1),
            (std::vector<std::string>{"\xe9", "b", "abc", "ab", "a", "B"}));
}

TEST(SortStrings, EmptyAndSingleRangesAreLeftAlone) {
  std::vector<std::string> one{"x"};
  ui::SortStrings(one.data(), 0, 0);
  ui::SortStrings(one.data(), 1, 0);
  EXPECT_EQ(one, std::vector<std::string>{"x"});
}

TEST(SortStrings, AgreesWithAReferenceSortOnRandomLists) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // Short strings over five different bytes make duplicates and empty strings common.
    std::vector<std::string> v(rng() % 60);
    for (auto& s : v) {
      s.resize(rng() % 4);
      for (auto& ch : s) ch = static_cast<char>("aAb\x80z"[rng() % 5]);
    }
    auto expect = v;
    std::sort(expect.begin(), expect.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
    });
    ASSERT_EQ(Sorted(v, 0), expect);
    // Equal strings cannot be told apart, so descending order is exactly the reverse, whatever the
    // sort does with duplicates.
    std::reverse(expect.begin(), expect.end());
    ASSERT_EQ(Sorted(v, 1), expect);
  }
}

}  // namespace
