// Cells of UTF-8 text on the terminal: a wide character is sent once from its head,
// joined marks follow their base, and a half left by an overwrite goes blank.
#include <gtest/gtest.h>

#include "platform/con/terminal_console.h"

namespace {

con::RenderFrame Frame(const con::TextScreen& s) {
  con::RenderFrame f;
  f.screen = &s;
  return f;
}

void PutWide(con::TextScreen* s, int row, int col, char32_t cp) {
  con::Cell head{'?', 0x07, true, {cp, 0, 0}};
  s->Set(row, col, head);
  s->Set(row, col + 1, con::Cell{' ', 0x07, false, {con::kWideTail, 0, 0}});
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WideCellRender, WideCharactersAndMarks) {
  con::TextScreen s;
  PutWide(&s, 3, 10, U'中');
  s.Set(3, 12, con::Cell{'x', 0x07});
  s.Set(4, 1, con::Cell{'e', 0x07, false, {U'e', 0x301, 0}});
  con::RenderState state;
  const std::string full = con::RenderFrameDiff(Frame(s), con::RenderOptions{}, &state, true);
  EXPECT_EQ(Count(full, "\xE4\xB8\xAD"), 1u);
  EXPECT_NE(full.find("\xE4\xB8\xADx"), std::string::npos);  // the tail sends nothing
  EXPECT_NE(full.find("e\xCC\x81"), std::string::npos);

  // Unchanged: nothing is sent again.
  EXPECT_EQ(Count(con::RenderFrameDiff(Frame(s), con::RenderOptions{}, &state, false), "\xE4\xB8\xAD"), 0u);

  // A pop-up covers the right half: the left half is sent again as a blank.
  s.Set(3, 11, con::Cell{'#', 0x07});
  const std::string diff = con::RenderFrameDiff(Frame(s), con::RenderOptions{}, &state, false);
  EXPECT_NE(diff.find("\x1b[3;10H #"), std::string::npos) << diff;
  EXPECT_EQ(Count(diff, "\xE4\xB8\xAD"), 0u);

  // The wide character comes back whole.
  PutWide(&s, 3, 10, U'文');
  const std::string back = con::RenderFrameDiff(Frame(s), con::RenderOptions{}, &state, false);
  EXPECT_NE(back.find("\x1b[3;10H\xE6\x96\x87"), std::string::npos) << back;
}

}  // namespace
