#include "view/long_row.h"

#include <algorithm>
#include <cstring>

#include "uni/utf8.h"
#include "view/utf8_view.h"

namespace view {

namespace {

using LongRow = ViewState::LongRow;

// Bytes read at a time as a walk goes along a line; a UTF-8 walk stops this many
// bytes short of a window's end so that no character is cut (unless the line ends).
constexpr int64_t kWalkBytes = 1 << 20;
constexpr size_t kClusterSlack = 64;
// Find looks through a long line this many columns at a time; windows overlap by
// kFindOverlap columns, so a hit shorter than that is never cut by a window's edge.
constexpr int64_t kFindWindowCols = 1 << 20;
constexpr int64_t kFindOverlap = 4096;

struct Spot {
  int64_t byte;  // offset in the line of a character's first byte
  int64_t col;   // the column it begins at
};

int64_t TabWidth(const BlockRef& st, int64_t col) {
  const int64_t t = std::max(st.tabSpaces, 1);
  return t - (col - 1) % t;
}

// An ASCII character other than TAB with ASCII after it: a character of one byte
// and one column (marks and joiners are never ASCII).
bool PlainAscii(std::string_view text, size_t i) {
  return static_cast<uint8_t>(text[i]) < 0x80 && text[i] != '\t' && i + 1 < text.size() &&
         static_cast<uint8_t>(text[i + 1]) < 0x80;
}

// Where the character holding column `target` begins (the line's end when it is
// shorter), walked from the nearest mark before it; marks are kept on the way.
Spot Locate(const BlockRef& st, LongRow& lr, int64_t target) {
  Spot s{0, 1};
  auto after = std::upper_bound(lr.marks.begin(), lr.marks.end(), target,
                                [](int64_t t, const std::pair<int64_t, int64_t>& m) { return t < m.second; });
  if (after != lr.marks.begin()) s = {std::prev(after)->first, std::prev(after)->second};
  const bool utf8 = st.view.Utf8;
  std::string buf;
  while (s.byte < lr.bytes) {
    buf.resize(static_cast<size_t>(std::min(kWalkBytes, lr.bytes - s.byte)));
    buf.resize(ReadViewBytes(st.view, lr.fileAt + s.byte, buf.data(), static_cast<uint32_t>(buf.size())));
    if (buf.empty()) break;  // the file shrank
    const bool last = s.byte + static_cast<int64_t>(buf.size()) >= lr.bytes;
    const size_t stop = last || !utf8 ? buf.size() : buf.size() - std::min(buf.size(), kClusterSlack);
    size_t i = 0;
    if (!utf8) {
      while (i < stop) {
        const char* tab = static_cast<const char*>(std::memchr(buf.data() + i, '\t', stop - i));
        const int64_t plain = tab ? tab - (buf.data() + i) : static_cast<int64_t>(stop - i);
        if (s.col + plain > target) return {s.byte + static_cast<int64_t>(i) + (target - s.col), target};
        s.col += plain;
        i += static_cast<size_t>(plain);
        if (!tab) break;
        const int64_t w = TabWidth(st, s.col);
        if (s.col + w > target) return {s.byte + static_cast<int64_t>(i), s.col};
        s.col += w;
        ++i;
      }
    } else {
      const std::string_view text(buf);
      while (i < stop) {
        if (PlainAscii(text, i)) {
          if (s.col + 1 > target) return {s.byte + static_cast<int64_t>(i), s.col};
          ++s.col;
          ++i;
          continue;
        }
        const uni::Cluster c = uni::NextCluster(text, i);
        const int64_t w = text[i] == '\t' ? TabWidth(st, s.col) : 1;
        if (s.col + w > target) return {s.byte + static_cast<int64_t>(i), s.col};
        s.col += w;
        i = std::max(c.end, i + 1);
      }
    }
    s.byte += static_cast<int64_t>(i);
    if (lr.marks.empty() || s.byte > lr.marks.back().first) lr.marks.emplace_back(s.byte, s.col);
    if (last || i == 0) break;
  }
  return s;
}

}  // namespace

LongRow* LongRowAt(const BlockRef& st, int64_t row) {
  for (LongRow& lr : st.view.LongRows)
    if (lr.row == row) return &lr;
  return nullptr;
}

int64_t LongRowColumns(const BlockRef& st, LongRow& lr) {
  if (lr.columns < 0) lr.columns = Locate(st, lr, INT64_MAX).col - 1;
  return lr.columns;
}

std::string LongRowText(const BlockRef& st, LongRow& lr, int64_t firstCol, int64_t cols) {
  std::string out;
  if (cols <= 0) return out;
  const Spot s = Locate(st, lr, std::max<int64_t>(firstCol, 1));
  const bool utf8 = st.view.Utf8;
  std::string buf;
  for (int64_t want = cols * 4 + 256;; want *= 2) {
    out.clear();
    buf.resize(static_cast<size_t>(std::min(want, lr.bytes - s.byte)));
    buf.resize(ReadViewBytes(st.view, lr.fileAt + s.byte, buf.data(), static_cast<uint32_t>(buf.size())));
    const bool last = s.byte + static_cast<int64_t>(buf.size()) >= lr.bytes;
    const size_t stop = last || !utf8 ? buf.size() : buf.size() - std::min(buf.size(), kClusterSlack);
    const std::string_view text(buf);
    int64_t col = s.col, made = 0;
    for (size_t i = 0; i < stop && made < cols;) {
      const size_t end = utf8 && !PlainAscii(text, i) ? std::max(uni::NextCluster(text, i).end, i + 1) : i + 1;
      const int64_t w = text[i] == '\t' ? TabWidth(st, col) : 1;
      // Only the blanks of a TAB from firstCol on.
      const int64_t shown = std::min(col + w - std::max(col, firstCol), cols - made);
      if (text[i] == '\t') out.append(static_cast<size_t>(shown), ' ');
      else out.append(text.substr(i, end - i));
      made += shown;
      col += w;
      i = end;
    }
    if (made >= cols || last || buf.empty()) return out;
  }
}

int64_t RowColumns(const BlockRef& st, int64_t row) {
  if (LongRow* lr = LongRowAt(st, row)) return LongRowColumns(st, *lr);
  const std::string& text = ViewRow(st, row);
  return st.view.Utf8 ? RowChars(text) : static_cast<int64_t>(text.size());
}

RowHit FirstInLine(const BlockRef& st, const RowMatcher& matcher, int alt, int64_t r, const std::string& row,
                   int from) {
  LongRow* lr = LongRowAt(st, r);
  if (!lr) return matcher.First(alt, row, from);
  const int64_t total = LongRowColumns(st, *lr);
  for (int64_t start = std::max(from, 1); start <= total;) {
    // One column before the start, for a whole-word term's test of its left side.
    const int64_t base = std::max<int64_t>(1, start - 1);
    const std::string text = LongRowText(st, *lr, base, kFindWindowCols);
    const bool reachesEnd = base + kFindWindowCols > total;
    const int64_t safeEnd = reachesEnd ? INT64_MAX : base + kFindWindowCols - kFindOverlap;
    const RowHit h = matcher.First(alt, text, static_cast<int>(start - base + 1));
    if (h.col > 0 && base + h.col - 1 < safeEnd && base + h.col - 1 <= INT32_MAX)
      return {static_cast<int>(base + h.col - 1), h.len};
    if (reachesEnd) break;
    start = safeEnd;
  }
  return {};
}

RowHit LastInLine(const BlockRef& st, const RowMatcher& matcher, int64_t r, int before) {
  LongRow* lr = LongRowAt(st, r);
  if (!lr) return matcher.Last(ViewRow(st, r), before);
  // Each window holds the starts in (base, hi] (from column 1 for the first), with
  // one column before them and kFindOverlap after.
  for (int64_t hi = std::min<int64_t>(int64_t{before} - 1, LongRowColumns(st, *lr)); hi >= 1;) {
    const int64_t base = std::max<int64_t>(1, hi - kFindWindowCols);
    const std::string text = LongRowText(st, *lr, base, hi + kFindOverlap - base + 1);
    const RowHit h = matcher.Last(text, static_cast<int>(hi - base + 2));
    if (h.col > 0 && (h.col > 1 || base == 1) && base + h.col - 1 <= INT32_MAX)
      return {static_cast<int>(base + h.col - 1), h.len};
    if (base == 1) break;
    hi = base;
  }
  return {};
}

}  // namespace view
