// The text screen: one character (code page 437) and one attribute byte per cell,
// 1-based rows and columns as the main program counts them. 80x25 unless sized to
// the terminal, never smaller. Pure memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace con {

// The PC screen: the size every screen is laid out for, and the smallest one.
constexpr int kMinRows = 25;
constexpr int kMinCols = 80;

// The right half of a wide character (in Cell::uc[0]).
constexpr char32_t kWideTail = 0x110000;

// A cell of UTF-8 text holds a character outside code page 437: uc names it with up
// to two marks joined to it (uc[0] 0: the cell is `ch` in the display page), `ch`
// keeps the nearest page-437 byte for what reads the screen as bytes, and a wide
// character's head is followed by a cell holding kWideTail.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool wide = false;
  std::array<char32_t, 3> uc{};
  bool operator==(const Cell&) const = default;
};

// The Unicode part of a cell as words (kExtraWords of them), for saved rectangles.
constexpr size_t kExtraWords = 7;
void AppendCellExtra(const Cell& c, std::vector<uint16_t>* out);
void ReadCellExtra(const uint16_t* words, Cell* c);

class TextScreen {
 public:
  TextScreen() : cells(static_cast<size_t>(kMinRows * kMinCols)) {}
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // A new size (at least 80x25): what fits stays where it was, new cells are blank.
  void Resize(int rows, int cols);

  // Out-of-range cells read as a blank and ignore writes.
  Cell Get(int row, int col) const;
  void Set(int row, int col, Cell c);
  void SetChar(int row, int col, uint8_t ch);  // a page-437 character (uc cleared)
  void SetAttr(int row, int col, uint8_t attr);
  void Fill(Cell c);
  // The whole screen as lines of text (code page 437 shown as UTF-8), for test
  // failure output.
  std::string Dump() const;
  // One row's characters as raw bytes (Cols() of them).
  std::string RowText(int row) const;

  // A cell as the word the screen memory holds: attribute<<8 | character.
  uint16_t Word(int row, int col) const;
  void SetWord(int row, int col, uint16_t word);
  // The words of a rectangle, row by row (bounds included, clipped to the screen),
  // and back; the buffer layout is the one SaveRect/RestoreRect keep.
  std::vector<uint16_t> CopyRect(int top, int left, int bottom, int right) const;
  void PasteRect(int top, int left, int bottom, int right, const std::vector<uint16_t>& words);

  std::vector<Cell> cells;  // row after row, Cols() a row

 private:
  bool InScreen(int row, int col) const;
  size_t Index(int row, int col) const;
  int rows_ = kMinRows, cols_ = kMinCols;
};

// The screen as text framed with row numbers and a column ruler (failure output).
std::string ScreenReport(const TextScreen& screen);

// Code page 437 byte -> Unicode code point, and back (0 when not in the page).
// Byte 0 shows as a blank (U+0020), as on the PC screen.
char32_t Cp437ToUnicode(uint8_t ch);
int UnicodeToCp437(char32_t cp);

// Whole texts: code page 437 bytes -> UTF-8, and UTF-8 -> code page 437 (characters
// outside the page, and broken UTF-8, become '?').
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);
void AppendUtf8(char32_t cp, std::string* out);

}  // namespace con
