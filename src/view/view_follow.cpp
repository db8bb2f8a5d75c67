#include "view/view_follow.h"

#include <algorithm>

#include "platform/con/console.h"
#include "platform/dos/dos_files.h"
#include "ui/keys.h"
#include "ui/row25.h"
#include "view/compressed_view.h"
#include "view/hex_view.h"
#include "view/line_count_job.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/view_count.h"
#include "view/view_jump.h"
#include "view/view_window.h"

namespace view {

namespace {

constexpr int kLookMs = 250;  // how often the file is looked at
constexpr int64_t kChunk = 1 << 20;

// The file itself when the view shows it (not a copy from an archive or unpacked):
// only then can it be replaced under its name.
std::string OwnName(const Context& st) {
  if (st.archive.ArchiveLevel >= 1 || IsCompressedName(st.file.FileName)) return {};
  return st.file.FileName;
}

// The file's last line has no end-of-line of its own (for a CR file: trailing LFs
// after the last CR make none).
bool LastLineOpen(const Context& st, int64_t size) {
  if (size <= 0) return false;
  FileBytes b;
  if (!ReadFileBytes(st, std::max<int64_t>(size - 256, 0), std::min<int64_t>(size, 256), &b) || b.data.empty()) return false;
  size_t n = b.data.size();
  if (st.view.EolChar == '\r')
    while (n > 0 && b.data[n - 1] == '\n') --n;
  if (n == 0) return size > 256;
  return static_cast<uint8_t>(b.data[n - 1]) != st.view.EolChar;
}

void ToEnd(const Context& st) {
  if (st.view.HexMode) {
    NavigateHex(st, ui::kKeyEnd);
    return;
  }
  const int R = ViewRows();
  if (st.view.SingleBlock) {
    st.view.BlockOffset = 1;
    LoadBlock(st);
  } else {
    LoadLastBlock(st);
  }
  st.view.Top = st.view.TotalLines <= R ? 1 : std::max(st.view.LinesInBlock - R + 1, 1);
  st.view.BottomLine = st.view.TotalLines;
}

// The file grew to `size`: the new bytes' lines are counted on (word wrap counts the
// rows again).
void Grow(const Context& st, int64_t size) {
  const char eol = static_cast<char>(st.view.EolChar);
  if (st.view.WordWrap) {
    const std::string e = st.view.EolChar == '\r' ? "\r\n" : std::string(1, eol);
    st.view.TotalLines = static_cast<int32_t>(std::clamp<int64_t>(
        CountLeadingLines(st.view.ViewFileNo, size, ViewWidth(), st.cfg.TabSpaces, e, st.view.Utf8), 0, INT32_MAX));
  } else {
    // An empty file's window counts as full rows, not as lines.
    const int64_t lines = st.view.FileSize > 0 ? st.view.TotalLines : 0;
    int64_t ends = lines - (LastLineOpen(st, st.view.FileSize) ? 1 : 0);
    for (int64_t at = st.view.FileSize; at < size; at += kChunk) {
      FileBytes b;
      if (!ReadFileBytes(st, at, std::min(kChunk, size - at), &b)) break;
      ends += static_cast<int64_t>(CountByte(b.data.data(), b.data.size(), eol));
    }
    st.view.TotalLines = static_cast<int32_t>(std::clamp<int64_t>(ends + (LastLineOpen(st, size) ? 1 : 0), 0, INT32_MAX));
  }
  st.view.FileSize = size;
  st.view.SingleBlock = size <= kBlockBytes;
  st.view.BlockSize = st.view.SingleBlock ? static_cast<int32_t>(size) : kBlockBytes;
}

}  // namespace

bool FollowStep(const Context& st) {
  if (st.view.ViewFileNo < 0) return false;
  int64_t size = 0;
  if (dos::FileSize(st.view.ViewFileNo, &size) != 0) return false;
  const std::string own = OwnName(st);
  uint8_t attributes = 0;
  const bool present = own.empty() || dos::GetAttributes(own, &attributes) == 0;
  const bool replaced = !own.empty() && present && !dos::NamesOpenFile(st.view.ViewFileNo, own);
  if (replaced || size < st.view.FileSize) {
    // Opened again from its start, in the mode it was followed in.
    const bool hex = st.view.HexMode;
    CloseViewFile(st);
    st.view.HexWanted = hex;
    OpenViewFile(st);
    st.view.HexWanted = false;
    if (st.file.HaveFile == cfg::kFileOpen && !st.view.HexMode) NeedLineCount(st);
    if (st.file.HaveFile == cfg::kFileOpen) ToEnd(st);
    return true;
  }
  if (size == st.view.FileSize) return false;
  if (st.view.HexMode) st.view.FileSize = size;
  else Grow(st, size);
  ToEnd(st);
  return true;
}

void FollowCommand(const Context& st) {
  if (st.view.DbaseMode || st.view.ViewFileNo < 0) return;
  con::Console& c = con::Active();
  ToEnd(st);
  for (;;) {
    ui::ShowRow25Text(st.cfg, " Following The File's End.... Any Key Stops");
    c.HidePointer();
    DrawViewWindow(st);
    c.ShowPointer();
    c.Present();
    c.WaitForInput(kLookMs);
    if (c.TakeResize()) FitViewToScreen(st);
    if (c.KeyWaiting()) {
      con::Key key;
      c.PollKey(&key);
      break;
    }
    c.Mouse();  // a mouse report taken, so that the next wait waits
    FollowStep(st);
    if (st.file.HaveFile != cfg::kFileOpen || st.view.ViewFileNo < 0) break;
  }
  DrawStatusLine(st);
}

}  // namespace view
