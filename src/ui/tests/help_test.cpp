/*
 * Checks the help texts, the scroll arithmetic and the help window itself. The window tests queue
 * keys, clicks and checks on the scripted console first and then call ShowHelp, which works
 * through that queue until a key or click closes it. Checks that must see the open window run
 * inside the queue and store their result in flags, which are tested once ShowHelp has returned.
 */
#include "ui/help.h"

#include "support/screen_fixture.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {

using Help = ScreenTest;

// The layout is fixed by column, so a changed or added line has to keep the 70 characters and the
// text column, and the counts here have to follow.
TEST(HelpText, LinesAsListed) {
  const std::vector<std::string>& lines = ui::HelpLines();
  ASSERT_EQ(lines.size(), 123u);
  const std::string separator = ui::PadRight(" " + std::string(68, '\xC4'), 70);
  int entries = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    ASSERT_EQ(l.size(), 70u) << i + 1;
    // From here n counts from 1 like the lines of the help, while the index into the text counts
    // from 0: l[22] is column 23.
    const int n = static_cast<int>(i) + 1;
    if (n == 2 || n == 33 || n == 88) {
      EXPECT_EQ(l, separator);
      continue;
    }
    // An entry: blank, key name, blank, dots to column 23, blank, text from column 25.
    if (l.size() > 24 && l[22] == '.' && l[23] == ' ' && l[24] != ' ') {
      ++entries;
      // Finds the blank before the first dot; the run of dots that starts after it must end at
      // index 23, the blank in column 24. A gap within the dots would end the run early and fail.
      const size_t dots = l.find(" .");
      EXPECT_EQ(l.find_first_not_of('.', dots + 1), 23u) << n;
    } else if (l.find_first_not_of(' ') != std::string::npos && n != 1 && n != 32 && n != 87) {
      EXPECT_EQ(l.find_first_not_of(' '), 24u) << "continuation line " << n;
    }
  }
  EXPECT_EQ(entries, 45);
  EXPECT_EQ(lines[0], ui::PadRight(" M E N U", 70));
  EXPECT_EQ(lines[86], ui::PadRight(" N A V I G A T I N G", 70));
  EXPECT_EQ(lines[45], ui::PadRight("                        (CTRL+[LEFT MOUSE BUTTON] does the same", 70));
  EXPECT_EQ(lines[79], ui::PadRight(" CTRL+F4 .............. Create LZH self-extractubg archive.", 70));
  EXPECT_EQ(lines[122], ui::PadRight(" CTRL+RIGHT CURSOR .... Page view window to the right.", 70));
  EXPECT_EQ(lines[2], std::string(70, ' '));
}

// The added page follows the 123 lines: a title, a separator and one entry a key.
TEST(HelpText, TheAddedPageFollowsTheLines) {
  const std::vector<std::string>& all = ui::AllHelpLines();
  ASSERT_EQ(all.size(), 163u);
  for (size_t i = 0; i < 123; ++i) EXPECT_EQ(all[i], ui::HelpLines()[i]) << i;
  EXPECT_EQ(all[125], ui::PadRight(" F I L E   C O M M A N D S", 70));
  EXPECT_EQ(all[126], ui::PadRight(" " + std::string(68, '\xC4'), 70));
  EXPECT_EQ(all[140], ui::PadRight(" V I E W E R   S E A R C H E S   A N D   M O D E S", 70));
  EXPECT_EQ(all[141], all[126]);
  EXPECT_EQ(all[156], ui::PadRight(" A R C H I V E S", 70));
  EXPECT_EQ(all[157], all[126]);
  EXPECT_EQ(all[160], ui::PadRight("                        archive.", 70));
  for (const char* key : {" F7 ....", " F8 ....", " F9 ....", " DELETE ....", " LETTERS ....", " ALT+R ....",
                          " ALT+E ....", " ALT+V ....", " ALT+N ....", " ALT+G ....", " ALT+P ....", " ALT+X ....",
                          " ALT+F ....", " SHIFT+F6 ....", " CTRL+Y ...."}) {
    // rfind with position 0 matches only at the start of a line. A key must have exactly one entry
    // on the added page, so both a missing and a doubled one fail; the search starts at index 123
    // because the earlier lines may list the same key.
    int found = 0;
    for (size_t i = 123; i < all.size(); ++i) found += all[i].rfind(key, 0) == 0 && all[i][22] == '.' && all[i][24] != ' ';
    EXPECT_EQ(found, 1) << key;
  }
  for (const std::string& l : all) EXPECT_EQ(l.size(), 70u);
}

// The first value is the line at the top of the window, counted from 1. With 163 lines and 16 rows
// the last possible top line is 163 - 16 + 1 = 148, so a page down from 140 stops there and not at
// 156, and a page up from 10 stops at 1. Events that are not scroll keys return the line
// unchanged.
TEST(HelpScroll, Limits) {
  struct Case {
    int f, event, want;
  } cases[] = {
      {1, -72, 1},     {2, -72, 1},    {107, -80, 108}, {148, -80, 148}, {1, -81, 17},
      {140, -81, 148}, {92, -81, 108}, {91, -81, 107},  {10, -73, 1},    {17, -73, 1},
      {50, -73, 34},   {50, -71, 1},   {50, -79, 148},  {50, 'x', 50},   {50, 13, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::HelpScroll(c.f, c.event), c.want) << c.f << " " << c.event;
}

TEST_F(Help, WindowScrollsAndTheScreenComesBackExactly) {
  // Each row gets its own letter and its own attribute, so a row that comes back shifted, or with
  // the wrong colours, makes the final comparison fail.
  for (int r = 1; r <= 25; ++r) ui::PutText(std::string(80, static_cast<char>('A' + r % 26)), r, 1, r);
  ui::ScreenBuffer before;
  ui::SaveRect(1, 1, 25, 80, &before);

  std::vector<std::function<void()>> checks;
  bool ok1 = false, ok2 = false, ok3 = false, ok4 = false, ok5 = false;
  console.Call([&] {
    // The frame is (3,5)-(22,76) with the text in rows 5-20. The shadow shows as attribute 8 in
    // the 72 cells of row 23 from column 7 and in columns 77-78 beside the frame.
    ok1 = ScreenUtf8(console, 3, 5, "╔") && ScreenText(console, 3, 33, " DeskROVER Help ") &&
          ScreenAttr(console, 3, 33, 10, 16) && ScreenText(console, 4, 76, "\x1E") &&
          ScreenText(console, 21, 76, "\x1F") && ScreenUtf8(console, 22, 76, "╝") &&
          ScreenCells(console, 25, 1, ui::PadRight(" Press ESC To Cancel", 80), 27) &&
          ScreenCells(console, 5, 6, ui::HelpLines()[0], 7) && ScreenText(console, 20, 6, ui::HelpLines()[15]) &&
          ScreenText(console, 4, 6, std::string(70, ' ')) && ScreenAttr(console, 23, 7, 8, 72) &&
          ScreenAttr(console, 4, 77, 8, 2);
  });
  console.PressKey(Pad(con::Pad::kEnd)).PressKey(Pad(con::Pad::kDown));
  console.Call([&] { ok2 = ScreenText(console, 20, 6, ui::AllHelpLines()[162]) && ScreenText(console, 5, 6, ui::AllHelpLines()[147]); });
  // A left click in the text does nothing; one on the top edge scrolls up one line.
  console.Click(10, 30).Click(3, 40);
  console.Call([&] { ok3 = ScreenText(console, 5, 6, ui::AllHelpLines()[146]); });
  console.Click(22, 10, con::kMiddleButton).Click(21, 70);  // the bottom edge and last row
  // The top line was 147 before these clicks and cannot go beyond 148, so together they move the
  // text by one line.
  console.Call([&] { ok4 = ScreenText(console, 5, 6, ui::AllHelpLines()[147]); });
  console.PressKey(Pad(con::Pad::kHome));
  // Drag: press in the text, move more than 3 rows down; each pass scrolls one line.
  console.MouseDown(8, 30, con::kLeftButton).MouseMove(12, 30).MouseMove(12, 30).MouseUp();
  console.Call([&] { ok5 = ScreenText(console, 5, 6, ui::HelpLines()[2]); });
  // A letter and ENTER must leave the window open; the right click closes it. Had one of the keys
  // closed it, the click would be left over and ScriptDone would fail.
  console.Type("q\r").Click(15, 15, con::kRightButton);
  ui::ShowHelp(cfg);
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  EXPECT_TRUE(ok3);
  EXPECT_TRUE(ok4);
  EXPECT_TRUE(ok5);
  EXPECT_TRUE(console.ScriptDone());
  ui::ScreenBuffer after;
  ui::SaveRect(1, 1, 25, 80, &after);
  EXPECT_EQ(after, before);
}

TEST_F(Help, LargerScreenShowsMoreLinesAndFollowsAResize) {
  // The window takes its height from the screen: 40 rows give 31 text rows, 30 rows give 21, and
  // the usual 25 give 16.
  console.Screen().Resize(40, 120);
  bool big = false, resized = false, owed = false;
  console.Call([&] {
    // Centred (20 columns further right), 31 text rows, the bar on row 40.
    big = ScreenUtf8(console, 3, 25, "╔") && ScreenText(console, 3, 53, " DeskROVER Help ") &&
          ScreenText(console, 4, 96, "\x1E") && ScreenText(console, 36, 96, "\x1F") &&
          ScreenUtf8(console, 37, 96, "╝") && ScreenText(console, 35, 26, ui::HelpLines()[30]) &&
          ScreenCells(console, 40, 1, ui::PadRight(" Press ESC To Cancel", 120), 27);
  });
  // END shows the last line on the window's last text row.
  console.PressKey(Pad(con::Pad::kEnd));
  // With 31 text rows END makes 163 - 31 + 1 = 133 the top line, the line that the resize has to
  // keep.
  console.Call([&] { big = big && ScreenText(console, 35, 26, ui::AllHelpLines()[162]); });
  // The check waits for the key after the resize, so it sees the window drawn again.
  console.ResizeTo(30, 100).Type("x");
  // The window is laid out again with 21 text rows from the same first line.
  console.Call([&] {
    resized = ScreenUtf8(console, 3, 15, "╔") && ScreenText(console, 26, 86, "\x1F") &&
              ScreenText(console, 5, 16, ui::AllHelpLines()[132]) && ScreenText(console, 25, 16, ui::AllHelpLines()[152]) &&
              ScreenCells(console, 30, 1, ui::PadRight(" Press ESC To Cancel", 100), 27);
  });
  console.PressKey(Esc());
  ui::ShowHelp(cfg);
  EXPECT_TRUE(big);
  EXPECT_TRUE(resized);
  // The screen below learns of the resize at its next wait.
  console.Call([&] { owed = true; }).PressKey(Esc());
  // ShowHelp has already dealt with the resize for its own window, yet the first wait after it
  // must still report one, ahead of the queued ESC. Without that the caller would go on with a
  // layout made for the old size.
  int row = 0, col = 0;
  EXPECT_EQ(ui::WaitKeyOrClick(&row, &col, true), ui::kEventResize);
  EXPECT_EQ(ui::WaitKeyOrClick(&row, &col, true), 27);
  EXPECT_TRUE(owed);
}

TEST_F(Help, NoShadowWhenShadowIsZero) {
  cfg.Shadow = 0;
  bool clean = false;
  // Row 23 lies just below the frame, where the shadow would put attribute 8; the 7 shows that the
  // screen's own colour was left alone.
  console.Call([&] { clean = ScreenAttr(console, 23, 7, 7, 72); }).PressKey(Esc());
  ui::ShowHelp(cfg);
  EXPECT_TRUE(clean);
}

}  // namespace
