// The 80x25 text screen: one character (code page 437) and one attribute byte per
// cell, 1-based rows and columns as the main program counts them. Pure memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace con {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  // Out-of-range cells read as a blank and ignore writes.
  Cell Get(int row, int col) const;
  void Set(int row, int col, Cell c);
  void SetChar(int row, int col, uint8_t ch);
  void SetAttr(int row, int col, uint8_t attr);
  void Fill(Cell c);
  // The whole screen as 25 lines of text (code page 437 shown as UTF-8), for test
  // failure output.
  std::string Dump() const;
  // One row's characters as raw bytes (80 of them).
  std::string RowText(int row) const;

  std::array<Cell, kRows * kCols> cells{};
};

// Code page 437 byte -> Unicode code point, and back (0 when not in the page).
char32_t Cp437ToUnicode(uint8_t ch);
int UnicodeToCp437(char32_t cp);

}  // namespace con
