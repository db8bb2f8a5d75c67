/*
 * Checks code page lookups in both directions, and that the renderer's output follows whichever
 * page is loaded; the loaded page is global state shared by the tests.
 */
#include "platform/con/display_code_page.h"

#include <gtest/gtest.h>

#include "platform/con/terminal_console.h"

namespace {

TEST(DisplayCodePage, PagesKeepLineDrawingAndAddTheirLetters) {
  struct Case {
    int page;
    uint8_t byte;
    char32_t shown;
  } cases[] = {
      {437, 0x80, U'Ç'}, {866, 0x80, U'А'}, {866, 0xEF, U'я'}, {852, 0x9D, U'Ł'},
      {437, 0xC4, U'─'}, {866, 0xC4, U'─'}, {852, 0xC4, U'─'}, {866, 0xBA, U'║'},
      {866, 0x01, U'☺'}, {852, 'A', U'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(con::DisplayGlyph(c.page, c.byte), c.shown) << c.page << " " << int(c.byte);
    // Bytes below 0x20 have a glyph but no way back: 0x01 draws as ☺, yet looking up ☺ gives -1.
    EXPECT_EQ(con::UnicodeToDisplay(c.page, c.shown), c.byte < 0x20 ? -1 : c.byte) << c.page;
  }
  EXPECT_EQ(con::UnicodeToDisplay(437, U'Ж'), -1);
  EXPECT_FALSE(con::SetDisplayCodePage(1251));
  EXPECT_EQ(con::DisplayCodePage(), 437);
}

TEST(DisplayCodePage, TheTerminalShowsTheLoadedPage) {
  con::TextScreen screen;
  screen.SetChar(1, 1, 0x80);
  con::RenderFrame frame;
  frame.screen = &screen;
  // 437 comes last so that the page the other test expects is loaded again when this one ends.
  for (int page : {866, 437}) {
    ASSERT_TRUE(con::SetDisplayCodePage(page));
    con::RenderState state;
    const std::string out = con::RenderFrameDiff(frame, con::RenderOptions{}, &state, true);
    EXPECT_NE(out.find(page == 866 ? "А" : "Ç"), std::string::npos) << page;
  }
}

}  // namespace
