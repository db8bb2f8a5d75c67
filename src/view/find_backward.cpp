#include "view/find_backward.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/con/console.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "view/find.h"
#include "view/long_row.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/utf8_view.h"
#include "view/view_count.h"
#include "view/view_jump.h"

namespace view {

namespace {

constexpr int64_t kStretch = 1 << 20;
constexpr int64_t kLongestStretch = int64_t{256} << 20;  // a longer line is searched in parts

// The last hit on the rows of the line whose first row is `first`, shown.
void ShowLastOnLine(const Context& st, const RowMatcher& m, int64_t first) {
  int64_t last = first;
  while (st.view.WordWrap && last < st.view.LinesInBlock && LineOfRow(st, last + 1) == LineOfRow(st, first)) ++last;
  for (int64_t r = last; r >= first; --r) {
    const RowHit h = LastInLine(st, m, r, INT_MAX);
    if (h.col <= 0) continue;
    // The bottom line follows a row further down the same line.
    if (st.view.BottomLine < st.view.TotalLines && st.view.LinesInBlock >= ViewRows())
      st.view.BottomLine = static_cast<int32_t>(st.view.BottomLine + (r - first));
    st.find.SearchLine = static_cast<int32_t>(r);
    ShowMatch(st, r, h.col, h.len);
    return;
  }
  st.find.SearchLine = static_cast<int32_t>(first);
  ShowMatch(st, first, 1, 0);  // the hit runs across a wrap: the line is shown
}

void NotFound(const Context& st) {
  ui::ShowMessage(st.cfg, ui::kMsgMatchNotFound);
  DrawStatusLine(st);
}

void ScanLinesBefore(const Context& st, const RowMatcher& m, int64_t row);

void SearchRecordsBackward(const Context& st, const RowMatcher& m, int64_t row, int before) {
  const int R = ViewRows();
  const int32_t record = st.view.RecordNo, top = st.view.Top, bottom = st.view.BottomLine;
  for (;;) {
    for (int64_t r = row; r >= 1; --r, before = INT_MAX) {
      const RowHit h = m.Last(ViewRow(st, r), before);
      if (h.col <= 0) continue;
      st.view.BottomLine = static_cast<int32_t>(std::min<int64_t>(r + R - 1, st.view.TotalLines));
      st.find.SearchLine = static_cast<int32_t>(r);
      ShowMatch(st, r, h.col, h.len);
      return;
    }
    if (st.view.RecordNo <= 1 || EscWaiting()) break;
    --st.view.RecordNo;
    LoadBlock(st);
    row = st.view.FieldCount;
  }
  if (st.view.RecordNo != record) {
    st.view.RecordNo = record;
    LoadBlock(st);
  }
  st.view.Top = top;
  st.view.BottomLine = bottom;
  NotFound(st);
}

}  // namespace

void SearchBackward(const Context& st, const RowMatcher& m, bool fromFileEnd) {
  if (m.Count() <= 0) return;
  ui::ShowRow25Text(st.cfg, " Searching....");
  con::Active().Present();
  st.view.HorizOffset = 1;
  st.find.CurrentTerm = 1;
  if (fromFileEnd && !st.view.DbaseMode) {
    // The last window first, its rows from the last one up.
    const int R = ViewRows();
    if (!st.view.SingleBlock) LoadLastBlock(st);
    st.view.Top = std::max(st.view.LinesInBlock - R + 1, 1);
    st.view.BottomLine = st.view.TotalLines;
    st.find.MatchColumn = 0;
    // Only the window's rows here: a match above it must move the window (below).
    const int64_t firstWhole = std::max<int64_t>(BlockStartsLine(st) ? 1 : 2, st.view.Top);
    for (int64_t r = st.view.LinesInBlock; r >= firstWhole; --r) {
      const RowHit h = LastInLine(st, m, r, INT_MAX);
      if (h.col <= 0) continue;
      st.find.SearchLine = static_cast<int32_t>(r);
      ShowMatch(st, r, h.col, h.len);
      return;
    }
  }
  // A match shown is where the search starts, before it on its row.
  const bool onMatch = st.find.MatchColumn > 0 &&
                       (st.find.SearchLine == st.view.Top ||
                        (st.view.BottomLine >= st.view.TotalLines && st.view.Top <= st.find.SearchLine));
  int64_t row = onMatch ? st.find.SearchLine : st.view.Top;
  const int before = onMatch ? st.find.MatchColumn : 1;
  if (st.view.DbaseMode) {
    SearchRecordsBackward(st, m, row, before);
    return;
  }
  if (before > 1) {
    const RowHit h = LastInLine(st, m, row, before);
    if (h.col > 0) {
      ShowMatch(st, row, h.col, h.len);
      return;
    }
  }
  // The rows of a wrapped line above the start row.
  if (st.view.WordWrap) {
    const int64_t first = FirstRowOfLine(st, LineOfRow(st, row));
    for (int64_t r = row - 1; r >= first; --r) {
      const RowHit h = LastInLine(st, m, r, INT_MAX);
      if (h.col > 0) {
        st.find.SearchLine = static_cast<int32_t>(r);
        ShowMatch(st, r, h.col, h.len);
        return;
      }
    }
    row = first;
  }
  ScanLinesBefore(st, m, row);
}

namespace {

void ScanLinesBefore(const Context& st, const RowMatcher& m, int64_t row) {
  // The whole lines before the row's line, from the file.
  int64_t end = RowLineStart(st, row);
  int64_t number = st.view.WordWrap ? 0 : BlockFirstLine(st) + row - 1;  // the line at `end`
  const char eol = static_cast<char>(st.view.EolChar);
  int64_t stretch = kStretch;
  std::vector<int64_t> starts;
  while (end > 0) {
    if (EscWaiting()) {
      DrawStatusLine(st);
      return;
    }
    const int64_t from = std::max<int64_t>(end - stretch, 0);
    FileBytes b;
    if (!ReadFileBytes(st, from, end - from, &b) || static_cast<int64_t>(b.data.size()) != end - from) break;
    // Only whole lines: from the first line start in the stretch.
    int64_t first = from;
    if (from > 0) {
      const char* e = static_cast<const char*>(std::memchr(b.data.data(), eol, b.data.size()));
      first = e ? AfterEol(st, b, from + (e - b.data.data())) : end;
      if (first >= end && stretch < kLongestStretch) {
        stretch *= 2;  // a line longer than the stretch
        continue;
      }
      if (first >= end) first = from;
    }
    const char* data = b.data.data() + (first - from);
    const size_t size = static_cast<size_t>(end - first);
    stretch = kStretch;
    if (!m.MayHold(std::string_view(data, size))) {
      number -= static_cast<int64_t>(CountByte(data, size, eol));
      end = first;
      continue;
    }
    starts.clear();
    for (int64_t p = first; p < end;) {
      starts.push_back(p);
      const char* e = static_cast<const char*>(std::memchr(b.data.data() + (p - from), eol, static_cast<size_t>(end - p)));
      if (!e) break;
      p = AfterEol(st, b, from + (e - b.data.data()));
    }
    for (size_t k = starts.size(); k-- > 0;) {
      const char* text = b.data.data() + (starts[k] - from);
      const char* e = static_cast<const char*>(std::memchr(text, eol, static_cast<size_t>(end - starts[k])));
      const std::string_view line(text, static_cast<size_t>((e ? e : b.data.data() + b.data.size()) - text));
      const std::string shown = st.view.Utf8 ? ExpandTabsUtf8(line, st.cfg.TabSpaces) : ExpandTabs(line, st.cfg.TabSpaces);
      if (m.Last(shown, INT_MAX).col <= 0) continue;
      ShowLastOnLine(st, m, ShowLineAt(st, starts[k], number - static_cast<int64_t>(starts.size() - k)));
      return;
    }
    number -= static_cast<int64_t>(starts.size());
    end = first;
  }
  NotFound(st);
}

}  // namespace

}  // namespace view
