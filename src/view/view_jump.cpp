/*
 * Translates between line numbers, block rows and byte offsets, and places the window by them.
 * FindLineStart counts end-of-line bytes forward to reach a line, RowLineStart goes from a row of
 * the loaded block back to its offset, and ShowLineAt loads the block and sets Top and BottomLine.
 * These two fields must stay in step, because BlockFirstLine derives the block's line number from
 * them. BlockOffset is 1-based, the offsets here 0-based, hence the steps of one between them.
 */
#include "view/view_jump.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_files.h"
#include "view/text_block.h"
#include "view/view_count.h"

namespace view {

namespace {

constexpr int64_t kScanBytes = 1 << 20;

char Eol(const Context& st) { return static_cast<char>(st.view.EolChar); }

}  // namespace

bool ReadFileBytes(const Context& st, int64_t at, int64_t count, FileBytes* out) {
  out->at = at;
  out->data.resize(static_cast<size_t>(std::max<int64_t>(count, 0)));
  if (count <= 0) return true;
  if (st.view.ViewFileNo < 0 || dos::Seek(st.view.ViewFileNo, at, dos::kSeekSet, nullptr) != 0) return false;
  // A read may return less than asked, so reading goes on until the stretch is full or the file
  // ends; at the end data is shortened and the result is still true.
  size_t done = 0;
  while (done < out->data.size()) {
    uint32_t got = 0;
    const uint32_t want = static_cast<uint32_t>(std::min<size_t>(out->data.size() - done, 1u << 30));
    if (dos::Read(st.view.ViewFileNo, out->data.data() + done, want, &got) != 0) return false;
    if (got == 0) break;
    done += got;
  }
  out->data.resize(done);
  return true;
}

int64_t AfterEol(const Context& st, const FileBytes& b, int64_t eolAt) {
  int64_t next = eolAt + 1;
  const int64_t i = next - b.at;
  if (st.view.EolChar == '\r' && i >= 0 && i < static_cast<int64_t>(b.data.size()) && b.data[static_cast<size_t>(i)] == '\n')
    ++next;
  return next;
}

bool BlockStartsLine(const Context& st) {
  if (st.view.BlockOffset <= 1) return true;
  FileBytes b;
  // The two bytes just before the block: with BlockOffset 101 the block begins at offset 100, and
  // 98 and 99 are read.
  if (!ReadFileBytes(st, st.view.BlockOffset - 3, 2, &b) || b.data.size() < 2) return true;
  const char e = Eol(st);
  return b.data[1] == e || (e == '\r' && b.data[1] == '\n' && b.data[0] == '\r');
}

int64_t BlockFirstLine(const Context& st) {
  if (st.view.SingleBlock) return 1;
  return std::max<int64_t>(int64_t{st.view.BottomLine} - ViewRows() - st.view.Top + 2, 1);
}

int64_t RowLineStart(const Context& st, int64_t row) {
  const int64_t base = st.view.BlockOffset - 1;
  if (row <= 1 && !BlockStartsLine(st)) {
    // Back from the block's start to the end-of-line before it.
    int64_t end = base;
    while (end > 0) {
      FileBytes b;
      const int64_t from = std::max<int64_t>(end - kScanBytes, 0);
      if (!ReadFileBytes(st, from, end - from, &b)) return base;
      const void* e = memrchr(b.data.data(), Eol(st), b.data.size());
      if (e) {
        FileBytes two;
        const int64_t at = from + (static_cast<const char*>(e) - b.data.data());
        // Two bytes from the end-of-line on, so that AfterEol can see an LF behind a CR.
        ReadFileBytes(st, at, 2, &two);
        return AfterEol(st, two, at);
      }
      end = from;
    }
    return 0;
  }
  const char* d = st.view.Block.data();
  const char* end = d + st.view.BlockBytes;
  const char* p = d;
  for (int64_t r = 1; r < row && p < end; ++r) {
    const char* e = static_cast<const char*>(std::memchr(p, Eol(st), static_cast<size_t>(end - p)));
    // Fewer lines than asked: the end of the block's text is the answer.
    if (!e) return base + (end - d);
    p = e + 1;
    if (st.view.EolChar == '\r' && p < end && *p == '\n') ++p;
  }
  return base + (p - d);
}

bool FindLineStart(const Context& st, int64_t line, int64_t* offset) {
  if (line <= 1) {
    *offset = 0;
    return true;
  }
  // From the block's first line when the line lies below it, else from the start.
  int64_t at = 0, number = 1;
  // A wrapped view numbers rows, not lines, and a block that starts inside a line has no line
  // start to count from; both scan from the file's start.
  if (!st.view.WordWrap && BlockStartsLine(st) && BlockFirstLine(st) <= line) {
    at = st.view.BlockOffset - 1;
    number = BlockFirstLine(st);
  }
  int64_t need = line - number;  // end-of-line bytes still to pass
  while (need > 0) {
    FileBytes b;
    // One byte more than is counted, so that an LF after a CR in the last counted place is seen.
    // The next round reads that byte again as its first.
    if (!ReadFileBytes(st, at, kScanBytes + 1, &b)) return false;
    if (b.data.empty()) return false;
    const size_t n = std::min<size_t>(b.data.size(), kScanBytes);
    const int64_t here = static_cast<int64_t>(CountByte(b.data.data(), n, Eol(st)));
    if (here < need) {
      need -= here;
      at += static_cast<int64_t>(n);
      if (b.data.size() <= static_cast<size_t>(kScanBytes)) return false;
      continue;
    }
    const char* p = b.data.data();
    const char* e = nullptr;
    // At least `need` ends were counted in these n bytes, so memchr finds one each time.
    for (; need > 0; --need, p = e + 1) e = static_cast<const char*>(std::memchr(p, Eol(st), n - (p - b.data.data())));
    *offset = AfterEol(st, b, at + (e - b.data.data()));
    return *offset < st.view.FileSize || line <= st.view.TotalLines;
  }
  *offset = at;
  return true;
}

int64_t ShowLineAt(const Context& st, int64_t offset, int64_t line) {
  const int R = ViewRows();
  if (st.view.WordWrap) {
    const std::string eol = st.view.EolChar == '\r' ? "\r\n" : std::string(1, Eol(st));
    // The rows above the offset plus one: the line's number becomes a row number, as TotalLines
    // and BottomLine count in word wrap.
    line = offset > 0 ? CountLeadingLines(st.view.ViewFileNo, offset, ViewWidth(), st.cfg.TabSpaces, eol, st.view.Utf8) + 1
                      : 1;
  }
  auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
  if (st.view.TotalLines <= R) {
    if (!st.view.SingleBlock && st.view.BlockOffset != 1) {
      st.view.BlockOffset = 1;
      LoadBlock(st);
    }
    st.view.Top = 1;
    st.view.BottomLine = st.view.TotalLines;
    return line;
  }
  if (line + R - 1 >= st.view.TotalLines) {
    if (!st.view.SingleBlock) LoadLastBlock(st);
    // Read after LoadLastBlock, which changes LinesInBlock.
    st.view.Top = std::max(st.view.LinesInBlock - R + 1, 1);
    st.view.BottomLine = st.view.TotalLines;
    return st.view.SingleBlock ? line : line - (st.view.TotalLines - st.view.LinesInBlock);
  }
  st.view.BottomLine = clamp32(line + R - 1);
  if (st.view.SingleBlock) {
    st.view.Top = clamp32(line);
    return line;
  }
  // The block now begins with the line itself, so it is row 1 and Top is 1.
  st.view.BlockOffset = offset + 1;
  LoadBlock(st);
  st.view.Top = 1;
  return 1;
}

}  // namespace view
