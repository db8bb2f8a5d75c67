#include "view/find_skim.h"

#include <algorithm>
#include <cstring>

#include "view/find.h"
#include "view/line_count_job.h"
#include "view/search_match.h"
#include "view/view_count.h"

namespace view {

namespace {

// One read of the file holds many blocks: few system calls, and it stays in the
// processor's second-level cache while its blocks are worked out.
constexpr uint32_t kSkimBytes = 512 * 1024;

bool gSkimming = true;

}  // namespace

void SetSkimming(bool on) { gSkimming = on; }

bool LoadSearchBlock(const Context& st, const RowMatcher& matcher, ReadAhead* ahead) {
  ReadBlockBytes(st, ahead);
  const bool rowsMade =
      st.view.WordWrap || !st.view.BlockCuts.empty() ||
      matcher.MayHold(std::string_view(st.view.Block.data(), static_cast<size_t>(st.view.BlockBytes)));
  SplitBlock(st, rowsMade);
  // Rows above a word-wrap top were searched in the block before.
  st.view.Top = 1 + st.view.PendingTopShift;
  st.view.PendingTopShift = 0;
  return rowsMade;
}

bool BlockSkim::CanSkim() const {
  const ViewState& v = st_.view;
  const int R = ViewRows();
  return gSkimming && matcher_.MayHoldLooksWithin() && !v.DbaseMode && !v.WordWrap && !v.SingleBlock &&
         v.BlockCuts.empty() && v.PendingTopShift == 0 && v.ViewFileNo >= 0 && R >= 2 &&
         v.TotalLines != kCountUnknown && v.TotalLines >= R && v.BlockSize > 0 &&
         2 * int64_t{v.BlockSize} + 1 <= kSkimBytes && (v.EolChar == '\r' || v.EolChar == '\n');
}

bool BlockSkim::Hold(int64_t from, int64_t to) {
  const bool same = read_.start == heldStart_ && read_.size == heldSize_;
  if (same && from >= read_.start && to <= read_.start + read_.size) return true;
  read_.data.resize(kSkimBytes);
  read_.start = from;
  read_.size = ReadViewBytes(st_.view, from, read_.data.data(), kSkimBytes);
  read_.atEnd = read_.size < kSkimBytes;
  heldStart_ = read_.start;
  heldSize_ = read_.size;
  // No term in the whole read: none in any block inside it.
  heldMayHold_ = matcher_.MayHold(std::string_view(read_.data.data(), static_cast<size_t>(read_.size)));
  return to <= read_.start + read_.size;
}

bool BlockSkim::MayCutLongLine(const char* b, int64_t at) {
  const ViewState& v = st_.view;
  const char eol = static_cast<char>(v.EolChar);
  const size_t n = static_cast<size_t>(v.BlockSize);
  const char* last = static_cast<const char*>(memrchr(b, eol, n));
  if (!last) return true;
  size_t tail = static_cast<size_t>(last - b) + 1;
  if (v.EolChar == '\r' && tail < n && b[tail] == '\n') ++tail;
  if (tail >= n) return false;  // the block ends with a line's end
  // The cut line is short when an end-of-line follows within a block's length.
  const int64_t from = at + v.BlockSize, to = std::min(at + static_cast<int64_t>(tail) + v.BlockSize, v.FileSize);
  if (to > read_.start + read_.size) return true;
  const char* p = read_.data.data() + (from - read_.start);
  return !std::memchr(p, eol, static_cast<size_t>(std::max<int64_t>(to - from, 0)));
}

SkimEnd BlockSkim::Run(int* sinceCheck, bool* rowsMade) {
  ViewState& v = st_.view;
  const int R = ViewRows();
  const char eol = static_cast<char>(v.EolChar);
  AdvanceBlock(st_);
  for (;;) {
    const int64_t at = v.BlockOffset - 1;
    // The block that holds the file's end is loaded: the search ends there.
    if (at + v.BlockSize >= v.FileSize || !Hold(at, std::min(at + 2 * int64_t{v.BlockSize} + 1, v.FileSize))) break;
    const char* b = read_.data.data() + (at - read_.start);
    const size_t n = static_cast<size_t>(v.BlockSize);
    const int64_t lines = static_cast<int64_t>(CountByte(b, n, eol));
    if (lines < R + 1 || (heldMayHold_ && matcher_.MayHold(std::string_view(b, n))) || MayCutLongLine(b, at)) break;
    // The rows the search passes: to the block's last row it searches, or up to
    // the next look at the keyboard, where the block moves on from.
    const int64_t endRow = lines - (R - 1);
    const int64_t passed = std::min<int64_t>(endRow, kKeyCheckRows - *sinceCheck);
    v.BottomLine = static_cast<int32_t>(v.BottomLine + passed);
    v.Top = static_cast<int32_t>(1 + passed);
    st_.find.SearchLine = static_cast<int32_t>(endRow);
    *sinceCheck += static_cast<int>(passed);
    if (*sinceCheck >= kKeyCheckRows) {
      *sinceCheck = 0;
      if (EscWaiting()) {
        // The search stops in this block, as it stands.
        ReadBlockBytes(st_, &read_);
        SplitBlock(st_, false);
        *rowsMade = false;
        return SkimEnd::kStopped;
      }
    }
    // The next block begins after the passed rows' last end-of-line (and the LF of
    // a CR LF).
    const char* e = passed > lines / 2 ? NthByteFromEnd(b, n, eol, static_cast<size_t>(lines - passed + 1))
                                       : NthByte(b, n, eol, static_cast<size_t>(passed));
    int64_t next = at + (e - b) + 1;
    if (v.EolChar == '\r' && next < read_.start + read_.size && read_.data[static_cast<size_t>(next - read_.start)] == '\n')
      ++next;
    v.BlockOffset = next + 1;
  }
  *rowsMade = LoadSearchBlock(st_, matcher_, &read_);
  return SkimEnd::kLoaded;
}

}  // namespace view
