// Messages, the help text and its scrolling, the key coding, the prompt editor.
#include <gtest/gtest.h>

#include "iv/command_key.h"
#include "iv/viewer_help.h"
#include "iv/viewer_screen.h"
#include "platform/con/input_decoder.h"
#include "platform/snd/sound.h"
#include "support/screen_check.h"
#include "viewer_rig.h"

using ivtest::Rig;

// Codes are negative and the sign counts: -1 has a message of its own, while 1 falls to the
// undefined text. That text prints the number without its sign, so -5 and 5 read the same. Every
// message starts with a blank.
TEST(ViewerTexts, MessageTable) {
  const struct { int code; const char* text; } cases[] = {
      {-1, " Image Dimensions Out Of Range"}, {-3, " Disk Full"}, {-4, " File Not Found"},
      {-6, " Unreadable TIF Format"}, {-10, " Path Not Found"}, {-11, " Unreadable File Format"},
      {-13, " Insufficient Video Memory"}, {-14, " Insufficient Memory"},
      {-16, " Unreadable PCX Format"}, {-17, " Unreadable GIF Format"}, {-18, " Printer Not Ready"},
      {-21, " Expanded Memory Manager Not Found"}, {-22, " Expanded Memory Manager Error"},
      {-23, " Extended Memory Manager Not Found"}, {-24, " Extended Memory Manager Error"},
      {-25, " Unreadable TGA Format"}, {-40, " Memory Lock Error"},
      {-110, " Function Does Not Support 24-Bit Images"},
      {-111, " Insufficient Memory To Resize Image.  Saved With Original Dimensions."},
      {-5, " Undefined Error 5"}, {5, " Undefined Error 5"}, {1, " Undefined Error 1"},
      // Today's formats, beyond the table.
      {-26, " Unreadable PNG Format"}, {-27, " Unreadable JPEG Format"}, {-28, " Unreadable WebP Format"},
      {-29, " Unreadable BMP Format"}, {-30, " Undefined Error 30"},
  };
  for (const auto& c : cases) EXPECT_EQ(iv::ErrorText(c.code), c.text) << c.code;
}

// The script feeds Enter, then 'a', then ESC. Since ShowError returns 27 and ScriptDone holds, the
// first two keys were read and passed over, not left in the queue.
TEST(ViewerTexts, ErrorWaitsForEscAndBeeps) {
  for (int beep : {0, 1}) {
    Rig rig;
    rig.v.req.BeepSound = beep;
    // An attribute that can be recognised on screen: the check below wants it on all 80 columns of
    // row 25, so the row is coloured beyond the end of the message.
    rig.v.req.HiLiteColor = 0x4F;
    rig.console.Type("\r").PressKey({'a', 0x1E, 0}).PressKey({27, 1, 0});
    snd::StartRecording();
    EXPECT_EQ(iv::ShowError(rig.v, -14), 27);
    const auto tones = snd::RecordedTones();
    snd::StopRecording();
    EXPECT_TRUE(rig.console.ScriptDone());
    EXPECT_TRUE(ScreenRow(rig.console, 25, " Insufficient Memory"));
    EXPECT_TRUE(ScreenAttr(rig.console, 25, 1, 0x4F, 80));
    if (beep) {
      EXPECT_EQ(tones, (std::vector<snd::Tone>{{1044, 1}, {878, 1}, {1565, 1}}));
    } else {
      // With BeepSound at 0 not a single tone may be recorded; the wait for ESC is the same in
      // both rounds.
      EXPECT_TRUE(tones.empty());
    }
  }
}

TEST(ViewerTexts, HelpLines) {
  const auto& lines = iv::ViewerHelpLines();
  ASSERT_EQ(lines.size(), 150u);
  // Each line is padded with blanks to the full text width of 69, so a shorter one fails here even
  // when its words are right.
  for (const auto& l : lines) EXPECT_EQ(l.size(), 69u);
  const struct { int line; std::string start; } probes[] = {
      {1, " G E N E R A L"},
      {2, " " + std::string(67, '\xc4') + " "},
      {3, std::string(69, ' ')},
      {37, " END .................. Display the botton-right image corner."},
      {88, " RIGHT CURSOR"},
      {150, "                        uncompressed)."},
  };
  // Probe numbers count from 1, the vector from 0. Only the start of the line is compared, as long
  // as the probe's own text.
  for (const auto& p : probes) EXPECT_EQ(lines[p.line - 1].substr(0, p.start.size()), p.start) << p.line;
  // The whole last line, padding included: 24 blanks and 14 characters of text make 38, and 31
  // more blanks reach 69.
  EXPECT_EQ(lines[149], std::string("                        uncompressed).") + std::string(31, ' '));
}

TEST(ViewerTexts, HelpScrolling) {
  const struct { int first, key, after; } cases[] = {
      {1, 328, 1}, {5, 328, 4}, {134, 336, 135}, {135, 336, 135}, {20, 329, 4}, {10, 329, 1},
      {1, 337, 17}, {120, 337, 135}, {118, 337, 134}, {60, 327, 1}, {1, 335, 135},
      // The page of today's formats: PGDN on the last page, back by the keys that go up.
      {135, 337, 151}, {151, 337, 151}, {151, 336, 151}, {151, 329, 135}, {151, 328, 135},
      {151, 335, 135}, {151, 327, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(iv::ScrollHelp(c.first, c.key), c.after) << c.first << " " << c.key;

  Rig rig;
  rig.v.req.HelpBorder = 2;
  rig.console.PressKey(con::PadKey(con::Pad::kEnd, 0)).PressKey({27, 1, 0});
  iv::ShowViewerHelp(rig.v);
  EXPECT_TRUE(ScreenText(rig.console, 3, 32, " DeskROVER Help "));
  EXPECT_TRUE(ScreenText(rig.console, 20, 6, "                        uncompressed)."));
  EXPECT_TRUE(ScreenText(rig.console, 5, 6, " F2 ................... Save image as BIF (binary)."));
  EXPECT_TRUE(ScreenText(rig.console, 16, 6, " F7 ................... Save image as TIF (8-bit color,"));
  EXPECT_TRUE(ScreenRow(rig.console, 25, " Press ESC To Cancel"));

  // The page after the last: F9 and F10, reached from the last page and left again.
  Rig more;
  more.console.PressKey(con::PadKey(con::Pad::kEnd, 0)).PressKey(con::PadKey(con::Pad::kPgDn, 0));
  more.console.PressKey({27, 1, 0});
  iv::ShowViewerHelp(more.v);
  EXPECT_TRUE(ScreenText(more.console, 5, 6, " T O D A Y ' S   F O R M A T S"));
  EXPECT_TRUE(ScreenText(more.console, 8, 6, " F9 ................... Save image as PNG (8-bit palette or 24-bit"));
  EXPECT_TRUE(ScreenText(more.console, 11, 6, " F10 .................. Save image as JPEG."));
  // Sixteen lines fill exactly one page, which is why this page has no scrolling of its own.
  EXPECT_EQ(iv::ViewerExtraHelpLines().size(), 16u);
  for (const auto& l : iv::ViewerExtraHelpLines()) EXPECT_EQ(l.size(), 69u);
}

// The mouse in the help window: the frame rows scroll by one line, a drag scrolls a line
// for every row beyond three from its press, a click in the text does not scroll.
TEST(ViewerTexts, HelpWithTheMouse) {
  Rig rig;
  rig.v.mouseButtons = 3;
  rig.console.mousePresent = true;
  // The press is on row 10 and the drag runs to row 16. Rows 11 to 13 are within the three that do
  // nothing; 14, 15 and 16 scroll one line each, taking the first line from 1 to 4.
  rig.console.MouseDown(10, 30, con::kLeftButton);
  for (int row = 11; row <= 16; ++row) rig.console.MouseMove(row, 30);
  rig.console.MouseUp();
  rig.console.Click(12, 30).Click(22, 30).Click(22, 30).Click(3, 30);
  rig.console.PressKey({27, 1, 0});
  iv::ShowViewerHelp(rig.v);
  // Three drag steps, then two down and one up on the frame: line 5 first.
  EXPECT_TRUE(ScreenText(rig.console, 5, 6, std::string(69, ' ')));
  EXPECT_TRUE(ScreenText(rig.console, 6, 6, " CTRL+F1 .............. Display image information."));
}

TEST(ViewerTexts, CommandCodes) {
  using con::Key;
  const struct { Key key; int code; } cases[] = {
      {{'a', 0x1E, 0}, 97},
      {{0, 59, 0}, 315},
      {{0, 94, con::kCtrl}, -350},
      {{1, 0x1E, con::kCtrl}, -1},
      {{127, 14, con::kCtrl}, -127},
      {{0, 118, con::kCtrl}, -374},
      {{0, 132, con::kCtrl}, -388},
      {{0, 72, con::kLeftShift}, 3280},
      {{0, 75, con::kLeftShift}, 3310},
      {{0, 72, con::kRightShift}, 6560},
      {{0, 80, con::kRightShift | con::kLeftShift}, 6720},
      {{9, 15, con::kLeftShift}, 90},
      {{0, 30, con::kAlt}, -286},
      {{'Z', 0x2C, con::kLeftShift}, 90},
      // Ctrl+Shift and Alt+Shift with a cursor key stand for right Shift.
      {{0, 115, con::kCtrl | con::kLeftShift}, 6620},
      {{0, 141, con::kCtrl | con::kLeftShift}, 6560},
      {{0, 157, con::kAlt | con::kLeftShift}, 6660},
      {{0, 160, con::kAlt | con::kLeftShift}, 6720},
  };
  for (const auto& c : cases)
    EXPECT_EQ(iv::CommandCodeOf(c.key), c.code) << int(c.key.ascii) << "/" << int(c.key.scan);
}

// Enter, TAB, Shift+TAB and cursor down accept; ESC refuses and leaves the caller's string as it
// was, even after typing. The editor opens in insert mode and Ins switches to overwriting.
// Shift+Ins restores the starting text, and blanks at the end are dropped on accepting.
TEST(ViewerTexts, PromptEditor) {
  const struct {
    const char* what;
    std::string start;
    std::vector<con::Key> keys;
    bool accepted;
    std::string result;
  } cases[] = {
      {"the cursor starts after the text", "1", {{8, 14, 0}, {'2', 3, 0}, {13, 28, 0}}, true, "2"},
      {"typing appends", "15-240", {{'9', 0x0A, 0}, {13, 28, 0}}, true, "15-2409"},
      {"insert at start", "15-240", {con::PadKey(con::Pad::kHome, 0), {'9', 0x0A, 0}, {13, 28, 0}}, true, "915-240"},
      {"end and backspace", "abc", {con::PadKey(con::Pad::kEnd, 0), {8, 14, 0}, {13, 28, 0}}, true, "ab"},
      {"overwrite", "abc", {con::PadKey(con::Pad::kHome, 0), con::PadKey(con::Pad::kIns, 0), {'x', 0x2D, 0}, {9, 15, 0}}, true, "xbc"},
      {"delete", "abc", {con::PadKey(con::Pad::kHome, 0), con::PadKey(con::Pad::kDel, 0), con::PadKey(con::Pad::kDown, 0)}, true, "bc"},
      {"shift+del clears", "abc", {con::PadKey(con::Pad::kDel, con::kLeftShift), {'7', 8, 0}, {13, 28, 0}}, true, "7"},
      {"shift+ins brings back", "abc", {{8, 14, 0}, con::PadKey(con::Pad::kIns, con::kRightShift), {13, 28, 0}}, true, "abc"},
      {"trailing blanks go", "a", {con::PadKey(con::Pad::kEnd, 0), {' ', 57, 0}, {' ', 57, 0}, {13, 28, 0}}, true, "a"},
      {"esc", "abc", {{'x', 0x2D, 0}, {27, 1, 0}}, false, "abc"},
      {"shift+tab accepts", "ab", {{0, 15, con::kLeftShift}}, true, "ab"},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so keys that one case leaves unread cannot reach the next.
    Rig rig;
    for (const con::Key& k : c.keys) rig.console.PressKey(k);
    std::string text = c.start;
    EXPECT_EQ(iv::EditPromptField(rig.v, &text, 10, 25, 20, 0x4F), c.accepted) << c.what;
    EXPECT_EQ(text, c.result) << c.what;
  }
}

// What terminals send reaches the codes of the table: the right-Shift stand-ins the
// crop codes, Shift+TAB (back-tab) 90.
TEST(ViewerTexts, TerminalSequencesReachTheirCodes) {
  const struct { const char* bytes; int code; } cases[] = {
      {"\x1b[1;6D", 6620}, {"\x1b[1;6C", 6660}, {"\x1b[1;6A", 6560}, {"\x1b[1;6B", 6720},
      {"\x1b[1;4D", 6620}, {"\x1b[1;4A", 6560}, {"\x1b[1;2D", 3310}, {"\x1b[1;5D", -371},
      {"\x1b[Z", 90},
  };
  for (const auto& c : cases) {
    con::InputDecoder d;
    std::vector<con::InputEvent> ev;
    d.Feed(c.bytes, 0, &ev);
    // The later tick gives the decoder time to settle a sequence it may still be holding; after it
    // there must be exactly one event, not ESC followed by loose characters.
    d.Tick(1000, &ev);
    // The + 1 skips the ESC byte, so a failure message does not send a live control sequence to
    // the terminal that prints it.
    ASSERT_EQ(ev.size(), 1u) << c.bytes + 1;
    EXPECT_EQ(iv::CommandCodeOf(ev[0].key), c.code) << c.bytes + 1;
  }
}

TEST(ViewerTexts, PromptEditorMouse) {
  Rig rig;
  rig.v.mouseButtons = 3;
  // The pointer rests elsewhere while the field opens (the editor waits for the buttons
  // to come up), then clicks on the field.
  rig.console.MouseMove(25, 40).MouseDown(25, 23, con::kLeftButton).MouseUp().Type("X\r");
  std::string text = "abcdef";
  EXPECT_TRUE(iv::EditPromptField(rig.v, &text, 10, 25, 20, 0x4F));
  EXPECT_EQ(text, "abcXdef");

  // The field holds at most its width: typing into a full field in insert mode pushes
  // its last character out.
  Rig full;
  // The cursor stays on the last cell of the full field: 'x' goes in before 'e' and pushes it out,
  // giving "abcdx", then 'y' pushes out the 'x'.
  full.console.Type("xy\r");
  text = "abcde";
  EXPECT_TRUE(iv::EditPromptField(full.v, &text, 5, 25, 20, 0x4F));
  EXPECT_EQ(text, "abcdy");
  // A right click cancels.
  Rig right;
  right.v.mouseButtons = 3;
  right.console.MouseMove(25, 40).Click(25, 22, con::kRightButton);
  text = "abc";
  EXPECT_FALSE(iv::EditPromptField(right.v, &text, 10, 25, 20, 0x4F));
}
