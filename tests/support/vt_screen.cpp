/*
 * Turns a terminal byte stream into a grid of cells. Feed splits the bytes into control
 * characters, escape sequences and UTF-8 text; Csi applies cursor moves, modes and erases and
 * passes colour codes to Sgr, which changes the pen; Put stores a character with that pen at the
 * cursor. The cursor counts from 1 and has to stay inside the grid, because Put and the line erase
 * index cells_ without a check. Input cut off in the middle of a sequence waits in pending_ for
 * the next Feed.
 */
#include "support/vt_screen.h"

#include <algorithm>

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols), cells_(rows * cols), saved_(rows * cols) {}

const VtCell& VtScreen::At(int row, int col) const {
  // Static, so the reference returned for a position outside the grid stays valid.
  static const VtCell kOutside;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return kOutside;
  return cells_[(row - 1) * cols_ + col - 1];
}

void VtScreen::Put(char32_t ch) {
  // Wrapping is delayed: a character in the last column leaves the cursor there, and only the next
  // one moves to a new row. A full bottom row therefore does not scroll by itself. With autowrap
  // off, further characters overwrite the last column.
  if (wrapPending_ && autowrap_) {
    wrapPending_ = false;
    cursorCol = 1;
    if (cursorRow < rows_) ++cursorRow;
    else {  // scroll up one line
      // Dropping the first cols_ cells moves each row up by one; resize then adds a default blank
      // row at the bottom.
      cells_.erase(cells_.begin(), cells_.begin() + cols_);
      cells_.resize(rows_ * cols_);
    }
  }
  VtCell c = pen_;
  c.ch = ch;
  cells_[(cursorRow - 1) * cols_ + cursorCol - 1] = c;
  if (cursorCol < cols_) ++cursorCol;
  else wrapPending_ = true;
}

void VtScreen::Sgr(const std::vector<int>& p) {
  if (p.empty()) {
    pen_ = VtCell{};
    return;
  }
  for (int v : p) {
    // An omitted parameter arrives as -1 and resets like 0, so ";1" means reset, then bold.
    if (v <= 0) pen_ = VtCell{};
    else if (v == 1) pen_.bold = true;
    else if (v == 4) pen_.underline = true;
    else if (v == 5) pen_.blink = true;
    else if (v == 7) pen_.reverse = true;
    else if (v == 8) pen_.hidden = true;
    else if (v == 22) pen_.bold = false;
    else if (v == 24) pen_.underline = false;
    else if (v == 25) pen_.blink = false;
    else if (v == 27) pen_.reverse = false;
    else if (v == 28) pen_.hidden = false;
    else if (v >= 30 && v <= 37) pen_.fg = v - 30;
    else if (v == 39) pen_.fg = -1;
    else if (v >= 40 && v <= 47) pen_.bg = v - 40;
    else if (v == 49) pen_.bg = -1;
    else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
    else ++unknownSequences;
  }
}

void VtScreen::Csi(const std::string& params, char intermediate, char final) {
  bool priv = !params.empty() && params[0] == '?';
  std::vector<int> p;
  int value = -1;
  // Runs one step past the end with a made-up ';' so that the last number is stored too: "5;10"
  // gives 5 and 10.
  for (size_t i = priv ? 1 : 0; i <= params.size(); ++i) {
    char c = i < params.size() ? params[i] : ';';
    if (c >= '0' && c <= '9') value = (value < 0 ? 0 : value) * 10 + (c - '0');
    else if (c == ';') p.push_back(value), value = -1;
  }
  if (params.empty()) p.clear();
  // Missing, omitted and zero parameters all take the fallback: a bare 'H' goes to row 1, column
  // 1, and a bare 'A' moves up one row.
  auto arg = [&](size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
  if (intermediate == ' ' && final == 'q') {
    cursorStyle = arg(0, 0);
    return;
  }
  if (intermediate) {
    ++unknownSequences;
    return;
  }
  if (priv) {
    for (int v : p) {
      bool on = final == 'h';
      if (v == 25) cursorVisible = on;
      else if (v == 7) autowrap_ = on;
      else if (v == 1049 && on != alternate) {
        // Swapped only when the mode really changes, so a repeated switch-on cannot bring the main
        // screen back. The main screen rests in saved_ meanwhile.
        std::swap(cells_, saved_);
        alternate = on;
        if (on) std::fill(cells_.begin(), cells_.end(), VtCell{});
      }
    }
    return;
  }
  // Cancels a delayed wrap, so moving left from a just filled column 80 lands on column 79 of the
  // same row.
  wrapPending_ = false;
  switch (final) {
    case 'H': case 'f':
      cursorRow = std::clamp(arg(0, 1), 1, rows_);
      cursorCol = std::clamp(arg(1, 1), 1, cols_);
      break;
    case 'A': cursorRow = std::max(1, cursorRow - arg(0, 1)); break;
    case 'B': cursorRow = std::min(rows_, cursorRow + arg(0, 1)); break;
    case 'C': cursorCol = std::min(cols_, cursorCol + arg(0, 1)); break;
    case 'D': cursorCol = std::max(1, cursorCol - arg(0, 1)); break;
    case 'J':
      if (arg(0, 0) == 2 || (!p.empty() && p[0] == 2)) {
        VtCell blank;
        // Erased cells take the pen's background but none of its other attributes.
        blank.bg = pen_.bg;
        std::fill(cells_.begin(), cells_.end(), blank);
      } else {
        ++unknownSequences;
      }
      break;
    case 'K': {
      VtCell blank;
      blank.bg = pen_.bg;
      for (int c = cursorCol; c <= cols_; ++c) cells_[(cursorRow - 1) * cols_ + c - 1] = blank;
      break;
    }
    case 'm': Sgr(p); break;
    default: ++unknownSequences; break;
  }
}

void VtScreen::Feed(const std::string& bytes) {
  std::string data = pending_ + bytes;
  pending_.clear();
  size_t i = 0;
  while (i < data.size()) {
    uint8_t b = static_cast<uint8_t>(data[i]);
    if (b == 0x1B) {
      // Leaving the loop here keeps i at the ESC, so the unfinished sequence is saved whole:
      // "ESC[3" followed by "1m" in the next call is read as "ESC[31m".
      if (i + 1 >= data.size()) break;
      if (data[i + 1] != '[') {  // two-byte escapes (ESC 7, ESC 8, ESC =, ...)
        ++unknownSequences;
        i += 2;
        continue;
      }
      size_t j = i + 2;
      std::string params;
      char intermediate = 0;
      while (j < data.size() && data[j] >= 0x30 && data[j] <= 0x3F) params += data[j++];
      while (j < data.size() && data[j] >= 0x20 && data[j] <= 0x2F) intermediate = data[j++];
      if (j >= data.size()) break;
      Csi(params, intermediate, data[j]);
      i = j + 1;
      continue;
    }
    if (b == '\r') { cursorCol = 1, wrapPending_ = false; ++i; continue; }
    // Moves down without returning to column 1, and does not scroll on the last row.
    if (b == '\n') { if (cursorRow < rows_) ++cursorRow; wrapPending_ = false; ++i; continue; }
    if (b == '\b') { if (cursorCol > 1) --cursorCol; wrapPending_ = false; ++i; continue; }
    if (b == 0x07) { ++i; continue; }
    if (b < 0x20) { ++unknownSequences; ++i; continue; }
    // The lead byte gives the length and its low bits start the code point; each further byte adds
    // six bits. E2 94 8C becomes 2, 14, 0C (hex) and so U+250C.
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (i + n > data.size()) break;
    char32_t cp = n == 1 ? b : b & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<uint8_t>(data[i + k]) & 0x3F);
    Put(cp);
    i += n;
  }
  pending_ = data.substr(i);
}
