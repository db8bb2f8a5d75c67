/*
 * Checks the screen assertions themselves: they must pass on a match, and on a mismatch give the
 * position, the text found and a picture of the screen.
 */
#include "support/screen_check.h"

#include <gtest/gtest.h>

TEST(ScreenCheck, PassesOnMatchAndReportsTheScreenOnMismatch) {
  con::TextScreen s;
  for (int i = 0; i < 4; ++i) s.Set(25, 27 + i, con::Cell{uint8_t("Menu"[i]), 0x70});
  s.SetChar(1, 1, 0xDA);
  EXPECT_TRUE(ScreenText(s, 25, 27, "Menu"));
  EXPECT_TRUE(ScreenUtf8(s, 1, 1, "┌"));
  EXPECT_TRUE(ScreenCells(s, 25, 27, "Menu", 0x70));
  EXPECT_TRUE(ScreenRow(s, 25, std::string(26, ' ') + "Menu"));

  // Only the last letter differs, yet the message names column 27, where the compared text starts.
  auto text = ScreenText(s, 25, 27, "Menx");
  ASSERT_FALSE(text);
  std::string m = text.message();
  EXPECT_NE(m.find("row 25, column 27"), std::string::npos) << m;
  EXPECT_NE(m.find("\"Menu\""), std::string::npos) << m;
  EXPECT_NE(m.find(" 1 |┌"), std::string::npos) << m;
  EXPECT_NE(m.find("25 |                          Menu"), std::string::npos) << m;

  // Column 26 lies just left of the menu and still has the default 0x07, so it is the first
  // mismatch.
  auto attr = ScreenAttr(s, 25, 26, 0x70, 3);
  ASSERT_FALSE(attr);
  EXPECT_NE(std::string(attr.message()).find("column 26 has 07"), std::string::npos) << attr.message();
}
