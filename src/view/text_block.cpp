#include "view/text_block.h"

#include <algorithm>
#include <cstring>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_value.h"
#include "platform/dos/dos_files.h"
#include "ui/screen.h"
#include "view/utf8_view.h"
#include "view/view_count.h"

namespace view {

namespace {


const std::string kNoRow;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

const char* FindByte(const char* from, const char* end, char c) {
  if (from >= end) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}

constexpr uint32_t kScanWindow = 64 * 1024;

// Reads up to n bytes at file offset `at`; the count read.
uint32_t ReadAt(const ViewState& v, int64_t at, char* buf, uint32_t n) {
  uint32_t got = 0;
  if (v.ViewFileNo < 0 || dos::Seek(v.ViewFileNo, at, dos::kSeekSet, nullptr) != 0) return 0;
  while (got < n) {
    uint32_t k = 0;
    if (dos::Read(v.ViewFileNo, buf + got, n - got, &k) != 0 || k == 0) break;
    got += k;
  }
  return got;
}

bool IsEolAt(const ViewState& v, int64_t at) {
  char c = 0;
  return at >= 0 && ReadAt(v, at, &c, 1) == 1 && c == static_cast<char>(v.EolChar);
}

// Where a line that begins at `at` ends: its text ends at `end`, the next line
// begins at `next` (after the end-of-line, and an LF after a CR). Read in windows.
struct LineSpan {
  int64_t end, next;
};

LineSpan FindLine(ViewState& v, int64_t at) {
  if (v.LongLineAt == at) return {v.LongLineEnd, v.LongLineNext};
  const char eol = static_cast<char>(v.EolChar);
  std::vector<char> buf(kBlockBytes);
  LineSpan s{v.FileSize, v.FileSize};
  for (int64_t pos = at; pos < v.FileSize;) {
    const uint32_t got = ReadAt(v, pos, buf.data(), static_cast<uint32_t>(buf.size()));
    if (got == 0) {  // the file shrank
      s = {pos, pos};
      break;
    }
    if (const char* e = FindByte(buf.data(), buf.data() + got, eol)) {
      s.end = pos + (e - buf.data());
      s.next = s.end + 1;
      if (v.EolChar == 13) {
        const size_t i = static_cast<size_t>(e - buf.data()) + 1;
        char c = 0;
        if (i < got ? buf[i] == '\n' : (ReadAt(v, s.next, &c, 1) == 1 && c == '\n')) ++s.next;
      }
      break;
    }
    pos += got;
    if (buf.size() < kScanWindow) buf.resize(kScanWindow);
  }
  if (s.end - at > kBlockBytes) v.LongLineAt = at, v.LongLineEnd = s.end, v.LongLineNext = s.next;
  return s;
}

// The line the block cuts off at its end (beginning at file offset tailAt) is longer
// than a block: no end-of-line among its next BlockSize bytes.
bool CutLineIsLong(const BlockRef& st, int64_t tailAt, const ReadAhead* ahead) {
  const ViewState& v = st.view;
  const int64_t from = v.BlockOffset - 1 + v.BlockBytes, to = std::min(tailAt + v.BlockSize, v.FileSize);
  if (from >= to) return tailAt + v.BlockSize < v.FileSize;
  const char eol = static_cast<char>(v.EolChar);
  if (ahead && from >= ahead->start && to <= ahead->start + ahead->size) {
    const char* a = ahead->data.data() + (from - ahead->start);
    return !FindByte(a, a + (to - from), eol);
  }
  std::vector<char> buf(static_cast<size_t>(to - from));
  const uint32_t got = ReadAt(v, from, buf.data(), static_cast<uint32_t>(buf.size()));
  if (FindByte(buf.data(), buf.data() + got, eol)) return false;
  return got == buf.size() && to < v.FileSize;
}

// Word wrap: the bytes of a long line's piece from file offset `at`, whole rows of
// the window's width that end before a UTF-8 character's continuation bytes.
int64_t WrapPieceBytes(const ViewState& v, int64_t at) {
  const int W = ViewWidth();
  int64_t n = kLongRowBytes / W * W;
  if (!v.Utf8) return n;
  char c = 0;
  while (n > 1 && ReadAt(v, at + n, &c, 1) == 1 && (static_cast<uint8_t>(c) & 0xC0) == 0x80) --n;
  return n;
}

// The block's cut-off line is longer than a block (or the block must reach file
// offset `reach`): the cut line and the lines after it are taken in whole. Gives
// the lines left out at the block's start (word wrap on the way to `reach`).
int64_t TakeInLongLines(const BlockRef& st, const ReadAhead* ahead, int64_t reach) {
  ViewState& v = st.view;
  v.BlockFileBytes = v.BlockBytes;
  v.BlockCuts.clear();
  int64_t base = v.BlockOffset - 1, dropped = 0;
  if (v.SingleBlock || v.ViewFileNo < 0 || v.BlockBytes <= 0 || base + v.BlockBytes >= v.FileSize) return 0;
  const char eol = static_cast<char>(v.EolChar);
  const char* b = v.Block.data();
  const char* last = static_cast<const char*>(memrchr(b, eol, static_cast<size_t>(v.BlockBytes)));
  int64_t tail = last ? last - b + 1 : 0;
  int64_t tailAt = base + tail;
  if (last && v.EolChar == 13) {
    if (tail < v.BlockBytes && b[tail] == '\n') ++tail, ++tailAt;
    else if (tail == v.BlockBytes) {
      char c = 0;
      if (ReadAt(v, tailAt, &c, 1) == 1 && c == '\n') ++tailAt;
    }
  }
  // A block that ends with a line's end cuts no line (BackBlock makes such blocks).
  if (base + v.BlockBytes >= reach && (tail >= v.BlockBytes || !CutLineIsLong(st, tailAt, ahead))) return 0;
  const int R = ViewRows();
  v.Block.resize(static_cast<size_t>(tail));
  struct UnreadPiece {
    size_t at;       // in the block
    int64_t fileAt;  // in the file
    int64_t bytes;
  };
  std::vector<UnreadPiece> unread;
  const char filler = eol == ' ' ? '.' : ' ';
  struct {
    int64_t at = -1;  // where the line being taken in pieces begins
    LineSpan span{-1, -1};
  } pieceLine;
  int lines = 0;
  int64_t pos = tailAt;
  while (pos < v.FileSize && (pos < reach || lines < R + 2) &&
         (pos < reach || static_cast<int64_t>(v.Block.size()) < kLongBlockBytes)) {
    // The next piece of a long line ends where the line does: its end is not
    // looked for again from each piece on.
    const LineSpan line = pos > pieceLine.at && pos < pieceLine.span.end ? pieceLine.span : FindLine(v, pos);
    const int64_t length = line.end - pos;
    int64_t keep = std::min(length, v.WordWrap ? WrapPieceBytes(v, pos) : kLongRowBytes);
    const size_t at = v.Block.size();
    if (v.WordWrap && keep < length) {
      // Word wrap takes a long line a piece at a time, each piece a whole number of
      // rows ended by an end-of-line the file does not have. On the way to `reach`
      // most pieces are dropped again: a piece's bytes are read only once it stays
      // (a filler that is no end-of-line holds its place until then).
      v.Block.resize(at + static_cast<size_t>(keep), filler);
      if (!(pos > pieceLine.at && pos < pieceLine.span.end)) pieceLine = {pos, line};
      unread.push_back({at, pos, keep});
      v.BlockCuts.push_back({static_cast<int32_t>(v.Block.size()), -1});
      v.Block.push_back(eol);
      if (keep <= 0) break;
      if (pos + keep < reach && static_cast<int64_t>(v.Block.size()) >= kLongBlockBytes) {
        // Far along a long line on the way to `reach`: the block begins with this piece.
        dropped += static_cast<int64_t>(CountByte(v.Block.data(), at, eol));
        v.Block.erase(0, at);
        std::erase_if(unread, [at](const UnreadPiece& u) { return u.at < at; });
        for (UnreadPiece& u : unread) u.at -= at;
        std::erase_if(v.BlockCuts, [at](const ViewState::BlockCut& c) { return c.at < static_cast<int64_t>(at); });
        for (ViewState::BlockCut& c : v.BlockCuts) c.at -= static_cast<int32_t>(at);
        v.BlockOffset = pos + 1;
        base = pos;
      }
      pos += keep;
      ++lines;
      continue;
    }
    v.Block.resize(at + static_cast<size_t>(keep));
    v.Block.resize(at + ReadAt(v, pos, v.Block.data() + at, static_cast<uint32_t>(keep)));
    if (keep < length) v.BlockCuts.push_back({static_cast<int32_t>(v.Block.size()), length - keep});
    if (line.next > line.end) v.Block.push_back(eol);
    if (line.next > line.end + 1) v.Block.push_back('\n');
    if (line.next <= pos) break;
    pos = line.next;
    ++lines;
  }
  // A file that shrank gives fewer bytes: the rest of its piece stays filler.
  for (const UnreadPiece& u : unread) ReadAt(v, u.fileAt, v.Block.data() + u.at, static_cast<uint32_t>(u.bytes));
  v.BlockBytes = static_cast<int32_t>(v.Block.size());
  v.BlockFileBytes = pos - base;
  return dropped;
}

bool Extended(const ViewState& v) { return v.BlockBytes > v.BlockSize || !v.BlockCuts.empty(); }

// The file bytes the block's first `pos` bytes stand for.
int64_t FileBytesBefore(const ViewState& v, int64_t pos) {
  int64_t n = pos;
  for (const ViewState::BlockCut& c : v.BlockCuts)
    if (c.at < pos) n += c.bytes;
  return n;
}

// A row whose text is reused: its storage stays, unless a long row once made it far
// larger than what it holds now.
void SetRow(std::string& row, std::string_view text) {
  if (row.capacity() > 1024 && row.capacity() > 4 * text.size()) std::string().swap(row);
  row.assign(text.data(), text.size());
}

void MakeRows(const BlockRef& st, int32_t capacity) {
  if (st.view.Lines.size() < static_cast<size_t>(capacity)) st.view.Lines.resize(static_cast<size_t>(capacity));
  for (std::string& row : st.view.Lines) row.clear();
  if (st.view.Lines.size() > static_cast<size_t>(capacity) + 256) st.view.Lines.resize(static_cast<size_t>(capacity));
  st.view.WrapMarks.assign(static_cast<size_t>(capacity) + 1, 0);
}

std::string& RowAt(const BlockRef& st, int32_t i) {
  if (st.view.Lines.size() < static_cast<size_t>(i)) st.view.Lines.resize(static_cast<size_t>(i) + 64);
  if (st.view.WrapMarks.size() <= static_cast<size_t>(i)) st.view.WrapMarks.resize(static_cast<size_t>(i) + 65, 0);
  return st.view.Lines[static_cast<size_t>(i) - 1];
}

bool IsContinuation(const BlockRef& st, int64_t row) {
  return row >= 1 && row <= st.view.LinesInBlock && static_cast<size_t>(row) < st.view.WrapMarks.size() &&
         st.view.WrapMarks[static_cast<size_t>(row)] < 0;
}

// Word wrap: the block moves to the first row of the line at the top, and the
// window keeps showing the row it showed once the shift is added back.
void TopToLineStart(const BlockRef& st) {
  if (!IsContinuation(st, st.view.Top)) return;
  const int32_t first = -st.view.WrapMarks[static_cast<size_t>(st.view.Top)];
  st.view.PendingTopShift = st.view.Top - first;
  st.view.Top = first;
}

int32_t ContinuationsInWindow(const BlockRef& st) {
  const int R = ViewRows();
  int32_t c = 0;
  for (int64_t i = st.view.Top; i < int64_t{st.view.Top} + R; ++i) c += IsContinuation(st, i) ? 1 : 0;
  return c;
}

struct Skip {
  int64_t position;  // 1-based position in the block after the skipped lines
  bool crAtEnd;      // the last line skipped ended with a CR that is the block's last byte
};

// Skips `count` lines of the block from its start, each with its end-of-line (and an
// LF after a CR). A line without an end stops the skip a window's width before the
// block's end.
Skip SkipLines(const BlockRef& st, int64_t count) {
  const int W = ViewWidth();
  const char* b = st.view.Block.data();
  const char* end = b + std::min<int64_t>(st.view.BlockBytes, static_cast<int64_t>(st.view.Block.size()));
  const char eol = static_cast<char>(st.view.EolChar);
  if (count <= 0) return {1, false};
  const char* e = nullptr;
  // The count-th end-of-line, found from whichever end of the block is nearer: a
  // window near the block's end (the usual case) is a few lines from it.
  const int64_t ends = count > 32 ? static_cast<int64_t>(CountByte(b, static_cast<size_t>(end - b), eol)) : -1;
  if (ends >= 0 && count > ends) return {int64_t{st.view.BlockSize} - W + 1, false};
  if (ends >= 0 && ends - count < count) {
    e = end;
    for (int64_t n = ends - count + 1; n > 0 && e; --n)
      e = static_cast<const char*>(memrchr(b, eol, static_cast<size_t>(e - b)));
  } else {
    const char* p = b;
    for (int64_t n = 0; n < count; ++n) {
      e = FindByte(p, end, eol);
      if (!e) return {int64_t{st.view.BlockSize} - W + 1, false};
      p = e + 1;
    }
  }
  if (!e) return {int64_t{st.view.BlockSize} - W + 1, false};
  const char* p = e + 1;
  bool crAtEnd = false;
  if (st.view.EolChar == 13) {
    if (p < end && *p == '\n') ++p;
    else if (p == b + st.view.BlockSize && !Extended(st.view)) crAtEnd = true;
  }
  return {p - b + 1, crAtEnd};
}

// A block that would begin with the LF of a CR LF whose CR ended the previous block
// begins one byte later, so that its first row does not show the LF.
void StepOverSplitCrLf(const BlockRef& st, const Skip& s) {
  if (!s.crAtEnd || st.view.ViewFileNo < 0) return;
  char c = 0;
  uint32_t got = 0;
  if (dos::Seek(st.view.ViewFileNo, st.view.BlockOffset - 1, dos::kSeekSet, nullptr) == 0 &&
      dos::Read(st.view.ViewFileNo, &c, 1, &got) == 0 && got == 1 && c == '\n')
    ++st.view.BlockOffset;
}

void LoadRecord(const BlockRef& st) {
  const int R = ViewRows();
  if (st.view.RecordCount <= 0) {
    MakeRows(st, R);
    st.view.LinesInBlock = 0;
    st.view.BottomLine = st.view.TotalLines = R;
    st.view.Top = 1;
    return;
  }
  st.view.LinesInBlock = st.view.FieldCount;
  if (st.view.FieldCount < R) {
    MakeRows(st, R);
    st.view.BottomLine = st.view.TotalLines;
    st.view.Top = 1;
  } else {
    MakeRows(st, st.view.FieldCount);
  }
  std::string record;
  dbase::ReadRecord(st.view.Dbf, static_cast<uint32_t>(st.view.RecordNo), &record);
  st.view.RecordDeleted = !record.empty() && record[0] == '*';
  const int page = dbase::DisplayPageFor(st.view.Dbf.codePage);
  for (int i = 1; i <= st.view.FieldCount; ++i) {
    std::string name;
    int number = i;
    const std::string value = dbase::GetField(st.view.Dbf, record, &name, &number);
    const dbase::DbfField& field = st.view.Dbf.fields[static_cast<size_t>(i) - 1];
    RowAt(st, i) = ui::PadRight(dbase::ToDisplay(field.storedName, st.view.Dbf.codePage, page), 10) + ": " +
                   dbase::FieldDisplayText(st.view.Dbf, field, value, page);
  }
}

}  // namespace

int ViewRows() { return ui::ScreenRows() - 3; }
int ViewWidth() { return ui::ScreenCols() - 2; }

std::string ExpandTabs(std::string_view text, int tabSpaces) {
  if (text.find('\t') == std::string_view::npos) return std::string(text);
  const size_t t = static_cast<size_t>(std::max(tabSpaces, 1));
  std::string out;
  out.reserve(text.size() + 8 * t);
  for (char c : text) {
    if (c == '\t') out.append(t - out.size() % t, ' ');
    else out.push_back(c);
  }
  return out;
}

uint32_t ReadViewBytes(const ViewState& v, int64_t at, char* buf, uint32_t n) { return ReadAt(v, at, buf, n); }

const std::string& ViewRow(const BlockRef& st, int64_t row) {
  if (row < 1 || row > static_cast<int64_t>(st.view.Lines.size())) return kNoRow;
  return st.view.Lines[static_cast<size_t>(row) - 1];
}

bool BlockHoldsEnd(const BlockRef& st) {
  return st.view.SingleBlock || st.view.BlockOffset - 1 + st.view.BlockFileBytes >= st.view.FileSize;
}

namespace {

void ReadPlainBlock(const BlockRef& st, ReadAhead* ahead) {
  if (st.view.Block.capacity() > 2 * static_cast<size_t>(kLongBlockBytes)) std::string().swap(st.view.Block);
  st.view.Block.assign(static_cast<size_t>(std::max(st.view.BlockSize, 0)), ' ');
  st.view.BlockBytes = 0;
  if (st.view.ViewFileNo < 0 || st.view.BlockOffset < 1) return;
  if (ahead) {
    const int64_t at = st.view.BlockOffset - 1;
    const bool inside = at >= ahead->start && at + st.view.BlockSize <= ahead->start + ahead->size;
    if (!inside && !(ahead->atEnd && at >= ahead->start)) {
      ahead->data.resize(ReadAhead::kBytes);
      ahead->start = at;
      ahead->size = 0;
      ahead->atEnd = false;
      if (dos::Seek(st.view.ViewFileNo, at, dos::kSeekSet, nullptr) != 0) return;
      uint32_t got = 0;
      if (dos::Read(st.view.ViewFileNo, ahead->data.data(), ReadAhead::kBytes, &got) != 0) return;
      ahead->size = got;
      ahead->atEnd = got < ReadAhead::kBytes;
    }
    const int64_t from = at - ahead->start;
    const int64_t n = std::clamp<int64_t>(ahead->size - from, 0, st.view.BlockSize);
    if (n > 0) std::memcpy(st.view.Block.data(), ahead->data.data() + from, static_cast<size_t>(n));
    st.view.BlockBytes = static_cast<int32_t>(n);
    return;
  }
  if (dos::Seek(st.view.ViewFileNo, st.view.BlockOffset - 1, dos::kSeekSet, nullptr) != 0) return;
  // A file that shrank gives fewer bytes; the rest of the block stays blank.
  while (st.view.BlockBytes < st.view.BlockSize) {
    uint32_t got = 0;
    if (dos::Read(st.view.ViewFileNo, st.view.Block.data() + st.view.BlockBytes,
                  static_cast<uint32_t>(st.view.BlockSize - st.view.BlockBytes), &got) != 0 || got == 0)
      break;
    st.view.BlockBytes += static_cast<int32_t>(got);
  }
}

int64_t ReadBlockReaching(const BlockRef& st, ReadAhead* ahead, int64_t reach) {
  ReadPlainBlock(st, ahead);
  return TakeInLongLines(st, ahead, reach);
}

}  // namespace

void ReadBlockBytes(const BlockRef& st, ReadAhead* ahead, bool rawBytes) {
  ReadPlainBlock(st, ahead);
  st.view.BlockFileBytes = st.view.BlockBytes;
  st.view.BlockCuts.clear();
  if (!rawBytes) TakeInLongLines(st, ahead, 0);
}

void SplitBlock(const BlockRef& st, bool keepText) {
  const int R = ViewRows(), W = ViewWidth();
  const char eol = static_cast<char>(st.view.EolChar);
  const char* b = st.view.Block.data();
  const char* end = b + st.view.BlockBytes;
  int64_t lines = static_cast<int64_t>(CountByte(b, static_cast<size_t>(st.view.BlockBytes), eol));
  if (st.view.BlockOffset - 1 + st.view.BlockFileBytes >= st.view.FileSize) {
    // The block holds the file's end: a last line without an end-of-line counts too,
    // as the line count has it (trailing LFs of a CR file make none).
    const char* q = end;
    if (st.view.EolChar == 13)
      while (q > b && q[-1] == '\n') --q;
    if (q == b ? st.view.BlockBytes > 0 : q[-1] != eol) ++lines;
  }
  if (lines == 0) lines = 1;
  st.view.LinesInBlock = Clamp32(lines);

  const int32_t extra = st.view.WordWrap ? st.view.BlockSize / W + 1 : 0;
  int32_t capacity;
  if (st.view.TotalLines < R) {
    capacity = extra + R;
    st.view.BottomLine = st.view.TotalLines;
    st.view.Top = 1;
  } else if (st.view.LinesInBlock < R) {
    capacity = extra + R;
  } else {
    capacity = extra + st.view.LinesInBlock;
  }
  st.view.LongRows.clear();
  if (!keepText) {
    st.view.WrapMarks.assign(1, 0);
    return;
  }
  MakeRows(st, capacity);

  const char* p = b;
  std::string row;
  size_t cut = 0;  // the next of BlockCuts
  for (int32_t i = 1; i <= st.view.LinesInBlock; ++i) {
    const char* e = FindByte(p, end, eol);
    const char* lineEnd = e ? e : end;
    while (cut < st.view.BlockCuts.size() && st.view.BlockCuts[cut].at < lineEnd - b) ++cut;
    // A cut line's row is shown and searched through the file (long_row.h); word
    // wrap keeps the rows of its first kLongRowBytes.
    if (cut < st.view.BlockCuts.size() && st.view.BlockCuts[cut].at == lineEnd - b && !st.view.WordWrap)
      st.view.LongRows.push_back({i, st.view.BlockOffset - 1 + FileBytesBefore(st.view, p - b),
                                  (lineEnd - p) + st.view.BlockCuts[cut].bytes});
    const std::string_view line(p, static_cast<size_t>(std::max<int64_t>(lineEnd - p, 0)));
    row = st.view.Utf8 ? ExpandTabsUtf8(line, st.tabSpaces) : ExpandTabs(line, st.tabSpaces);
    p = e ? e + 1 : end;
    if (e && st.view.EolChar == 13 && p < end && *p == '\n') ++p;
    // The rest of the line still to wrap: a view that moves along it, so that a
    // line of a piece's megabytes is walked once, not copied again for each row.
    std::string_view rest(row);
    if (st.view.WordWrap) {
      const int32_t first = i;
      for (;;) {
        // UTF-8 rows break at W cells, never inside a character; only a row's worth
        // of the rest is looked at to see whether it fits.
        const size_t inCells = st.view.Utf8 ? BytesInCells(rest, W) : static_cast<size_t>(W);
        if (inCells >= rest.size()) break;
        st.view.WrapMarks[static_cast<size_t>(first)] = first;
        const size_t fit = std::max<size_t>(inCells, 1);
        const size_t blank = rest.find_last_of(' ', fit - 1);
        const size_t keep = blank == std::string_view::npos ? fit : blank + 1;
        SetRow(RowAt(st, i), rest.substr(0, keep));
        rest.remove_prefix(keep);
        ++st.view.WrapMarks[0];
        ++i;
        ++st.view.LinesInBlock;
        RowAt(st, i);
        st.view.WrapMarks[static_cast<size_t>(i)] = -first;
      }
    }
    SetRow(RowAt(st, i), rest);
  }
}

void LoadBlock(const BlockRef& st) {
  const int R = ViewRows();
  st.view.LongRows.clear();
  if (st.view.DbaseMode) {
    LoadRecord(st);
    return;
  }
  if (st.view.FileSize == 0) {
    MakeRows(st, R);
    st.view.LinesInBlock = 0;
    st.view.BlockBytes = 0;
    st.view.BottomLine = st.view.TotalLines = R;
    st.view.Top = 1;
    return;
  }
  ReadBlockBytes(st);
  SplitBlock(st, true);
}

void AdvanceBlock(const BlockRef& st) {
  int64_t k = 0;
  if (st.view.WordWrap) {
    // Lines above the window are its rows above less their continuation rows. Those
    // are counted directly: all of the block's less the window's would also take the
    // ones below a window that was moved up to its line's first row.
    TopToLineStart(st);
    for (int64_t i = 1; i < st.view.Top; ++i) k -= IsContinuation(st, i) ? 1 : 0;
  }
  const Skip s = SkipLines(st, k + st.view.Top - 1);
  st.view.BlockOffset += FileBytesBefore(st.view, s.position - 1);
  StepOverSplitCrLf(st, s);
}

// Word wrap: the rows of the window's last line that lie below the window, so that
// the window shows the same row at its bottom once the block ends with that line.
int32_t RowsBelowWindow(const BlockRef& st) {
  const int R = ViewRows();
  int32_t below = 0;
  for (int64_t r = int64_t{st.view.Top} + R; IsContinuation(st, r); ++r) ++below;
  return below;
}

// The last row of line `line` (1-based) of the block.
int64_t LastRowOfLine(const BlockRef& st, int64_t line) {
  int64_t seen = 0, r = 1;
  for (; r <= st.view.LinesInBlock; ++r) {
    if (!IsContinuation(st, r)) ++seen;
    if (seen > line) return r - 1;
  }
  return st.view.LinesInBlock;
}

int64_t LineOfRow(const BlockRef& st, int64_t row) {
  int64_t line = 0;
  for (int64_t r = 1; r <= row; ++r) line += IsContinuation(st, r) ? 0 : 1;
  return std::max<int64_t>(line, 1);
}

int64_t FirstRowOfLine(const BlockRef& st, int64_t line) { return line <= 1 ? 1 : LastRowOfLine(st, line - 1) + 1; }

namespace {

// The block that would end at file offset `end` (where the window's last line ends)
// would show part of a line longer than a block in the window: fewer lines than the
// window needs, below a partial line too long to be shown whole by any block.
bool LongLineAbove(const BlockRef& st, int64_t end) {
  const ViewState& v = st.view;
  const int64_t start = end - v.BlockSize;
  if (v.SingleBlock || start <= 0) return false;
  const char eol = static_cast<char>(v.EolChar);
  std::vector<char> buf(static_cast<size_t>(v.BlockSize));
  const uint32_t got = ReadAt(v, start, buf.data(), static_cast<uint32_t>(buf.size()));
  if (static_cast<int64_t>(CountByte(buf.data(), got, eol)) >= ViewRows() + 1) return false;
  if (IsEolAt(v, start - 1)) return false;  // the block begins with a whole line
  const char* first = FindByte(buf.data(), buf.data() + got, eol);
  const int64_t inBlock = first ? first - buf.data() : got;
  // The partial line's start, looked for no further back than makes it too long.
  const int64_t look = std::min<int64_t>(start, std::max<int64_t>(v.BlockSize - inBlock, 0));
  std::vector<char> before(static_cast<size_t>(look));
  const uint32_t n = ReadAt(v, start - look, before.data(), static_cast<uint32_t>(look));
  if (n > 0 && memrchr(before.data(), eol, n)) return false;
  return look < start || inBlock + look >= v.BlockSize;
}

// The start of the `lines` lines that end at `end`, found by reading the file
// backwards in windows; *found: the lines from there to `end` (fewer at the file's
// start).
int64_t StartOfLinesEndingAt(const BlockRef& st, int64_t end, int lines, int* found) {
  const ViewState& v = st.view;
  const char eol = static_cast<char>(v.EolChar);
  // The last line's own end-of-line is not a line above it.
  int64_t p = end;
  char last[2] = {0, 0};
  if (end >= 2 && ReadAt(v, end - 2, last, 2) == 2) {
    if (v.EolChar == 13 && last[1] == '\n' && last[0] == '\r') p = end - 2;
    else if (last[1] == eol) p = end - 1;
  } else if (end == 1 && ReadAt(v, 0, last, 1) == 1 && last[0] == eol) {
    p = 0;
  }
  std::vector<char> buf(kScanWindow);
  int seen = 0;
  while (p > 0) {
    const int64_t from = std::max<int64_t>(p - kScanWindow, 0);
    const uint32_t got = ReadAt(v, from, buf.data(), static_cast<uint32_t>(p - from));
    if (got == 0) break;
    const char* e = buf.data() + got;
    while ((e = static_cast<const char*>(memrchr(buf.data(), eol, static_cast<size_t>(e - buf.data()))))) {
      if (++seen == lines) {
        *found = lines;
        int64_t at = from + (e - buf.data()) + 1;
        char c = 0;
        if (v.EolChar == 13 && ReadAt(v, at, &c, 1) == 1 && c == '\n') ++at;
        return at;
      }
    }
    p = from;
  }
  *found = seen + 1;
  return 0;
}

// BackBlock past a long line: the block begins a line above the window and reaches
// the end of its last line; `below` rows of that line lie under the window.
void BackOverLongLine(const BlockRef& st, int64_t end, int32_t below) {
  const int R = ViewRows();
  int found = 0;
  const int64_t start = StartOfLinesEndingAt(st, end, R + 1, &found);
  st.view.BlockOffset = start + 1;
  found -= static_cast<int>(ReadBlockReaching(st, nullptr, end));
  // Word wrap: the pieces of a long line before `end` are lines of the block too.
  int64_t at = end - (st.view.BlockOffset - 1);
  for (const ViewState::BlockCut& c : st.view.BlockCuts)
    if (c.bytes < 0 && c.at < at) ++at, ++found;
  SplitBlock(st, true);
  const int64_t bottom = st.view.WordWrap ? LastRowOfLine(st, found) - below : found;
  st.view.Top = Clamp32(std::max<int64_t>(bottom - R + 1, 1));
  if (st.view.BlockOffset == 1) st.view.BottomLine = R + st.view.Top - 1;
}

}  // namespace

void BackBlock(const BlockRef& st) {
  const int R = ViewRows();
  int32_t c = 0, below = 0;
  if (st.view.WordWrap) {
    TopToLineStart(st);
    c = ContinuationsInWindow(st);
    below = RowsBelowWindow(st);
  }
  // The new block ends with the byte before the position the skip reaches: the
  // end-of-line of the window's last line, not the first byte of the line after it
  // (which, for an empty line, would be an end-of-line and a row of its own).
  st.view.Top = st.view.Top - c + R;
  const int64_t end = st.view.BlockOffset - 1 + FileBytesBefore(st.view, SkipLines(st, int64_t{st.view.Top} - 1).position - 1);
  if (LongLineAbove(st, end)) {
    BackOverLongLine(st, end, below);
    return;
  }
  st.view.BlockOffset = end - st.view.BlockSize + 1;
  if (st.view.BlockOffset >= 1) {
    LoadBlock(st);
    st.view.Top = std::max(st.view.LinesInBlock - below - R + 1, 1);
    return;
  }
  // The block would begin before the file: it begins with the file, and the window
  // keeps its last line.
  const int64_t n = st.view.BlockSize + st.view.BlockOffset - 1;
  int64_t c2 = 0;
  if (n > 0 && st.view.ViewFileNo >= 0 && dos::Seek(st.view.ViewFileNo, 0, dos::kSeekSet, nullptr) == 0) {
    std::string head(static_cast<size_t>(n), ' ');
    uint32_t got = 0;
    if (dos::Read(st.view.ViewFileNo, head.data(), static_cast<uint32_t>(n), &got) == 0)
      c2 = static_cast<int64_t>(CountByte(head.data(), got, static_cast<char>(st.view.EolChar)));
  }
  st.view.BlockOffset = 1;
  st.view.Top = Clamp32(std::max<int64_t>(c2 - R + 1, 1));
  LoadBlock(st);
  if (st.view.WordWrap) st.view.Top = Clamp32(std::max<int64_t>(LastRowOfLine(st, c2) - below - R + 1, 1));
  st.view.BottomLine = R + st.view.Top - 1;
}

void LoadLastBlock(const BlockRef& st) {
  if (LongLineAbove(st, st.view.FileSize)) {
    BackOverLongLine(st, st.view.FileSize, 0);
    return;
  }
  st.view.BlockOffset = std::max<int64_t>(st.view.FileSize - st.view.BlockSize + 1, 1);
  LoadBlock(st);
}

}  // namespace view
