// The byte scans the counts and the search share, against plain loops: lengths
// about each vector width, bytes sparse and dense, k beyond the count.
#include "view/view_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char* NthPlain(const std::string& s, char c, size_t k, bool fromEnd) {
  if (k == 0) return nullptr;
  for (size_t j = 0; j < s.size(); ++j) {
    const size_t i = fromEnd ? s.size() - 1 - j : j;
    if (s[i] == c && --k == 0) return s.data() + i;
  }
  return nullptr;
}

TEST(ByteScanTest, CountsAndPicksAsAPlainLoop) {
  std::mt19937 rng(7);
  for (size_t n : {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 200, 1000, 8192, 40000}) {
    for (int density : {0, 2, 30, 100}) {  // per cent of the bytes that are CR
      std::string s(n, 'a');
      for (char& ch : s)
        if (static_cast<int>(rng() % 100) < density) ch = '\r';
      size_t count = 0;
      for (char ch : s) count += ch == '\r';
      ASSERT_EQ(view::CountByte(s.data(), n, '\r'), count) << n << " " << density;
      for (size_t k : {size_t{0}, size_t{1}, size_t{2}, count / 2, count, count + 1}) {
        EXPECT_EQ(view::NthByte(s.data(), n, '\r', k), NthPlain(s, '\r', k, false)) << n << " " << density << " " << k;
        EXPECT_EQ(view::NthByteFromEnd(s.data(), n, '\r', k), NthPlain(s, '\r', k, true))
            << n << " " << density << " " << k;
      }
    }
  }
}

}  // namespace
