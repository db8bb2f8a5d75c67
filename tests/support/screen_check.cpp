/*
 * Compares cells of a text screen with the expected text or attributes and turns a mismatch into a
 * gtest failure that carries a screen report. Text checks end in ScreenText: ScreenUtf8 converts
 * its text first, ScreenRow pads it, and ScreenCells goes on to ScreenAttr once the text matches.
 * Rows and columns count from 1, and one code page 437 byte stands for one cell.
 */
#include "support/screen_check.h"

#include <cstdio>

namespace {

std::string Quote(std::string_view cp437) {
  std::string q = "\"";
  q += con::Cp437ToUtf8(cp437);
  q += '"';
  return q;
}

// Breaks the line after every 20th column, so 80 columns give four lines of 20 values.
std::string AttrRow(const con::TextScreen& screen, int row) {
  std::string out = "attributes of row " + std::to_string(row) + ":\n";
  for (int col = 1; col <= screen.Cols(); ++col) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", screen.Get(row, col).attr);
    out += hex;
    out += col % 20 == 0 ? '\n' : ' ';
  }
  return out;
}

::testing::AssertionResult Fail(const con::TextScreen& screen, int row, int col,
                                const std::string& what) {
  return ::testing::AssertionFailure() << "at row " << row << ", column " << col << ": " << what
                                       << "\n" << con::ScreenReport(screen);
}

}  // namespace

std::string ScreenTextAt(const con::TextScreen& screen, int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(screen.Get(row, col + i).ch));
  return text;
}

::testing::AssertionResult ScreenText(const con::TextScreen& screen, int row, int col,
                                      std::string_view cp437) {
  std::string found = ScreenTextAt(screen, row, col, static_cast<int>(cp437.size()));
  if (found == cp437) return ::testing::AssertionSuccess();
  return Fail(screen, row, col, "expected " + Quote(cp437) + ", found " + Quote(found));
}

::testing::AssertionResult ScreenUtf8(const con::TextScreen& screen, int row, int col,
                                      std::string_view utf8) {
  // The length checked is that of the converted text: "┌──" is 9 bytes of UTF-8 but 3 cells.
  return ScreenText(screen, row, col, con::Utf8ToCp437(utf8));
}

::testing::AssertionResult ScreenAttr(const con::TextScreen& screen, int row, int col,
                                      uint8_t attr, int length) {
  // Stops at the first cell that differs; a length of 0 succeeds without looking at a cell.
  for (int i = 0; i < length; ++i) {
    uint8_t found = screen.Get(row, col + i).attr;
    if (found != attr) {
      char what[96];
      std::snprintf(what, sizeof what, "expected attribute %02X over %d cells, column %d has %02X",
                    attr, length, col + i, found);
      // The failure is placed at the start of the run, while the message names the differing
      // column: a run from column 1 may report column 5.
      return Fail(screen, row, col, what) << AttrRow(screen, row);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenCells(const con::TextScreen& screen, int row, int col,
                                       std::string_view cp437, uint8_t attr) {
  auto text = ScreenText(screen, row, col, cp437);
  if (!text) return text;
  return ScreenAttr(screen, row, col, attr, static_cast<int>(cp437.size()));
}

::testing::AssertionResult ScreenRow(const con::TextScreen& screen, int row, std::string_view cp437) {
  // Text longer than the row is cut to its width. "Menu" on 80 columns gains 76 blanks, and empty
  // text checks for a blank row.
  std::string padded(cp437.substr(0, static_cast<size_t>(screen.Cols())));
  padded.resize(static_cast<size_t>(screen.Cols()), ' ');
  return ScreenText(screen, row, 1, padded);
}
