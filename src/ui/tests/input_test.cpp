#include "ui/input.h"

#include "support/screen_fixture.h"

namespace {

using Input = ScreenTest;

TEST(EventFromKey, CharacterCodeElseMinusScan) {
  struct Case {
    con::Key key;
    int want;
  } cases[] = {
      {con::KeyForChar('a'), 'a'}, {con::KeyForChar(27), 27}, {con::KeyForChar(13), 13},
      {con::KeyForChar(8), 8}, {con::CharKey('F', con::kCtrl), 6},
      {con::PadKey(con::Pad::kF1, 0), -59}, {con::PadKey(con::Pad::kF1, con::kCtrl), -94},
      {con::PadKey(con::Pad::kHome, con::kCtrl), -119}, {con::PadKey(con::Pad::kUp, 0), -72},
      {con::PadKey(con::Pad::kPgDn, 0), -81}, {con::PadKey(con::Pad::kRight, con::kCtrl), -116},
      {con::CharKey('\r', con::kCtrl), 10}, {{0xE9, 0, 0}, 0xE9},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::EventFromKey(c.key), c.want);
  EXPECT_EQ(ui::EventFromButtons(con::kLeftButton | con::kRightButton), 1000);
  EXPECT_EQ(ui::EventFromButtons(con::kRightButton | con::kMiddleButton), 1001);
  EXPECT_EQ(ui::EventFromButtons(con::kMiddleButton), 1002);
  EXPECT_EQ(ui::EventFromButtons(0), 0);
}

TEST(MouseInBox, OnlyMouseEventsInsideTheBoundsIncluded) {
  struct Case {
    int row, col, event, want;
  } cases[] = {
      {3, 5, 1000, 1000}, {4, 76, 1001, 1001}, {2, 5, 1000, 0}, {3, 4, 1000, 0},
      {4, 77, 1002, 0}, {3, 5, 999, 0}, {3, 5, 27, 0}, {3, 5, 1003, 1003},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MouseInBox(3, 5, 4, 76, c.row, c.col, c.event), c.want) << c.row << "," << c.col;
}

TEST_F(Input, WaitEventReportsKeysBreakAndButtons) {
  console.SetBreakHandling(true);
  int row = 0, col = 0;
  console.Type("x");
  EXPECT_EQ(ui::WaitEvent(&row, &col), 'x');
  console.Break();
  EXPECT_EQ(ui::WaitEvent(&row, &col), 3);
  console.MouseDown(7, 9, con::kMiddleButton);
  EXPECT_EQ(ui::WaitEvent(&row, &col), 1002);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 9);
  // Still held: WaitEvent does not wait for the release.
  EXPECT_EQ(ui::WaitEvent(&row, &col), 1002);
  // WaitKeyOrClick waits for the release first, then for the next press.
  console.MouseUp().Click(2, 3, con::kRightButton);
  row = col = 0;
  EXPECT_EQ(ui::WaitKeyOrClick(&row, &col), 1001);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  ui::WaitRelease();
  console.PressKey(Pad(con::Pad::kDown));
  row = col = 0;
  EXPECT_EQ(ui::WaitKeyOrClick(&row, &col), -80);
  EXPECT_EQ(row, 0);  // no cell for a key
  EXPECT_TRUE(console.ScriptDone());
}

// A character outside code page 437 is text for a field, never a command: the
// waits for a command go on to the next key.
TEST_F(Input, CharactersOutsideThePageAreNoEvent) {
  int row = 0, col = 0;
  console.TypeUtf8("\xe6\x97\xa5\xe2\x82\xac").Type("x");  // 日€x
  EXPECT_EQ(ui::WaitEvent(&row, &col), 'x');
  console.TypeUtf8("\xf0\x9f\x99\x82").PressKey(Pad(con::Pad::kDown));  // 🙂
  EXPECT_EQ(ui::WaitKeyOrClick(&row, &col), -80);
  EXPECT_TRUE(console.ScriptDone());
}

// A terminal can lose a release (the button let go outside the window): a key then
// ends the wait for it and stays for its reader, and the button reads as up until the
// mouse shows a change of its own.
TEST_F(Input, AKeyEndsTheWaitForAReleaseThatNeverCame) {
  int row = 0, col = 0;
  console.MouseDown(5, 5, con::kLeftButton).PressKey(Pad(con::Pad::kF2));
  EXPECT_EQ(ui::WaitEvent(&row, &col), ui::kEventLeft);
  ui::WaitRelease();
  con::Key key;
  ASSERT_TRUE(console.PollKey(&key));
  EXPECT_EQ(ui::EventFromKey(key), -60);
  EXPECT_EQ(ui::ReadMouse().buttons, 0);
  EXPECT_EQ(ui::ReadMouse().buttons, 0);
  console.MouseUp().MouseDown(6, 6, con::kLeftButton);
  EXPECT_EQ(ui::ReadMouse().buttons, 0);
  EXPECT_EQ(ui::ReadMouse().buttons, con::kLeftButton);  // a new press counts again
  console.MouseUp();
  ui::WaitRelease();
  EXPECT_TRUE(console.ScriptDone());
}

}  // namespace
