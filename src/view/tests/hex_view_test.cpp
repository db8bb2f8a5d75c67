// The hex view: its rows, moves to any offset (a sparse file of 10 GiB too), Find of
// hex bytes forward and backward, capture, the way back to the text, and the
// setting that opens binaries in it; at 80x25 and on a larger screen.
#include "view/hex_view.h"

#include <unistd.h>

#include <fcntl.h>

#include "app/main_loop.h"
#include "view/tests/view_fixture.h"
#include "view/view_commands.h"

namespace {

const con::Key kAltX{0, 45, con::kAlt}, kAltN{0, 49, con::kAlt}, kClearField{0, 46, con::kAlt};

std::string Png() {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (int i = 0; i < 1000; ++i) b.push_back(static_cast<char>(i * 7));
  return b;
}

class HexView : public ViewTest {
 protected:
  void Command(con::Key key) {
    console.PressKey(key);
    ASSERT_TRUE(app::MainLoopPass(st));
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  void FindHex(const std::string& hex) {
    console.PressCtrl('F').PressKey(kClearField).Type(hex).PressKey(con::KeyForChar(13));
    ASSERT_TRUE(app::MainLoopPass(st));
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
  }
  bool Lit(int row, int col, int len) {
    for (int c = col; c < col + len; ++c)
      if (console.AttrAt(row, c) != st.cfg.HMBarColor) return false;
    return console.AttrAt(row, col + len) != st.cfg.HMBarColor;
  }
};

TEST_F(HexView, RowsOfSixteenBytesAndTheirCharacters) {
  Open("p.png", Png());
  Command(kAltX);
  ASSERT_TRUE(st.view.HexMode);
  const std::vector<std::string> rows = view::HexRows(st);
  EXPECT_EQ(rows[0], "00000000  89 50 4E 47 0D 0A 1A 0A  00 00 00 0D 49 48 44 52  \x89PNG........IHDR");
  EXPECT_TRUE(ScreenText(console, 2, 2, "00000000  89 50 4E 47"));
  EXPECT_TRUE(ScreenText(console, 3, 2, "00000010  00 07 0E 15"));
  // The last row holds what is left: 1016 bytes end with 8 in row 63.
  Command({0, 79, 0});  // END
  EXPECT_EQ(st.view.HexTop, (64 - 22) * 16);
  EXPECT_EQ(view::HexRows(st)[21], "000003F0  20 27 2E 35 3C 43 4A 51" + std::string(28, ' ') + "'.5<CJQ");
  EXPECT_TRUE(ScreenText(console, 25, 76, "100%"));
  Command({0, 73, 0});  // PGUP
  EXPECT_EQ(st.view.HexTop, (64 - 44) * 16);
  Command({0, 80, 0});  // DOWN
  EXPECT_EQ(st.view.HexTop, (64 - 43) * 16);
  Command({0, 71, 0});  // HOME
  EXPECT_EQ(st.view.HexTop, 0);
  EXPECT_TRUE(ScreenText(console, 25, 76, "34%"));  // 22 of 64 rows
}

TEST_F(HexView, FindsHexBytesForwardAndBackward) {
  std::string data = Png();
  data.replace(500, 4, "\xDE\xAD\xBE\xEF", 4);
  data.replace(900, 4, "\xDE\xAD\xBE\xEF", 4);
  Open("d.bin", data);
  Command(kAltX);
  FindHex("de ad BEEF");
  EXPECT_EQ(st.view.HexMatchAt, 500);
  EXPECT_EQ(st.view.HexTop, 496);
  EXPECT_TRUE(Lit(2, 2 + 10 + 4 * 3, 2));  // DE in row 1, byte 4
  EXPECT_TRUE(Lit(2, 2 + 10 + 7 * 3, 2));  // EF
  EXPECT_TRUE(Lit(2, 2 + 60 + 4, 4));  // its characters
  Command(con::KeyForChar(9));  // TAB
  EXPECT_EQ(st.view.HexMatchAt, 900);
  EXPECT_EQ(st.view.HexTop, (64 - 22) * 16);  // the last window
  Command(kAltN);
  EXPECT_EQ(st.view.HexMatchAt, 500);
  // Not found, and hex that is none: messages, the view stays.
  std::string shown;
  console.onScriptEnd = [&](con::VirtualConsole& c) {
    if (!shown.empty()) return false;
    shown = c.TextAt(25, 1, 40);
    c.PressKey(con::KeyForChar(27));
    return true;
  };
  console.PressKey(kAltN);
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(shown.substr(0, 16), " Match Not Found");
  EXPECT_EQ(st.view.HexTop, 496);
  shown.clear();
  console.PressCtrl('F').PressKey(kClearField).Type("4G").PressKey(con::KeyForChar(13));
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(shown.substr(0, 18), " Invalid Hex Bytes");
  console.onScriptEnd = nullptr;
}

TEST_F(HexView, CaptureWritesTheRowsAndTheTextComesBackAtTheirLine) {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
  Open("t.txt", text);
  Key(kPgDn);
  Command(kAltX);
  const int64_t top = text.find("line 23\r\n") / 16 * 16;
  EXPECT_EQ(st.view.HexTop, top);
  st.capture.CaptureFileName = "cap.txt";
  console.PressKey({13, 28, 0});
  view::CaptureOnOff(st);
  view::CaptureWindow(st);
  view::CaptureOnOff(st);
  const std::string cap = drive.ReadHostFile("cap.txt");
  EXPECT_NE(cap.find(view::HexRows(st)[0] + "\r\n" + view::HexRows(st)[1] + "\r\n"), std::string::npos);
  // Moved on in the hex view: the text shows the line that holds its first byte.
  for (int i = 0; i < 100; ++i) view::NavigateHex(st, kPgDn);
  const int64_t at = st.view.HexTop;
  Command(kAltX);
  ASSERT_FALSE(st.view.HexMode);
  int line = 1;
  for (int64_t i = 0; i < at; ++i) line += text[static_cast<size_t>(i)] == '\r';
  EXPECT_EQ(Window(), Expected(ReferenceLines(text, '\r'), line + 21));
}

TEST_F(HexView, BinariesOpenInItWhenTheSettingSaysSo) {
  st.cfg.BinaryView = "hex";
  Open("p.png", Png());
  EXPECT_TRUE(st.view.HexMode);
  view::CloseViewFile(st);
  Open("plain.txt", "just text\r\n");
  EXPECT_FALSE(st.view.HexMode);
  view::CloseViewFile(st);
  st.cfg.BinaryView = "";
  Open("p.png", Png());
  EXPECT_FALSE(st.view.HexMode);
}

// 10 GiB (sparse): the offsets take 9 digits, END reaches the last row at once.
TEST_F(HexView, AFileOfTenGibibytesOnALargerScreen) {
  console.Screen().Resize(40, 120);
  drive.WriteHostFile("huge.bin", "");
  const int64_t size = (int64_t{10} << 30) + 5;
  ASSERT_EQ(truncate(drive.Host("huge.bin").c_str(), size), 0);
  const int fd = open(drive.Host("huge.bin").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "TAIL!", 5, size - 5), 5);
  close(fd);
  st.view.HexWanted = true;
  st.file.FileName = "huge.bin";
  view::OpenViewFile(st);
  ASSERT_TRUE(st.view.HexMode);
  EXPECT_TRUE(st.view.HexUncounted);  // no line count of 10 GiB first
  Command({0, 79, 0});  // END
  EXPECT_EQ(view::ViewRows(), 37);
  const std::vector<std::string> rows = view::HexRows(st);
  EXPECT_EQ(rows[36], "280000000  54 41 49 4C 21" + std::string(11 * 3 + 1, ' ') + "  TAIL!");
  EXPECT_TRUE(ScreenText(console, 38, 2, "280000000  54 41 49 4C 21"));
  EXPECT_TRUE(ScreenText(console, 2, 2, "27FFFFDC0  00 00"));
  EXPECT_TRUE(ScreenText(console, 40, 116, "100%"));
  Command({0, 73, 0});  // PGUP: 37 rows of 16 bytes back
  EXPECT_EQ(st.view.HexTop, (int64_t{10} << 30) - 36 * 16 - 37 * 16);
}

}  // namespace

namespace {

// A resize while the hex view shows: its rows fill the new window, and the text comes
// back laid out for the new size.
TEST_F(HexView, AResizeLaysBothViewsOut) {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
  Open("t.txt", text);
  Command(kAltX);
  console.ResizeTo(40, 120);
  ASSERT_TRUE(app::MainLoopPass(st));
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(ScreenText(console, 38, 2, "00000240  "));  // row 37: 36 rows of 16 bytes on
  EXPECT_TRUE(ScreenText(console, 40, 1, " t.txt"));
  Command(kAltX);
  ASSERT_FALSE(st.view.HexMode);
  EXPECT_TRUE(ScreenText(console, 2, 2, "line 1 "));
  EXPECT_TRUE(ScreenText(console, 38, 2, "line 37 "));
  EXPECT_EQ(st.view.BottomLine, 37);
}

}  // namespace
