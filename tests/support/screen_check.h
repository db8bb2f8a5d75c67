// Checks for screen tests: text and attributes at a row and column of the 80x25
// screen. A failing check reports what was expected and found and prints the whole
// screen with row numbers and a column ruler (and the attributes of the row for
// attribute checks).
//
//   EXPECT_TRUE(ScreenText(console, 25, 27, "Menu"));
//   EXPECT_TRUE(ScreenUtf8(console, 1, 1, "┌──"));        // box characters as UTF-8
//   EXPECT_TRUE(ScreenAttr(console, 25, 1, 0x70, 80));     // 80 cells of attribute 0x70
//   EXPECT_TRUE(ScreenCells(console, 25, 27, "M", 0x7E));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/con/console.h"
#include "platform/con/text_screen.h"

// Text as code page 437 bytes.
::testing::AssertionResult ScreenText(const con::TextScreen& screen, int row, int col,
                                      std::string_view cp437);
// Text given as UTF-8 (box and block characters typed as themselves).
::testing::AssertionResult ScreenUtf8(const con::TextScreen& screen, int row, int col,
                                      std::string_view utf8);
// `length` cells from (row, col) all carry `attr`.
::testing::AssertionResult ScreenAttr(const con::TextScreen& screen, int row, int col,
                                      uint8_t attr, int length = 1);
// Text (code page 437) and the attribute of each of its cells.
::testing::AssertionResult ScreenCells(const con::TextScreen& screen, int row, int col,
                                       std::string_view cp437, uint8_t attr);
// A whole row: the text padded with blanks to 80 columns.
::testing::AssertionResult ScreenRow(const con::TextScreen& screen, int row, std::string_view cp437);

inline ::testing::AssertionResult ScreenText(con::Console& c, int row, int col, std::string_view t) {
  return ScreenText(c.Screen(), row, col, t);
}
inline ::testing::AssertionResult ScreenUtf8(con::Console& c, int row, int col, std::string_view t) {
  return ScreenUtf8(c.Screen(), row, col, t);
}
inline ::testing::AssertionResult ScreenAttr(con::Console& c, int row, int col, uint8_t attr,
                                             int length = 1) {
  return ScreenAttr(c.Screen(), row, col, attr, length);
}
inline ::testing::AssertionResult ScreenCells(con::Console& c, int row, int col, std::string_view t,
                                              uint8_t attr) {
  return ScreenCells(c.Screen(), row, col, t, attr);
}
inline ::testing::AssertionResult ScreenRow(con::Console& c, int row, std::string_view t) {
  return ScreenRow(c.Screen(), row, t);
}

// The text of `length` cells as code page 437 bytes (for EXPECT_EQ and friends).
std::string ScreenTextAt(const con::TextScreen& screen, int row, int col, int length);
