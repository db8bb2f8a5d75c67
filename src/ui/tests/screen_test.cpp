/*
 * Checks the drawing primitives by writing to the fixture's console and reading back characters
 * and attributes. Coordinates are 1-based and rows come before columns, with rectangles given as
 * top, left, bottom, right. The steps within a test build on each other, since later checks rely
 * on the cells and colors earlier calls left.
 */
#include "ui/screen.h"

#include "support/screen_fixture.h"

namespace {

using ScreenPrimitives = ScreenTest;

TEST_F(ScreenPrimitives, TextAndRectanglesKeepAttributesWith255) {
  ui::PutText("abc", 3, 78, 0x1E);  // clipped at the edge, never wraps
  EXPECT_TRUE(ScreenCells(console, 3, 78, "abc", 0x1E));
  EXPECT_TRUE(ScreenText(console, 4, 1, " "));
  ui::PutText("XY", 3, 78, ui::kKeepAttr);
  EXPECT_TRUE(ScreenCells(console, 3, 78, "XY", 0x1E));
  // An empty text changes nothing, so its attribute 0x70 must not reach the cell.
  ui::PutText("", 3, 78, 0x70);
  EXPECT_TRUE(ScreenAttr(console, 3, 78, 0x1E));
  ui::ClearRect(2, 2, 3, 79, 0x17);
  EXPECT_TRUE(ScreenCells(console, 3, 78, "  ", 0x17));
  ui::PutText("keep", 5, 10, 0x07);
  // PaintRect changes colors and leaves characters, while ClearRect writes blanks; with kKeepAttr
  // the first has no effect and the second blanks in the old color 0x4F.
  ui::PaintRect(5, 10, 5, 13, 0x4F);
  EXPECT_TRUE(ScreenCells(console, 5, 10, "keep", 0x4F));
  ui::PaintRect(5, 10, 5, 13, ui::kKeepAttr);
  EXPECT_TRUE(ScreenAttr(console, 5, 10, 0x4F, 4));
  ui::ClearRect(5, 10, 5, 13, ui::kKeepAttr);
  EXPECT_TRUE(ScreenCells(console, 5, 10, "    ", 0x4F));
}

TEST_F(ScreenPrimitives, BoxStylesAndOneCharacterFrames) {
  struct Case {
    int style;
    const char* utf8;  // top-left, horizontal, top-right / vertical / bottom row
    const char* left;
    const char* bottom;
  } cases[] = {
      {1, "┌─┐", "│", "└─┘"}, {2, "╔═╗", "║", "╚═╝"}, {3, "╒═╕", "│", "╘═╛"},
      {4, "╓─╖", "║", "╙─╜"}, {219, "███", "█", "███"},
  };
  for (const Case& c : cases) {
    ui::ClearRect(1, 1, 25, 80, 7);
    ui::PutText("in", 3, 3, 0x12);
    // Rows and columns 2 to 4 leave one inner cell at 3,3, which keeps the "i" in 0x12, while the
    // "n" beside it is overwritten by the right side.
    ui::DrawBox(2, 2, 4, 4, c.style, 0x0E);
    EXPECT_TRUE(ScreenUtf8(console, 2, 2, c.utf8)) << c.style;
    EXPECT_TRUE(ScreenUtf8(console, 3, 2, c.left)) << c.style;
    EXPECT_TRUE(ScreenUtf8(console, 3, 4, c.left)) << c.style;
    EXPECT_TRUE(ScreenUtf8(console, 4, 2, c.bottom)) << c.style;
    EXPECT_TRUE(ScreenAttr(console, 2, 2, 0x0E, 3));
    EXPECT_TRUE(ScreenCells(console, 3, 3, "i", 0x12)) << "inside untouched";
  }
  // Style 0 draws with character 0, replacing the blocks the last case left there.
  ui::DrawBox(2, 2, 4, 4, 0, 0x0E);
  EXPECT_EQ(console.Screen().Get(2, 2).ch, 0);
  EXPECT_EQ(console.Screen().Get(4, 3).ch, 0);
}

TEST_F(ScreenPrimitives, SaveRestoreShowRowsPadRight) {
  ui::PutText("hello", 10, 10, 0x1F);
  ui::ScreenBuffer saved;
  ui::SaveRect(10, 10, 11, 14, &saved);
  // Two rows of five columns make ten cells, each with the attribute in the high byte and the
  // character in the low one.
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved[0], 0x1F00 | 'h');
  ui::ClearRect(1, 1, 25, 80, 0x07);
  ui::RestoreRect(10, 10, 11, 14, saved);
  EXPECT_TRUE(ScreenCells(console, 10, 10, "hello", 0x1F));

  const std::string lines[] = {"abcdef", "xy", ""};
  console.SetCursor(2, 2);
  // The rows go out from the cursor's position, starting at character 2 and filling 4 columns:
  // "abcdef" shows as "bcde", and "xy" as "y" with three blanks that wipe old text.
  ui::ShowRows(lines, 3, 2, 4, 0x07);
  EXPECT_TRUE(ScreenText(console, 2, 2, "bcde"));
  EXPECT_TRUE(ScreenText(console, 3, 2, "y   "));
  EXPECT_TRUE(ScreenText(console, 4, 2, "    "));
  EXPECT_EQ(console.CursorRow(), 2);

  for (auto [text, width, want] : {std::tuple{"abc", 5, "abc  "}, {"abcdef", 3, "abc"}, {"", 2, "  "},
                                   {"x", 0, ""}})
    EXPECT_EQ(ui::PadRight(text, width), want);
}

TEST_F(ScreenPrimitives, PopupWindowShadowOnlyWhenShadowIsNotZero) {
  for (int shadow : {0, 1, 2, -1}) {
    ui::ClearRect(1, 1, 25, 80, 0x1F);
    // Height 2 and width 10 are the inside, so the frame covers rows 3 to 6 and columns 5 to 16,
    // and the shadow falls on row 7 and columns 17 and 18.
    ui::DrawPopupWindow(3, 5, 2, 10, 2, 0x0A, 0x07, shadow, " T ");
    EXPECT_TRUE(ScreenUtf8(console, 3, 5, "╔══ T ═"));
    EXPECT_TRUE(ScreenAttr(console, 3, 8, 0x0A, 3));
    EXPECT_TRUE(ScreenCells(console, 4, 6, std::string(10, ' '), 0x07));
    // The strip under the window (row T+H+2) and the two columns right of it.
    const uint8_t want = shadow != 0 ? 8 : 0x1F;
    EXPECT_TRUE(ScreenAttr(console, 7, 7, want, 10)) << shadow;
    EXPECT_TRUE(ScreenAttr(console, 4, 17, want, 2)) << shadow;
    EXPECT_TRUE(ScreenAttr(console, 7, 6, 0x1F)) << "shadow starts two columns in";
  }
}

}  // namespace
