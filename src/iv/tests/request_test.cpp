// The transfer file from the viewer's side: the request read, the reply written on
// every way out.
#include <gtest/gtest.h>

#include "iv/request.h"
#include "iv/viewer.h"
#include "viewer_rig.h"

using ivtest::Rig;

TEST(Request, NumbersAndDirectoryParts) {
  // Leading blanks and a plus sign are accepted, and reading stops at the first character that is
  // not a digit, so "12 34" gives 12. Text without digits gives 0, which a caller cannot tell from
  // a written zero.
  const struct { const char* text; int value; } numbers[] = {
      {"  42", 42}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"12 34", 12}};
  for (const auto& c : numbers) EXPECT_EQ(iv::ReadNumber(c.text), c.value) << c.text;
  // The directory part runs up to and including the last backslash, or the drive's colon where
  // there is no backslash. A dot inside a directory name does not matter.
  const struct { const char* base; const char* dir; } dirs[] = {
      {"c:\\pics\\new", "c:\\pics\\"}, {"a:new", "a:"}, {"new", ""}, {"c:\\a.b\\x", "c:\\a.b\\"}};
  for (const auto& c : dirs) EXPECT_EQ(iv::DirectoryPart(c.base), c.dir) << c.base;
}

TEST(Request, LinesAndSlideShow) {
  Rig rig;
  iv::Request r;
  ASSERT_EQ(iv::ParseRequest(rig.Request("sun.gif", 2, {{29, "12"}, {31, "C:\\W\\"}}), &r), 0);
  EXPECT_EQ(r.typeCode, 2);
  EXPECT_EQ(r.fileName, "sun.gif");
  EXPECT_EQ(r.basePath, "C:\\sun");
  EXPECT_EQ(r.ImageCsrRes, 100);
  EXPECT_EQ(r.MouseFg, 112);
  EXPECT_EQ(r.MouseBg, -2);
  EXPECT_EQ(r.MouseLBSSHalf, 12);
  EXPECT_EQ(r.imageDir, "C:\\W\\");
  EXPECT_EQ(r.SlideShowPause, 10);

  // An entry with an eight-letter name fills its 14 characters.
  const std::vector<std::string> slides = {"2 a.gif", "3 abcdefgh.pcx"};
  // The same Request is filled again, so typeCode must drop from 2 to 0 and not keep its earlier
  // value.
  ASSERT_EQ(iv::ParseRequest(rig.Request("", 0, {}, slides), &r), 0);
  EXPECT_EQ(r.slideCount, 2);
  EXPECT_EQ(r.typeCode, 0);
  EXPECT_EQ(r.slides, slides);
  // A negative first line gives the number of slides: -300 is limited to 256, and the parse
  // succeeds although only two entries were passed.
  ASSERT_EQ(iv::ParseRequest(rig.Request("", 0, {{1, "-300"}}, slides), &r), 0);
  EXPECT_EQ(r.slideCount, 256);

  // Cuts off the last 0xFF byte and whatever follows it; a request without that end is refused.
  std::string cut = rig.Request("sun.gif", 2);
  cut.resize(cut.rfind('\xff'));
  EXPECT_EQ(iv::ParseRequest(cut, &r), -102);
  EXPECT_EQ(iv::ParseRequest(rig.Request("sun.gif", 2, {{35, "x"}}), &r), -102);
}

// Every end leaves the two-line reply; the directory part comes from the base path.
TEST(Request, ReplyOnEveryExit) {
  struct Case {
    const char* name;
    std::string keys;          // key script
    std::vector<std::pair<int, std::string>> changes;
    bool writeImage;
    int code;
  };
  const Case cases[] = {
      {"esc", "esc", {}, true, 0},
      {"ctrl+o", "ctrl+o", {}, true, 0},
      {"ctrl+q", "ctrl+q", {}, true, -117},
      {"missing image", "esc", {}, false, -4},
      {"unknown type", "esc", {{1, "10"}}, true, 1},
      {"damaged line 35", "", {{35, "-"}}, true, -102},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (c.writeImage) rig.WriteGif("sun.gif", Rig::Pattern(20, 20));
    const std::string path = rig.WriteRequest(rig.Request("sun.gif", 2, c.changes));
    // Keys are queued before Run, which returns only when the viewer has ended. The damaged
    // request gets none, as it ends by itself.
    if (c.keys == "esc") rig.console.PressKey({27, 1, 0});
    else if (c.keys == "ctrl+o") rig.console.PressCtrl('O');
    else if (c.keys == "ctrl+q") rig.console.PressCtrl('Q');
    EXPECT_EQ(rig.Run({path}), c.code) << c.name;
    const auto reply = rig.Reply();
    ASSERT_EQ(reply.size(), 2u) << c.name;
    EXPECT_EQ(reply[0], std::to_string(c.code)) << c.name;
    EXPECT_EQ(reply[1], c.code == -102 ? "" : "C:\\") << c.name;
    EXPECT_EQ(rig.display.Kind(), vga::ModeKind::kText) << c.name;
  }
}

TEST(Request, NoVgaAndWrongArguments) {
  {
    vga::Adapter none;
    none.vgaPresent = false;
    Rig rig(none);
    const std::string path = rig.WriteRequest(rig.Request("sun.gif", 2));
    EXPECT_EQ(rig.Run({path}), -101);
    EXPECT_EQ(rig.Reply(), (std::vector<std::string>{"-101", ""}));
  }
  {
    Rig rig;
    const std::string request = rig.Request("sun.gif", 2);
    const std::string path = rig.WriteRequest(request);
    EXPECT_EQ(rig.Run({path, "extra"}), -102);
    EXPECT_EQ(rig.drive.ReadHostFile("droveri.ini"), request);  // no file to answer in
    EXPECT_EQ(rig.Run({}), -102);
  }
  {
    Rig rig;
    EXPECT_EQ(rig.Run({"C:\\NONE.INI"}), -102);
  }
}

TEST(Request, PointerMasksFromTheTwoLines) {
  // High byte of each mask: foreground in the low four bits, background in the high four. -1 keeps
  // a colour (screen F, pointer 0), -2 flips its three low bits (7 and 7), and another value
  // replaces it (screen 0). Background 9 becomes 1, as only three bits are used. The low byte, FF
  // and 00, leaves the character alone.
  const struct { int fg, bg; uint16_t screen, pointer; } cases[] = {
      {-1, -1, 0xFFFF, 0x0000}, {-2, -2, 0x77FF, 0x7700}, {112, -2, 0x70FF, 0x7000 | (112 << 8)},
      {15, 1, 0x00FF, 0x1F00},  {-1, 9, 0x0FFF, 0x1000}, {3, -1, 0xF0FF, 0x0300},
  };
  for (const auto& c : cases) {
    uint16_t screen = 0, pointer = 0;
    iv::PointerMasks(c.fg, c.bg, &screen, &pointer);
    EXPECT_EQ(screen, c.screen) << c.fg << "," << c.bg;
    EXPECT_EQ(pointer, c.pointer) << c.fg << "," << c.bg;
  }
}
