/*
 * Shows the open file as rows of 16 bytes and searches it for byte sequences. HexTop, the offset
 * of the window's first byte, is the position that moving, searching and drawing share; it stays a
 * multiple of 16 and no greater than LastTop. EnterHexView saves the text view's place because
 * SetIndicator then uses TotalLines and BottomLine for hex rows, and LeaveHexView restores that
 * place or works out a new one. A match is kept as HexMatchAt and HexMatchLen, where a length of 0
 * means none.
 */
#include "view/hex_view.h"

#include <algorithm>
#include <cstring>

#include "platform/con/console.h"
#include "platform/dos/dos_files.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/find.h"
#include "view/line_count_job.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/view_count.h"
#include "view/view_jump.h"
#include "view/view_window.h"

namespace view {

namespace {

// The gap at byte 8 in HexRows and HexColumn and the 16 in CharColumn are plain numbers, so a
// change here must be made there too.
constexpr int64_t kRowBytes = 16;
constexpr int64_t kStretch = 1 << 20;

// Hex digits of the offsets: at least 8, more for a file beyond 4 GiB.
int OffsetDigits(const Context& st) {
  // The highest offset is FileSize - 1, so a file of exactly 4 GiB still gets 8 digits and one
  // byte more gives 9.
  int digits = 8;
  for (uint64_t v = static_cast<uint64_t>(std::max<int64_t>(st.view.FileSize - 1, 0)) >> 32; v != 0; v >>= 4) ++digits;
  return digits;
}

// The largest top that still fills the window, or 0 when the file is shorter. A file of 1000 bytes
// has 63 rows, the last one partial; with 23 rows in the window the top is (63 - 23) * 16 = 640.
int64_t LastTop(const Context& st) {
  const int64_t rows = (st.view.FileSize + kRowBytes - 1) / kRowBytes;
  return std::max<int64_t>(rows - ViewRows(), 0) * kRowBytes;
}

// The percentage indicator counts rows of 16 bytes (scaled down past 2^31 rows).
void SetIndicator(const Context& st) {
  const int64_t rows = (st.view.FileSize + kRowBytes - 1) / kRowBytes;
  const int64_t bottom = std::min<int64_t>(st.view.HexTop / kRowBytes + ViewRows(), rows);
  // The scale is 1 until the rows reach INT32_MAX; 3,000,000,000 rows give a scale of 2 and a
  // TotalLines of 1,500,000,000. BottomLine is divided by the same number, so the percentage
  // holds.
  const int64_t scale = rows / INT32_MAX + 1;
  st.view.TotalLines = static_cast<int32_t>(rows / scale);
  st.view.BottomLine = static_cast<int32_t>(bottom / scale);
  st.view.HorizOffset = 1;
}

const char kHex[] = "0123456789ABCDEF";

void AppendHex(uint64_t v, int digits, std::string* out) {
  for (int i = digits - 1; i >= 0; --i) out->push_back(kHex[(v >> (4 * i)) & 15]);
}

// Where byte i (0-15) of a row is drawn: its two hex digits and its character.
int HexColumn(int digits, int i) { return digits + 2 + i * 3 + (i >= 8 ? 1 : 0); }
// Both columns count from 0 in the row text and must match what HexRows builds. With 8 digits,
// byte 0 has its hex at 10 and its character at 60, and byte 8 has its hex at 35, after the gap.
int CharColumn(int digits, int i) { return digits + 2 + 16 * 3 + 2 + i; }

// The offset of the start of the line that holds byte `at`.
int64_t LineStartOf(const Context& st, int64_t at) {
  const char eol = static_cast<char>(st.view.EolChar);
  // Goes back a stretch at a time, leaving out byte `at` itself: an end-of-line there belongs to
  // the line it ends. A failed read gives 0, the file's start.
  for (int64_t end = at; end > 0;) {
    const int64_t from = std::max<int64_t>(end - kStretch, 0);
    FileBytes b;
    if (!ReadFileBytes(st, from, end - from, &b) || b.data.empty()) return 0;
    if (const void* e = memrchr(b.data.data(), eol, b.data.size())) {
      FileBytes two;
      const int64_t pos = from + (static_cast<const char*>(e) - b.data.data());
      ReadFileBytes(st, pos, 2, &two);
      return std::min(AfterEol(st, two, pos), at);
    }
    end = from;
  }
  return 0;
}

void LeaveHexView(const Context& st) {
  st.view.HexMode = false;
  st.view.HexMatchLen = 0;
  if (st.view.HexUncounted) {
    // Opened straight into the hex view: the text view opens now, lines counted.
    const int64_t top = st.view.HexTop;
    CloseViewFile(st);
    st.view.HexWanted = false;
    OpenViewFile(st);
    if (top > 0 && st.file.HaveFile == cfg::kFileOpen && !st.view.DbaseMode) {
      NeedLineCount(st);
      const int64_t start = LineStartOf(st, top);
      const std::string eol = st.view.EolChar == '\r' ? "\r\n" : std::string(1, static_cast<char>(st.view.EolChar));
      ShowLineAt(st, start, CountLeadingLines(st.view.ViewFileNo, start, 0, st.cfg.TabSpaces, eol, st.view.Utf8) + 1);
    }
    return;
  }
  // SetIndicator had put hex rows here, so the text view's count must return before either path
  // below uses it.
  st.view.TotalLines = st.view.HexSavedTotal;
  if (st.view.HexTop == st.view.HexEnteredAt || st.view.DbaseMode) {
    // Not moved: the text view as it was.
    st.view.Top = st.view.HexSavedTop;
    st.view.BottomLine = st.view.HexSavedBottom;
    if (!st.view.SingleBlock && !st.view.DbaseMode) {
      st.view.BlockOffset = st.view.HexSavedBlock;
      LoadBlock(st);
      // Set again after LoadBlock, so that the saved row holds whatever the load does to Top.
      st.view.Top = st.view.HexSavedTop;
    }
    // Laid out for a screen that changed size meanwhile.
    if (st.view.WindowRows != ViewRows() || st.view.WindowWidth != ViewWidth()) FitViewToScreen(st);
    return;
  }
  const int64_t start = LineStartOf(st, st.view.HexTop);
  const std::string eol = st.view.EolChar == '\r' ? "\r\n" : std::string(1, static_cast<char>(st.view.EolChar));
  // The count covers the lines before `start`; 1 is added because lines are numbered from 1.
  const int64_t line = CountLeadingLines(st.view.ViewFileNo, start, 0, st.cfg.TabSpaces, eol, st.view.Utf8) + 1;
  st.view.WindowRows = ViewRows();
  st.view.WindowWidth = ViewWidth();
  ShowLineAt(st, start, line);
}

void ShowFound(const Context& st, int64_t at, int64_t len) {
  st.view.HexMatchAt = at;
  st.view.HexMatchLen = len;
  // The match's row becomes the top: offset 291 rounds down to 288. Near the file's end LastTop is
  // smaller, and the match shows further down the window.
  st.view.HexTop = std::min(at / kRowBytes * kRowBytes, LastTop(st));
  SetIndicator(st);
  DrawStatusLine(st);
}

// The first occurrence at or after `from` (forward) or the last one at or before it.
int64_t SearchBytes(const Context& st, const std::string& needle, int64_t from, bool backward) {
  // Besides an offset, the result can be -1 (no match, or a failed read) or -2 (stopped by ESC),
  // which FindHex ends without a message.
  const int64_t n = static_cast<int64_t>(needle.size());
  int64_t at = std::clamp<int64_t>(from, 0, st.view.FileSize);
  for (;;) {
    if (EscWaiting()) return -2;
    FileBytes b;
    // Backward, the stretch ends at at + n, so the last occurrence it can hold starts exactly at
    // `at`.
    const int64_t start = backward ? std::max<int64_t>(at + n - kStretch, 0) : at;
    const int64_t count = backward ? at + n - start : kStretch;
    if (count < n || !ReadFileBytes(st, start, count, &b)) return -1;
    const char* d = b.data.data();
    const size_t size = b.data.size();
    if (backward) {
      int64_t last = -1;
      for (const char* p = d; size - (p - d) >= needle.size();) {
        const void* hit = memmem(p, size - (p - d), needle.data(), needle.size());
        if (!hit) break;
        last = start + (static_cast<const char*>(hit) - d);
        // Moves on one byte, not n, so overlapping occurrences count: in AA AA AA the last AA AA
        // is at offset 1.
        p = static_cast<const char*>(hit) + 1;
      }
      if (last >= 0 && last <= at) return last;
      if (start == 0) return -1;
      at = start - 1;  // the next stretch overlaps this one by n - 1 bytes
    } else {
      if (const void* hit = memmem(d, size, needle.data(), needle.size())) return start + (static_cast<const char*>(hit) - d);
      if (static_cast<int64_t>(size) < count) return -1;
      // The next stretch repeats the last n - 1 bytes, so an occurrence across the border is
      // found: with n = 4, a full stretch from 0 is followed by one from 1048573.
      at = start + static_cast<int64_t>(size) - n + 1;
    }
  }
}

}  // namespace

bool LooksBinary(std::string_view firstBytes) { return firstBytes.find('\0') != std::string_view::npos; }

// Digits pair up across spaces, so "4 1" gives the single byte 41 hex. A digit left over, any
// other character or no digits at all gives false, and *bytes may then hold the pairs read so far.
bool ParseHexBytes(std::string_view text, std::string* bytes) {
  bytes->clear();
  int pending = -1;
  for (char c : text) {
    if (c == ' ') continue;
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    if (pending < 0) {
      pending = v;
    } else {
      bytes->push_back(static_cast<char>(pending * 16 + v));
      pending = -1;
    }
  }
  return pending < 0 && !bytes->empty();
}

void EnterHexView(const Context& st) {
  if (st.view.HexMode || st.view.ViewFileNo < 0) return;
  st.view.HexSavedTop = st.view.Top;
  st.view.HexSavedBottom = st.view.BottomLine;
  st.view.HexSavedTotal = st.view.TotalLines;
  st.view.HexSavedBlock = st.view.BlockOffset;
  int64_t top = 0;
  if (!st.view.DbaseMode && !st.view.HexUncounted && st.view.FileSize > 0)
    top = RowLineStart(st, st.view.WordWrap ? LineOfRow(st, st.view.Top) : st.view.Top);
  st.view.HexTop = std::min(top / kRowBytes * kRowBytes, LastTop(st));
  // Taken after rounding and limiting, so that LeaveHexView can tell an unmoved window by
  // comparing it with HexTop.
  st.view.HexEnteredAt = st.view.HexTop;
  st.view.HexMatchLen = 0;
  st.view.HexMode = true;
  st.find.HighlightPending = false;  // a text match is not painted over the rows
  SetIndicator(st);
}

void FitHexToScreen(const Context& st) {
  // A taller window lowers LastTop: for 1000 bytes, going from 23 to 43 rows pulls a top of 640
  // back to 320.
  st.view.HexTop = std::min(st.view.HexTop, LastTop(st));
  SetIndicator(st);
}

void ToggleHexView(const Context& st) {
  if (st.view.HexMode) LeaveHexView(st);
  else EnterHexView(st);
  DrawStatusLine(st);
}

std::vector<std::string> HexRows(const Context& st) {
  const int R = ViewRows();
  const int digits = OffsetDigits(st);
  FileBytes b;
  ReadFileBytes(st, st.view.HexTop, R * kRowBytes, &b);
  std::vector<std::string> rows(static_cast<size_t>(R));
  for (int r = 0; r < R; ++r) {
    const int64_t first = int64_t{r} * kRowBytes;
    // Rows past the file's end stay empty strings, so the result still has the R entries
    // DrawHexWindow passes on.
    if (first >= static_cast<int64_t>(b.data.size())) break;
    std::string& row = rows[static_cast<size_t>(r)];
    AppendHex(static_cast<uint64_t>(st.view.HexTop + first), digits, &row);
    row += "  ";
    std::string chars;
    for (int i = 0; i < kRowBytes; ++i) {
      if (i == 8) row.push_back(' ');
      const size_t k = static_cast<size_t>(first + i);
      if (k < b.data.size()) {
        const uint8_t c = static_cast<uint8_t>(b.data[k]);
        row.push_back(kHex[c >> 4]);
        row.push_back(kHex[c & 15]);
        row.push_back(' ');
        chars.push_back(c < 0x20 || c == 0x7F ? '.' : static_cast<char>(c));
      } else {
        // Blanks stand in for the bytes a partial last row lacks, so its characters still begin at
        // CharColumn.
        row += "   ";
      }
    }
    row += ' ' + chars;
  }
  return rows;
}

void DrawHexWindow(const Context& st) {
  const int R = ViewRows(), W = ViewWidth();
  const std::vector<std::string> rows = HexRows(st);
  con::Active().SetCursor(2, 2);
  ui::ShowRows(rows.data(), R, 1, W, st.cfg.TextColor);
  // The bytes of the last match, where they are in the window.
  const int digits = OffsetDigits(st);
  for (int64_t k = 0; k < st.view.HexMatchLen; ++k) {
    const int64_t rel = st.view.HexMatchAt + k - st.view.HexTop;
    // A match may run past the window or be scrolled partly out of it; only its bytes inside are
    // painted.
    if (rel < 0 || rel >= R * kRowBytes) continue;
    const int row = static_cast<int>(rel / kRowBytes) + 2, i = static_cast<int>(rel % kRowBytes);
    // The row text starts at screen column 2, hence the 2 added to a column counted from 0.
    const int hc = HexColumn(digits, i) + 2, cc = CharColumn(digits, i) + 2;
    if (hc + 1 <= W + 1) ui::PaintRect(row, hc, row, hc + 1, st.cfg.HMBarColor);
    if (cc <= W + 1) ui::PaintRect(row, cc, row, cc, st.cfg.HMBarColor);
  }
}

void NavigateHex(const Context& st, int command) {
  // LastTop is a multiple of 16, as is each step below, so limiting a move keeps the rows aligned.
  const int64_t page = ViewRows() * kRowBytes, last = LastTop(st);
  int64_t& top = st.view.HexTop;
  switch (command) {
    case ui::kKeyDown: top = std::min(top + kRowBytes, last); break;
    case ui::kKeyUp: top = std::max<int64_t>(top - kRowBytes, 0); break;
    case ui::kKeyPgDn: top = std::min(top + page, last); break;
    case ui::kKeyPgUp: top = std::max<int64_t>(top - page, 0); break;
    case ui::kKeyHome: top = 0; break;
    case ui::kKeyEnd: top = last; break;
    default: break;
  }
  SetIndicator(st);
}

void FindHex(const Context& st, bool prompt, bool backward) {
  const cfg::Settings& s = st.cfg;
  std::string needle;
  // A repeat also prompts when HexSearch holds no valid bytes.
  if (prompt || !ParseHexBytes(st.view.HexSearch, &needle)) {
    const std::string label = backward ? " Find Hex Backward:" : " Find Hex:";
    ui::ShowRow25Text(s, label);
    int exitKey = 0, column = static_cast<int>(label.size()) + 2;
    ui::EditField(st.view.HexSearch, 80 - column, 100, ui::kFilterAny, exitKey, ui::BarRow(), column, s.HMBarColor,
                  s.HMBarColor);
    if (exitKey == ui::kKeyEsc) {
      DrawStatusLine(st);
      return;
    }
    if (!ParseHexBytes(st.view.HexSearch, &needle)) {
      ui::ShowMessageText(s, " Invalid Hex Bytes (Pairs Of 0-9, A-F)");
      DrawStatusLine(st);
      return;
    }
    // With the old match dropped, the search for newly entered bytes starts at the window, not
    // beside that match.
    st.view.HexMatchLen = 0;
  }
  ui::ShowRow25Text(s, " Searching....");
  con::Active().Present();
  const bool shown = st.view.HexMatchLen > 0 && st.view.HexMatchAt >= st.view.HexTop &&
                     st.view.HexMatchAt < st.view.HexTop + ViewRows() * kRowBytes;
  // A match that starts in the window is stepped past by one byte, so an overlapping one is found
  // next. Otherwise forward starts at the window's first byte and backward just above it; at the
  // file's start that is -1, and nothing is read.
  const int64_t from = shown ? st.view.HexMatchAt + (backward ? -1 : 1) : backward ? st.view.HexTop - 1 : st.view.HexTop;
  const int64_t at = from < 0 ? -1 : SearchBytes(st, needle, from, backward);
  if (at >= 0) {
    ShowFound(st, at, static_cast<int64_t>(needle.size()));
    return;
  }
  if (at == -1) ui::ShowMessage(s, ui::kMsgMatchNotFound);
  DrawStatusLine(st);
}

}  // namespace view
