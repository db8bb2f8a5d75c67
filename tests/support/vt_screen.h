// A small terminal emulator for tests and benchmarks: interprets what the renderer
// sends (cursor moves, SGR colours and blink, erase, cursor visibility and shape,
// UTF-8 text) into cells, so tests check what a terminal would show rather than
// the bytes. Unknown sequences are skipped, as a terminal would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VtCell {
  char32_t ch = U' ';
  int fg = -1, bg = -1;  // ANSI 0-15 (8-15 bright); -1 default
  bool bold = false, blink = false, reverse = false, underline = false, hidden = false;
  bool operator==(const VtCell&) const = default;
};

class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int cols = 80);
  void Feed(const std::string& bytes);
  const VtCell& At(int row, int col) const;  // 1-based
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int cursorRow = 1, cursorCol = 1;
  bool cursorVisible = true;
  int cursorStyle = 0;  // last DECSCUSR
  bool alternate = false;
  int unknownSequences = 0;

 private:
  void Csi(const std::string& params, char intermediate, char final);
  void Sgr(const std::vector<int>& p);
  void Put(char32_t ch);
  int rows_, cols_;
  std::vector<VtCell> cells_, saved_;
  VtCell pen_;
  bool autowrap_ = true, wrapPending_ = false;
  std::string pending_;
};
