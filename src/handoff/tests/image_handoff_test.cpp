// The main program's side of the image viewer: the request, the reply, the slide-show
// file, and real runs of droveri.exe through the command interpreter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "dirlist/dir_entries.h"
#include "dirlist/list_hooks.h"
#include "handoff/image_handoff.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"
#include "support/screen_fixture.h"

namespace {

class ImageHandoff : public ScreenTest {
 protected:
  // The records the hand-off works on.
  struct State {
    cfg::Settings cfg;
    cfg::ChosenFile file;
    arch::ArchiveState archive;
    handoff::ImageState image;
    operator handoff::Context() { return {cfg, file, archive, image}; }
  };

  ImageHandoff() : bin(DROVER_BIN_DIR), map("C=" + drive.Root() + ",D=" + bin) {
    st.cfg = cfg;
    dos::SetDriveMap(map, drive.Root());
    setenv("DROVER_DRIVES", map.c_str(), 1);
    setenv("COMSPEC", (bin + "/command.com").c_str(), 1);
    setenv("DROVER_DISPLAY", "headless", 1);
    drive.MakeHostDir(")$(");
    drive.MakeHostDir(")$(/)$(");
    drive.MakeHostDir("pics");
    st.cfg.ProgramDir = "D:\\";
    st.cfg.WorkDir1 = "C:\\)$(\\";
    st.cfg.WorkDir2 = "C:\\)$(\\)$(\\";
    st.cfg.WorkDir = "C:\\PICS\\";
    handoff::SetImageQuitAction([this] { ++quits; });
  }
  ~ImageHandoff() override {
    handoff::SetImageQuitAction([] {});
    for (const char* v : {"DROVER_DRIVES", "COMSPEC", "DROVER_DISPLAY", "DROVER_KEYS"}) unsetenv(v);
  }
  bool ViewerBuilt() const {
    return access((bin + "/command.com").c_str(), X_OK) == 0 &&
           access((bin + "/droveri.exe").c_str(), X_OK) == 0;
  }
  // A 12x12 GIF of two colours (red left half, blue right half).
  void WriteGif(const std::string& name) {
    std::string gif = "GIF87a";
    gif += std::string("\x0c\x00\x0c\x00\x80\x00\x00", 7);
    gif += std::string("\xff\x00\x00\x00\x00\xff", 6);
    gif += std::string("\x2c\x00\x00\x00\x00\x0c\x00\x0c\x00\x00", 10);
    // LZW, code size 2: clear, then 144 literal codes of 3 bits, end.
    std::vector<int> codes = {4};
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) codes.push_back(x < 6 ? 0 : 1), codes.push_back(4);
    codes.push_back(5);
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
      acc |= static_cast<uint32_t>(c) << bits;
      bits += 3;
      while (bits >= 8) data += static_cast<char>(acc & 255), acc >>= 8, bits -= 8;
    }
    if (bits) data += static_cast<char>(acc & 255);
    gif += '\x02';
    for (size_t i = 0; i < data.size(); i += 255) {
      const std::string part = data.substr(i, 255);
      gif += static_cast<char>(part.size());
      gif += part;
    }
    gif += std::string("\x00;", 2);
    drive.WriteHostFile(name, gif);
  }
  std::string bin, map;
  int quits = 0;
  State st;
};

}  // namespace

TEST_F(ImageHandoff, TypeCodes) {
  const struct { const char* name; int code; } cases[] = {
      {"a.bif", 1}, {"a.gif", 2}, {"a.pcx", 3}, {"a.tga", 4}, {"a.tif", 5},
      {"photo.GIF", 0}, {"a.b.gif", 0}, {"readme", 0}, {"a.tiff", 0}, {"a.txt", 0},
      // Today's formats, beyond the five.
      {"a.png", 6}, {"a.jpg", 7}, {"a.jpeg", 7}, {"a.jpe", 7}, {"a.webp", 8}, {"a.bmp", 9},
      {"a.PNG", 0}, {"a.jp", 0}, {"a.web", 0}, {"a.bmpx", 0}};
  for (const auto& c : cases) EXPECT_EQ(handoff::ImageTypeCode(c.name), c.code) << c.name;
}

// The list shows long or upper-case host names by their aliases: today's formats are
// still known, by the host name's extension; the five old ones keep the exact rule.
TEST_F(ImageHandoff, TypeCodesOfAliases) {
  const struct { const char* host; int code; } cases[] = {
      {"Summer Holiday.webp", 8}, {"IMG_0001.JPG", 7}, {"scan.jpeg", 7}, {"Shot.PNG", 6},
      {"OLD.BMP", 9}, {"Old Picture.GIF", 2} /* its alias ends in "gif" */, {"notes.text", 0}};
  for (const auto& c : cases) {
    drive.WriteHostFile(c.host, "x");
    std::string dos;
    ASSERT_TRUE(dos::FromHostPath(drive.Root() + "/" + c.host, &dos)) << c.host;
    const std::string name = dos.substr(dos.rfind('\\') + 1);
    EXPECT_EQ(handoff::ImageTypeCodeOfEntry(dos::LowerAscii(name)), c.code) << c.host << " as " << name;
  }
}

TEST_F(ImageHandoff, RequestLines) {
  drive.WriteHostFile("sun.gif", std::string(321, 'x'));
  st.cfg.ImageLPT = 2, st.cfg.ImagePrtMode = 1, st.cfg.MouseLBSS = 9;
  st.cfg.MousePointerFg = 112, st.cfg.MousePointerBg = -2, st.cfg.BeepSound = 1;
  std::vector<std::string> l = handoff::ImageRequestLines(st, 2, "sun.gif");
  ASSERT_EQ(l.size(), 35u);
  EXPECT_EQ(l[0], "2");
  EXPECT_EQ(l[1], "sun.gif");
  EXPECT_EQ(l[2], "C:\\PICS\\sun");
  EXPECT_EQ(l[6], "1");
  EXPECT_EQ(l[11], "0");
  EXPECT_EQ(l[25], "112");
  EXPECT_EQ(l[26], "-2");
  EXPECT_EQ(l[28], "4");
  EXPECT_EQ(l[29], "321");
  EXPECT_EQ(l[30], "");
  EXPECT_EQ(l[33], "1");
  EXPECT_EQ(l[34], "\xff");
  // An archive member in the first work directory: measured there, prefixed with it.
  st.archive.ArchiveLevel = 1;
  drive.WriteHostFile(")$(/m.gif", "12345");
  l = handoff::ImageRequestLines(st, 2, "m.gif");
  EXPECT_EQ(l[29], "5");
  EXPECT_EQ(l[30], "C:\\)$(\\");
  st.archive.ArchiveLevel = 0;
  l = handoff::ImageRequestLines(st, -3, "none.gif");
  EXPECT_EQ(l[0], "-3");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[29], "-1");
}

TEST_F(ImageHandoff, Replies) {
  const struct { std::string text; bool reply; int code; const char* dir; } cases[] = {
      {"0\r\nC:\\PICS\\\r\n", true, 0, "C:\\PICS\\"},
      {"-117\r\n\r\n", true, -117, ""},
      {"-17\r\na:\r\n", true, -17, "a:"},
      {"2\r\nsun.gif\r\nC:\\sun\r\n0\r\n", false, 0, ""},
      {"", false, 0, ""},
      {"x1\r\n\r\n", false, 0, ""},
  };
  for (const auto& c : cases) {
    int code = 99;
    std::string dir = "?";
    EXPECT_EQ(handoff::ParseImageReply(c.text, &code, &dir), c.reply) << c.text;
    if (!c.reply) continue;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(dir, c.dir);
  }
}

TEST_F(ImageHandoff, NotAnImageAndViewerMissing) {
  st.file.FileName = "readme.txt";
  handoff::ViewImageFile(st);
  EXPECT_EQ(st.image.ImageResult, 0);
  st.file.FileName = "sun.gif";
  st.cfg.ProgramDir = "C:\\PICS\\";
  console.PressKey({27, 1, 0});
  handoff::ViewImageFile(st);
  EXPECT_EQ(st.image.ImageResult, 27);
  EXPECT_TRUE(ScreenRow(console, 25, " DROVERI.EXE Not Found"));
}

TEST_F(ImageHandoff, RunsTheViewerAndTakesItsReply) {
  if (!ViewerBuilt()) GTEST_SKIP() << "droveri.exe or command.com not built";
  WriteGif("sun.gif");
  st.file.FileName = "sun.gif";
  // Save as PCX into C:\NEW\, then leave with ESC.
  drive.MakeHostDir("new");
  setenv("DROVER_KEYS", "f4 enter shift+del 'C:\\NEW\\SUN.PCX' enter esc", 1);
  handoff::ViewImageFile(st);
  EXPECT_EQ(st.image.ImageResult, 1);
  EXPECT_EQ(st.cfg.WorkDir, "C:\\NEW\\");
  EXPECT_TRUE(drive.HostExists("new/sun.pcx"));
  // The screen the viewer was started from: the frame and the progress text.
  EXPECT_TRUE(ScreenRow(console, 25, " Loading Image File...."));
  EXPECT_TRUE(ScreenAttr(console, 25, 1, static_cast<uint8_t>(st.cfg.HMBarColor), 80));
  EXPECT_TRUE(ScreenUtf8(console, 24, 1, "\u2514"));
  EXPECT_EQ(quits, 0);
  // The next request starts from the new directory.
  EXPECT_EQ(handoff::ImageRequestLines(st, 2, "sun.gif")[2], "C:\\NEW\\sun");

  setenv("DROVER_KEYS", "ctrl+q", 1);
  handoff::ViewImageFile(st);
  EXPECT_EQ(quits, 1);

  // A damaged image: the viewer shows its message and comes back; nothing to show here.
  drive.WriteHostFile("bad.gif", "GIF87a");
  st.file.FileName = "bad.gif";
  setenv("DROVER_KEYS", "esc", 1);
  handoff::ViewImageFile(st);
  EXPECT_EQ(st.image.ImageResult, 1);
  EXPECT_EQ(st.cfg.WorkDir, "C:\\NEW\\");
}

TEST_F(ImageHandoff, NoReplyLeavesWorkDirAlone) {
  if (!ViewerBuilt()) GTEST_SKIP() << "droveri.exe or command.com not built";
  WriteGif("sun.gif");
  // A transfer path so long that the command line overflows: the viewer never runs.
  // Only an interpreter outside the program directory keeps the DOS line limit, so
  // COMSPEC names one reached through a link in another folder.
  drive.MakeHostDir("shell");
  const std::string shell = drive.Root() + "/shell/command.com";
  ASSERT_EQ(symlink((bin + "/command.com").c_str(), shell.c_str()), 0);
  setenv("COMSPEC", shell.c_str(), 1);
  std::string deep = "C:\\";
  std::string host;
  for (int i = 0; i < 14; ++i) {
    host += "abcdefgh/";
    drive.MakeHostDir(host);
    deep += "ABCDEFGH\\";
  }
  st.cfg.WorkDir2 = deep;
  st.file.FileName = "sun.gif";
  console.PressKey({27, 1, 0});
  handoff::ViewImageFile(st);
  EXPECT_EQ(st.image.ImageResult, 1);
  EXPECT_EQ(st.cfg.WorkDir, "C:\\PICS\\");
  EXPECT_TRUE(ScreenRow(console, 25, " Command Line Overflow"));
}

TEST_F(ImageHandoff, SlideShowFileAndCommand) {
  const std::vector<std::string> names = {"a.gif", "b.bif", "c.pcx", "d.txt", "e.tga", "f.tif",
                                          "g.png", "h.jpg", "i.jpe", "j.bmp"};
  EXPECT_EQ(handoff::WriteSlideShowFile(st, names), 8);
  EXPECT_EQ(drive.ReadHostFile(")$(/)$(/ssf"),
            "2 a.gif\r\n3 c.pcx\r\n4 e.tga\r\n5 f.tif\r\n6 g.png\r\n7 h.jpg\r\n7 i.jpe\r\n9 j.bmp\r\n");

  auto tagged = [](const std::vector<std::string>& files) {
    dirlist::DirListState list;
    for (const std::string& f : files) {
      std::string e = dirlist::ShapeFileEntry(dirlist::RawName(f));
      e[12] = dirlist::kTagMark;
      list.entries.push_back(e);
    }
    list.Count = list.TagCount = static_cast<int>(files.size());
    return list;
  };
  // Only BIF and text files tagged: nothing to show, tags gone.
  dirlist::DirListState list = tagged({"A.BIF", "B.TXT"});
  console.PressKey({27, 1, 0});
  handoff::SlideShowCommand(st, list);
  EXPECT_TRUE(ScreenRow(console, 25, " No Tagged Image Files"));
  EXPECT_EQ(list.TagCount, 0);
  for (const std::string& e : list.entries) EXPECT_NE(e[12], dirlist::kTagMark);
  EXPECT_EQ(st.image.SlideCount, 0);

  if (!ViewerBuilt()) GTEST_SKIP() << "droveri.exe or command.com not built";
  WriteGif("one.gif");
  WriteGif("two.gif");
  list = tagged({"ONE.GIF", "TWO.GIF"});
  setenv("DROVER_KEYS", "enter enter ctrl+w", 1);
  handoff::SlideShowCommand(st, list);
  EXPECT_EQ(st.image.SlideCount, 0);
  EXPECT_EQ(st.image.ImageResult, 1);
  const std::string transfer = drive.ReadHostFile(")$(/)$(/droveri.ini");
  EXPECT_EQ(transfer, "0\r\n\r\n");
  EXPECT_TRUE(ScreenRow(console, 25, " Creating Slide-Show File...."));
  EXPECT_EQ(st.cfg.WorkDir, "C:\\PICS\\");  // a slide show leaves it alone
}
