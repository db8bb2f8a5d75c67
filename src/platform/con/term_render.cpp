// The pure half of the terminal console: frames -> escape sequences, with a shadow
// of what the terminal already shows so that only changed cells are sent.
#include <algorithm>
#include <cstdio>

#include "platform/con/display_code_page.h"
#include "platform/con/terminal_console.h"

namespace con {
namespace {

// PC colour order (blue before red) -> ANSI colour order.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The colour adapter's sixteen colours (brown, not dark yellow).
constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Unchanged cells worth rewriting instead of moving the cursor over them.
constexpr int kMaxBridge = 4;

void AppendNumber(int n, std::string* out) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", n);
  *out += buf;
}

void MoveTo(int row, int col, std::string* out) {
  *out += "\x1b[";
  AppendNumber(row, out);
  *out += ';';
  AppendNumber(col, out);
  *out += 'H';
}

// In the loaded display page (437 unless a program chose another).
void AppendGlyph(uint8_t ch, std::string* out) {
  AppendUtf8(DisplayGlyph(DisplayCodePage(), ch), out);
}

bool CursorShown(const RenderFrame& f, int rows, int cols) {
  return f.cursorVisible && f.cursorStart < 32 && f.cursorStart <= f.cursorEnd && f.cursorRow >= 1 &&
         f.cursorRow <= rows && f.cursorCol >= 1 && f.cursorCol <= cols;
}

// Blinking block for a tall cursor, blinking underline for the usual scan lines 6-7.
int CursorStyle(const RenderFrame& f) { return f.cursorStart <= 4 ? 1 : 3; }

}  // namespace

Cell PointerCell(Cell under, uint16_t screenMask, uint16_t pointerMask) {
  uint16_t word = static_cast<uint16_t>(under.attr << 8 | under.ch);
  word = static_cast<uint16_t>((word & screenMask) ^ pointerMask);
  return Cell{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

std::string AttributeSgr(uint8_t attr, const RenderOptions& options) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  bool blink = attr & 0x80;
  std::string s = "0";
  if (options.colour) {
    bool brightBg = blink && options.blink == BlinkMode::kBrightBackground;
    if (options.trueColour) {
      auto rgb = [&s](const char* lead, int pc) {
        s += lead;
        for (int shift : {16, 8, 0}) {
          s += ';';
          AppendNumber((kPcRgb[pc] >> shift) & 0xFF, &s);
        }
      };
      rgb(";38;2", fg);
      rgb(";48;2", brightBg ? bg + 8 : bg);
      if (blink && options.blink == BlinkMode::kBlink) s += ";5";
      return s;
    }
    if (!options.brightCodes) {
      if (fg & 8) s += ";1";
      if (blink) s += ";5";
      s += ';';
      AppendNumber(30 + kPcToAnsi[fg & 7], &s);
      s += ';';
      AppendNumber(40 + kPcToAnsi[bg], &s);
      return s;
    }
    s += ';';
    AppendNumber(fg < 8 ? 30 + kPcToAnsi[fg] : 90 + kPcToAnsi[fg - 8], &s);
    s += ';';
    AppendNumber(brightBg ? 100 + kPcToAnsi[bg] : 40 + kPcToAnsi[bg], &s);
    if (blink && options.blink == BlinkMode::kBlink) s += ";5";
    return s;
  }
  // Monochrome adapter rules: light background is inverse, bright foreground is
  // bold, blue-on-black is underlined, equal colours hide the text.
  int fgBase = fg & 7;
  if (fg & 8) s += ";1";
  if (bg != 0 && fgBase == 0) s += ";7";
  else if (fgBase == 1 && bg == 0) s += ";4";
  else if (fgBase == bg && !(fg & 8)) s += ";8";
  if (blink) s += ";5";
  return s;
}

RenderFrame FrameOf(const TextScreen& wanted, const Console& state, bool pointerVisible,
                    int pointerRow, int pointerCol) {
  RenderFrame f;
  f.screen = &wanted;
  f.pointerVisible = pointerVisible;
  f.pointerRow = pointerRow, f.pointerCol = pointerCol;
  f.screenMask = state.PointerScreenMask(), f.pointerMask = state.PointerMask();
  f.cursorVisible = state.CursorVisible();
  f.cursorRow = state.CursorRow(), f.cursorCol = state.CursorCol();
  f.cursorStart = state.CursorStart(), f.cursorEnd = state.CursorEnd();
  return f;
}

namespace {

// The screen to send: the frame's own, or a copy with the pointer drawn in. A copy
// only then: cells of UTF-8 text make the screen large enough for the copy to cost
// more than the comparison. The copy keeps its memory from frame to frame.
const TextScreen& ScreenToSend(const RenderFrame& frame, RenderState* st) {
  if (!frame.pointerVisible) return *frame.screen;
  TextScreen& withPointer = st->withPointer;
  withPointer = *frame.screen;
  Cell under = withPointer.Get(frame.pointerRow, frame.pointerCol);
  withPointer.Set(frame.pointerRow, frame.pointerCol, PointerCell(under, frame.screenMask, frame.pointerMask));
  return withPointer;
}

// Sends the changed cells of a frame row by row. Between cells it keeps the pen and
// the terminal cursor (in the RenderState), whether the cursor was hidden, and the
// wide characters sent whole or from their left half again.
class RowWriter {
 public:
  RowWriter(const TextScreen& want, const RenderOptions& options, RenderState* st, int cols, bool full,
            std::string* out)
      : want_(want), options_(options), st_(st), cols_(cols), full_(full), out_(*out) {}

  void HideCursor() {
    if (!cursorHidden_ && (full_ || st_->cursorVisible)) out_ += "\x1b[?25l";
    cursorHidden_ = true;
  }
  bool CursorHidden() const { return cursorHidden_; }

  void WriteRow(int row) {
    const size_t stride = static_cast<size_t>(want_.Cols());
    const Cell* wantRow = &want_.cells[static_cast<size_t>(row - 1) * stride];
    const Cell* shownRow = &st_->shown.cells[static_cast<size_t>(row - 1) * stride];
    if (!full_ && std::equal(wantRow, wantRow + cols_, shownRow)) return;
    for (int col = 1; col <= cols_; ++col) {
      Cell c = wantRow[col - 1];
      if (!full_ && c == shownRow[col - 1]) continue;
      HideCursor();
      // A wide character is sent from its head; a cell that replaces the right half
      // of one sends its left half again (now a blank).
      if (row == sentTailRow_ && col == sentTailCol_) continue;
      if (col > 1 && (c.uc[0] == kWideTail || shownRow[col - 1].uc[0] == kWideTail) && wantRow[col - 2].wide &&
          !(row == backRow_ && col - 1 == backCol_)) {
        backRow_ = row, backCol_ = col - 1;
        --col;
        c = wantRow[col - 1];
      }
      BridgeTo(row, col);
      if (st_->termRow != row || st_->termCol != col) {
        MoveTo(row, col, &out_);
        st_->termRow = row, st_->termCol = col;
      }
      WriteCell(row, col, c);
    }
  }

 private:
  // Rewriting a few unchanged cells in the current pen is shorter than a move.
  void BridgeTo(int row, int col) {
    if (st_->termRow != row || st_->termCol < 1 || col <= st_->termCol || col - st_->termCol > kMaxBridge) return;
    for (int k = st_->termCol; k < col; ++k)
      if (st_->shown.Get(row, k).attr != st_->pen || st_->shown.Get(row, k).uc[0] != 0) return;
    for (int k = st_->termCol; k < col; ++k) WriteCell(row, k, st_->shown.Get(row, k));
  }

  void WriteCell(int row, int col, Cell c) {
    if (c.attr != st_->pen) {
      out_ += "\x1b[";
      out_ += AttributeSgr(c.attr, options_);
      out_ += 'm';
      st_->pen = c.attr;
    }
    int cells = 1;
    if (c.uc[0] == 0) {
      AppendGlyph(c.ch, &out_);
    } else if (c.uc[0] == kWideTail || (c.wide && want_.Get(row, col + 1).uc[0] != kWideTail) ||
               (c.wide && col == cols_)) {
      out_ += ' ';  // half of a wide character whose other half was overwritten
    } else {
      for (char32_t cp : c.uc)
        if (cp != 0) AppendUtf8(cp, &out_);
      if (c.wide) {
        st_->shown.Set(row, col + 1, want_.Get(row, col + 1));
        sentTailRow_ = row, sentTailCol_ = col + 1;
        cells = 2;
      }
    }
    st_->shown.Set(row, col, c);
    st_->termCol = col + cells;
    if (st_->termCol > cols_) st_->termRow = st_->termCol = 0;  // at the margin: unknown
  }

  const TextScreen& want_;
  const RenderOptions& options_;
  RenderState* st_;
  const int cols_;
  const bool full_;
  std::string& out_;
  bool cursorHidden_ = false;
  int sentTailRow_ = 0, sentTailCol_ = 0;  // the right half of the wide character sent last
  int backRow_ = 0, backCol_ = 0;          // the left half sent again last
};

// The text cursor after the cells: its shape, its place and whether it shows.
void SendCursor(const RenderFrame& frame, int rows, int cols, bool full, bool cursorHidden, RenderState* st,
                std::string* out) {
  const bool showCursor = CursorShown(frame, rows, cols);
  if (showCursor) {
    int style = CursorStyle(frame);
    if (style != st->cursorShape || full) {
      *out += "\x1b[";
      AppendNumber(style, out);
      *out += " q";
      st->cursorShape = style;
    }
    if (st->termRow != frame.cursorRow || st->termCol != frame.cursorCol) {
      MoveTo(frame.cursorRow, frame.cursorCol, out);
      st->termRow = frame.cursorRow, st->termCol = frame.cursorCol;
    }
    if (cursorHidden || !st->cursorVisible) *out += "\x1b[?25h";
  } else if (!cursorHidden && st->cursorVisible) {
    *out += "\x1b[?25l";
  }
  st->cursorVisible = showCursor;
  st->cursorRow = frame.cursorRow, st->cursorCol = frame.cursorCol;
}

}  // namespace

std::string RenderFrameDiff(const RenderFrame& frame, const RenderOptions& options,
                            RenderState* st, bool fullRedraw) {
  const TextScreen& want = ScreenToSend(frame, st);
  std::string out;
  // Only what the terminal has room for is sent: a cell past its edge would wrap or scroll.
  const int rows = frame.terminalRows > 0 ? std::min(want.Rows(), frame.terminalRows) : want.Rows();
  const int cols = frame.terminalCols > 0 ? std::min(want.Cols(), frame.terminalCols) : want.Cols();
  const bool full = fullRedraw || !st->valid || st->shown.Rows() != want.Rows() ||
                    st->shown.Cols() != want.Cols() || st->rows != rows || st->cols != cols;
  if (full) {
    st->shown.Resize(want.Rows(), want.Cols());
    st->rows = rows, st->cols = cols;
    out += "\x1b[0m\x1b[2J";
    st->pen = 0x07 | 0x100;  // reset, but no attribute of ours
    st->termRow = st->termCol = 0;
  }
  RowWriter writer(want, options, st, cols, full, &out);
  if (full) writer.HideCursor();
  for (int row = 1; row <= rows; ++row) writer.WriteRow(row);
  SendCursor(frame, rows, cols, full, writer.CursorHidden(), st, &out);
  st->valid = true;
  return out;
}

std::string RenderDiff(const TextScreen& wanted, const Console& state, bool pointerVisible,
                       int pointerRow, int pointerCol, RenderState* shown, bool fullRedraw) {
  return RenderFrameDiff(FrameOf(wanted, state, pointerVisible, pointerRow, pointerCol),
                         RenderOptions{}, shown, fullRedraw);
}

}  // namespace con
