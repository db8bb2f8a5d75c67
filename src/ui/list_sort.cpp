#include "list_sort.h"

#include <cstring>
#include <utility>
#include <vector>

namespace ui {

namespace {

// <0, 0, >0 like memcmp, over unsigned bytes; the shorter text first when it is a prefix.
int CompareTexts(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = std::memcmp(a.data(), b.data(), n);  // memcmp compares as unsigned char
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

void SortStrings(std::string* first, int count, int descending) {
  if (count < 2) return;
  const int sign = descending ? -1 : 1;
  auto before = [&](const std::string& a, const std::string& b) { return sign * CompareTexts(a, b) < 0; };

  std::vector<std::pair<int, int>> pending;
  int lo = 0, hi = count - 1;
  for (;;) {
    int p = (lo + hi) / 2;
    int i = lo, j = hi;
    while (i <= j) {
      while (before(first[i], first[p])) ++i;
      while (before(first[p], first[j])) --j;
      if (i <= j) {
        if (i != j) {
          std::swap(first[i], first[j]);
          // The pivot is an element, not a slot: follow it when it moves.
          if (p == i) p = j;
          else if (p == j) p = i;
        }
        ++i;
        --j;
      }
    }
    if (i < hi) pending.emplace_back(i, hi);
    if (lo < j) {
      hi = j;
      continue;
    }
    if (pending.empty()) break;
    lo = pending.back().first;
    hi = pending.back().second;
    pending.pop_back();
  }
}

}  // namespace ui
