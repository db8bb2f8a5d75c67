// Whole runs of the viewer: loading, the command loop, the slide show and the saving
// dialogue, with the saved files read back by ImageMagick and by the viewer's kit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "iv/key_script.h"
#include "iv/save_image.h"
#include "imaging/jpeg.h"
#include "support/screen_check.h"
#include "viewer_rig.h"

using ivtest::HostCommand;
using ivtest::PixelOf;
using ivtest::Rig;
using ivtest::ThroughDac;

namespace {

// Colours of a file as ImageMagick reads them (turned upright: a TARGA file stored
// from the bottom row keeps that orientation otherwise): "x,y: (r,g,b)" for the given pixels.
std::string MagickPixel(const std::string& file, int x, int y) {
  const std::string out = HostCommand("convert '" + file + "' -auto-orient -crop 1x1+" + std::to_string(x) + "+" +
                                      std::to_string(y) + " -depth 8 txt:- 2>&1 | tail -1");
  const size_t open = out.find('('), close = out.find(')');
  if (open == std::string::npos || close == std::string::npos) return out;
  std::string rgb = out.substr(open + 1, close - open - 1);
  // Grey files come back as one value or with an alpha channel: keep three.
  std::vector<std::string> parts;
  std::stringstream ss(rgb);
  std::string part;
  while (std::getline(ss, part, ',')) parts.push_back(part);
  if (parts.size() == 1) return parts[0] + "," + parts[0] + "," + parts[0];
  return parts[0] + "," + parts[1] + "," + parts[2];
}

std::string Size(const std::string& file) {
  std::string out = HostCommand("identify -format '%wx%h' '" + file + "' 2>/dev/null");
  return out;
}

std::string Expected(int x, int y) {
  const int v = (x + 2 * y) % 7;
  return std::to_string(40 * v) + "," + std::to_string(255 - 30 * v) + "," + std::to_string(10 * v);
}

}  // namespace

TEST(Session, ShowsPansFitsAndEnds) {
  Rig rig;
  rig.WriteGif("big.gif", Rig::Pattern(400, 300));
  const std::string path = rig.WriteRequest(rig.Request("big.gif", 2, {{6, "50"}}));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "right right tab tab bs esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  // 400x300 fits 640x480 on the VESA adapter: centred, pans do nothing, TAB stretches.
  ASSERT_EQ(rig.backend.frames.size(), 6u);
  const vga::Frame& first = rig.backend.frames[0];
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(PixelOf(first, 120 + 3, 90 + 1), ThroughDac(40 * 5, 255 - 150, 50));
  const vga::Frame& fitted = rig.backend.frames[3];
  EXPECT_EQ(PixelOf(fitted, 639, 479), PixelOf(first, 120 + 399, 90 + 299));
  EXPECT_EQ(rig.backend.frames[5].rgb, first.rgb);
}

TEST(Session, DamagedImageShowsItsMessage) {
  Rig rig;
  rig.drive.WriteHostFile("bad.gif", "GIF89a\x10");
  const std::string path = rig.WriteRequest(rig.Request("bad.gif", 2));
  rig.console.PressKey({27, 1, 0});
  EXPECT_EQ(rig.Run({path}), -17);
  EXPECT_TRUE(ScreenRow(rig.console, 25, " Unreadable GIF Format"));
  EXPECT_EQ(rig.Reply()[0], "-17");
}

TEST(Session, BifAsksForItsSize) {
  Rig rig;
  std::string bytes;
  for (int i = 0; i < 20 * 12; ++i) bytes += static_cast<char>(i);
  rig.drive.WriteHostFile("raw.bif", bytes);
  const std::string path = rig.WriteRequest(rig.Request("raw.bif", 1));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "shift+del '20x12' enter esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  ASSERT_EQ(rig.backend.frames.size(), 1u);
  // Grey levels through the grey ramp, centred in 320x200.
  EXPECT_EQ(PixelOf(rig.backend.frames[0], 150 + 5, 94 + 1), ThroughDac(25, 25, 25));

  Rig esc;
  esc.drive.WriteHostFile("raw.bif", bytes);
  const std::string p2 = esc.WriteRequest(esc.Request("raw.bif", 1));
  esc.console.PressKey({27, 1, 0});
  EXPECT_EQ(esc.Run({p2}), 0);
  EXPECT_TRUE(esc.backend.frames.empty());

  Rig small;
  small.drive.WriteHostFile("raw.bif", bytes);
  const std::string p3 = small.WriteRequest(small.Request("raw.bif", 1));
  ASSERT_TRUE(iv::AddKeyScript(small.console, "shift+del '10x200' enter esc"));
  EXPECT_EQ(small.Run({p3}), -1);
}

TEST(Session, SlideShowCyclesUntilCtrlW) {
  Rig rig;
  rig.WriteGif("a.gif", Rig::Pattern(30, 20));
  rig.WriteGif("b.gif", Rig::Pattern(300, 100));
  const std::string path =
      rig.WriteRequest(rig.Request("", 0, {{5, "1"}, {33, "2"}}, {"2 a.gif", "2 b.gif"}));
  // ESC does nothing, time passing moves on, ENTER skips, CTRL+W ends.
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "esc wait:2100 esc enter ctrl+w"));
  EXPECT_EQ(rig.Run({path}), 0);
  ASSERT_EQ(rig.backend.frames.size(), 3u);
  EXPECT_EQ(rig.backend.frames[0].rgb, rig.backend.frames[2].rgb);
  EXPECT_NE(rig.backend.frames[0].rgb, rig.backend.frames[1].rgb);
  EXPECT_EQ(rig.Reply(), (std::vector<std::string>{"0", ""}));
  EXPECT_FALSE(rig.v.hasBackup);  // no backups in a slide show

  Rig broken;
  broken.WriteGif("a.gif", Rig::Pattern(30, 20));
  const std::string p2 = broken.WriteRequest(broken.Request("", 0, {}, {"2 a.gif", "2 none.gif"}));
  ASSERT_TRUE(iv::AddKeyScript(broken.console, "enter"));
  EXPECT_EQ(broken.Run({p2}), -4);  // no message: the code ends the show at once

  // A picture the adapter cannot show ends the show with its message.
  vga::Adapter small;
  ASSERT_TRUE(vga::ParseAdapter("vesa,256k", &small));
  Rig shortMemory(small);
  shortMemory.WriteGif("a.gif", Rig::Pattern(30, 20));
  shortMemory.WriteGif("big.gif", Rig::Pattern(400, 300));
  const std::string p3 =
      shortMemory.WriteRequest(shortMemory.Request("", 0, {}, {"2 a.gif", "2 big.gif"}));
  ASSERT_TRUE(iv::AddKeyScript(shortMemory.console, "enter enter esc"));
  EXPECT_EQ(shortMemory.Run({p3}), -13);
  EXPECT_TRUE(ScreenRow(shortMemory.console, 25, " Insufficient Video Memory"));
  EXPECT_EQ(shortMemory.backend.frames.size(), 1u);
}

TEST(Session, BasePathOfTypedNames) {
  const struct { const char* name; const char* base; } cases[] = {
      {"c:\\pics\\sun.gif", "c:\\pics\\sun"}, {"c:\\pics.old\\sun", "c:\\pics.old\\sun"},
      {"sun", "sun"}, {"a.b.gif", "a.b"}};
  for (const auto& c : cases) EXPECT_EQ(iv::BasePathOf(c.name), c.base) << c.name;
}

// Every save key writes a file ImageMagick reads with the expected pixels, and the
// viewer loads it again; the reply names the directory of the last name typed.
TEST(Session, SavesEveryFormat) {
  struct Case {
    const char* script;   // after the key: the answers
    const char* file;
    int type;             // to load it again (0: not loadable)
    std::string size;
    bool grey;            // the pixels come back as their index values
  };
  const Case cases[] = {
      {"f3 enter enter shift+del 'OUT\\a.gif' enter", "out/a.gif", 2, "20x12", false},
      {"f3 enter bs '2' enter shift+del 'OUT\\b.gif' enter", "out/b.gif", 2, "20x12", false},
      {"f4 enter shift+del 'OUT\\c.pcx' enter", "out/c.pcx", 3, "20x12", false},
      {"f6 enter enter shift+del 'OUT\\d.tga' enter", "out/d.tga", 4, "20x12", false},
      {"f6 enter bs '1' enter shift+del 'OUT\\e.tga' enter", "out/e.tga", 4, "20x12", false},
      {"f7 enter enter shift+del 'OUT\\f.tif' enter", "out/f.tif", 5, "20x12", false},
      {"f7 enter bs '1' enter shift+del 'OUT\\g.tif' enter", "out/g.tif", 5, "20x12", false},
      {"f7 enter bs '2' enter shift+del 'OUT\\h.tif' enter", "out/h.tif", 5, "20x12", false},
      {"f8 enter shift+del 'OUT\\i.tif' enter", "out/i.tif", 5, "20x12", false},
      {"f5 enter enter shift+del 'OUT\\j.eps' enter", "out/j.eps", 0, "20x12", true},
      {"f5 shift+del '40x24' enter bs '3' enter shift+del 'OUT\\k.eps' enter", "out/k.eps", 0, "40x24", true},
      {"f4 shift+del '40*24' enter shift+del 'OUT\\l.pcx' enter", "out/l.pcx", 3, "40x24", false},
      {"f9 enter shift+del 'OUT\\m.png' enter", "out/m.png", 6, "20x12", false},
      {"f9 shift+del '40x24' enter shift+del 'OUT\\n.png' enter", "out/n.png", 6, "40x24", false},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.drive.MakeHostDir("out");
    rig.WriteGif("pat.gif", Rig::Pattern(20, 12));
    const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2));
    ASSERT_TRUE(iv::AddKeyScript(rig.console, std::string(c.script) + " esc")) << c.script;
    EXPECT_EQ(rig.Run({path}), 0) << c.script;
    std::string host = rig.drive.Host(c.file);
    ASSERT_TRUE(rig.drive.HostExists(c.file)) << c.script << "\n" << rig.console.ScreenReport();
    if (c.type == 0) {
      // A colour EPS carries the palette as an indexed colour space, yet its image
      // operator (five operands) paints in grey: Ghostscript shows the indices.
      const std::string eps = rig.drive.ReadHostFile(c.file);
      EXPECT_EQ(eps.find("[/Indexed /DeviceRGB 255 <") != std::string::npos, c.size == "40x24");
      // ImageMagick's policy refuses PostScript: Ghostscript renders it at one dot per
      // point, so one pixel per image pixel.
      HostCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -dEPSCrop -sOutputFile='" +
                  host + ".ppm' '" + host + "' 2>&1");
      host += ".ppm";
    }
    EXPECT_EQ(Size(host), c.size) << c.script;
    EXPECT_EQ(rig.Reply()[1], "OUT\\") << c.script;
    const int scale = c.size == "40x24" ? 2 : 1;
    for (auto [x, y] : {std::pair{0, 0}, {3, 1}, {19, 11}, {7, 5}}) {
      std::string want = Expected(x, y);
      if (c.grey) {
        const int v = (x + 2 * y) % 7;
        want = std::to_string(v) + "," + std::to_string(v) + "," + std::to_string(v);
      }
      EXPECT_EQ(MagickPixel(host, x * scale, y * scale), want) << c.script << " at " << x << "," << y;
    }
    if (c.type == 0) continue;
    Rig again;
    again.drive.WriteHostFile("x" + std::string(c.file).substr(std::string(c.file).find('.')),
                              rig.drive.ReadHostFile(c.file));
    const std::string name = "x" + std::string(c.file).substr(std::string(c.file).find('.'));
    const std::string p2 = again.WriteRequest(again.Request(name, c.type));
    again.console.PressKey({27, 1, 0});
    EXPECT_EQ(again.Run({p2}), 0) << c.script;
    EXPECT_EQ(again.backend.frames.size(), 1u) << c.script;
  }
}

TEST(Session, SaveDialogueCancelsAndRefuses) {
  const struct {
    const char* script;
    const char* directory;
    const char* message;  // on row 25 as the save ends; null: not checked
  } cases[] = {
      {"f3 shift+del '10x200' enter", "C:\\", " Image Dimensions Out Of Range"},  // a side of 10 or less
      {"f3 shift+del '320' enter", "C:\\", nullptr},                           // no separator
      {"f3 enter shift+del '3' enter", "C:\\", " Value Out Of Range"},          // format out of range
      {"f3 esc", "C:\\", nullptr},
      {"f3 enter enter esc", "C:\\", nullptr},             // ESC at the name keeps the base path
      {"f3 enter enter shift+del enter", "", nullptr},     // an empty name empties it
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.WriteGif("pat.gif", Rig::Pattern(20, 12));
    const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2));
    ASSERT_TRUE(iv::AddKeyScript(rig.console, c.script));
    std::string row;
    rig.console.Call([&] { row = rig.console.TextAt(25, 1, 80); });
    ASSERT_TRUE(iv::AddKeyScript(rig.console, c.message ? "esc esc" : "esc"));  // the message waits for ESC
    EXPECT_EQ(rig.Run({path}), 0) << c.script;
    EXPECT_EQ(rig.Reply(), (std::vector<std::string>{"0", c.directory})) << c.script;
    if (c.message) {
      EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.message) << c.script;
    }
  }
  // A directory that does not exist: " Path Not Found", and the viewer goes on.
  Rig rig;
  rig.WriteGif("pat.gif", Rig::Pattern(20, 12));
  const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "f4 enter shift+del 'NONE\\x.pcx' enter esc esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  EXPECT_TRUE(ScreenRow(rig.console, 25, " Path Not Found"));
}

// A save that fails part way (a file-size limit stands in for a full disk) shows
// " Disk Full" and leaves the file it would have replaced as it was, with nothing else
// beside it; the same save with room replaces it.
TEST(Session, FailedSaveKeepsTheOldFile) {
  for (auto [key, file] : {std::pair{"f6", "out.tga"}, {"f7", "out.tif"}}) {
    Rig rig;
    rig.WriteGif("pat.gif", Rig::Pattern(200, 120));
    rig.drive.WriteHostFile(file, "the old picture");
    const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2));
    const std::string save = std::string(key) + " enter enter shift+del '" + file + "' enter";
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    std::string seen, kept;
    rig.console.Call([&] {
      struct rlimit small = old;
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
    });
    ASSERT_TRUE(iv::AddKeyScript(rig.console, save));
    rig.console.Call([&] {
      setrlimit(RLIMIT_FSIZE, &old);
      seen = rig.console.TextAt(25, 1, 12);
      kept = rig.drive.ReadHostFile(file);
    });
    ASSERT_TRUE(iv::AddKeyScript(rig.console, "esc " + save + " esc"));
    EXPECT_EQ(rig.Run({path}), 0) << key;
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(seen, " Disk Full  ") << key;
    EXPECT_EQ(kept, "the old picture") << key;
    EXPECT_EQ(Size(rig.drive.Host(file)), "200x120") << key;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(rig.drive.Host("")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"droveri.ini", file, "pat.gif"})) << key;
  }
}

TEST(Session, BifSaveIsGreyLevels) {
  Rig rig;
  rig.WriteGif("pat.gif", Rig::Pattern(20, 12));
  const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "f2 shift+del '11x11' enter shift+del 'G.BIF' enter esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  const std::string bif = rig.drive.ReadHostFile("g.bif");
  ASSERT_EQ(bif.size(), 121u);
  // Pixel (0, 0) is index 0: (0, 255, 0) gives 59 * 255 / 100 = 150.
  EXPECT_EQ(static_cast<uint8_t>(bif[0]), 150);
  EXPECT_EQ(rig.Reply()[1], "");
}

namespace {

// A 24-bit TARGA of 16x16 (256 colours): red rises to the right, green downwards, blue 96.
void WriteTga(Rig& rig, const std::string& name) {
  imaging::RgbImage img;
  imaging::AllocateRgbImage(img, 16, 16);
  for (int i = 0; i < 3; ++i) img.Plane(i).area = {0, 0, 15, 15};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      img.red.At(x, y) = static_cast<uint8_t>(x * 8), img.green.At(x, y) = static_cast<uint8_t>(y * 8),
      img.blue.At(x, y) = 96;
  std::vector<uint8_t> bytes;
  imaging::EncodeTga(img, false, bytes);
  rig.drive.WriteHostFile(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// A 24-bit image: shown in the 15-bit mode, or reduced to 256 colours with Disable32K;
// 8-bit saves go through the reduction, 24-bit saves keep the colours.
TEST(Session, TwentyFourBitImages) {
  // The TARGA file, and the same picture as a 24-bit PCX file (three 8-bit planes).
  for (auto [name, type] : {std::pair{"rgb.tga", 4}, {"rgb.pcx", 3}})
  for (int disable : {0, 1}) {
    SCOPED_TRACE(name);
    Rig rig;
    rig.drive.MakeHostDir("out");
    WriteTga(rig, "rgb.tga");
    if (type == 3)
      HostCommand("convert '" + rig.drive.Host("rgb.tga") + "' -auto-orient -type TrueColor '" +
                  rig.drive.Host("rgb.pcx") + "'");
    const std::string path = rig.WriteRequest(rig.Request(name, type, {{32, std::to_string(disable)}}));
    ASSERT_TRUE(iv::AddKeyScript(rig.console,
                                 "f3 enter enter shift+del 'OUT\\r.gif' enter "
                                 "f8 enter shift+del 'OUT\\r.tif' enter esc"));
    EXPECT_EQ(rig.Run({path}), 0);
    ASSERT_FALSE(rig.backend.frames.empty());
    EXPECT_EQ(rig.backend.frames[0].width, disable ? 320 : 640) << disable;
    // Exactly 256 distinct 5-bit colours: the reduction keeps them all.
    for (const std::string file : {"out/r.gif", "out/r.tif"})
      for (auto [x, y] : {std::pair{0, 0}, {15, 15}, {12, 7}})
        EXPECT_EQ(MagickPixel(rig.drive.Host(file), x, y),
                  std::to_string(x * 8) + "," + std::to_string(y * 8) + ",96")
            << file << " " << x << "," << y << " disable " << disable;
  }
}

TEST(Session, RestoreBringsTheLoadedImageBack) {
  for (const char* restore : {"1", "0"}) {
    Rig rig;
    rig.WriteGif("big.gif", Rig::Pattern(700, 500));
    const std::string path = rig.WriteRequest(rig.Request("big.gif", 2, {{5, restore}}));
    // Crop inward twice, then restore: the whole image again, crop borders at 0.
    ASSERT_TRUE(iv::AddKeyScript(rig.console, "rshift+left rshift+up ctrl+bs esc"));
    EXPECT_EQ(rig.Run({path}), 0);
    EXPECT_EQ(rig.v.hasBackup, std::string(restore) == "1");
    ASSERT_EQ(rig.backend.frames.size(), 4u);
    EXPECT_EQ(rig.backend.frames[3].rgb, rig.backend.frames[0].rgb) << restore;
    EXPECT_NE(rig.backend.frames[2].rgb, rig.backend.frames[0].rgb) << restore;
  }
}

TEST(Session, CursorStepPrompt) {
  Rig rig;
  rig.WriteGif("big.gif", Rig::Pattern(700, 500));
  const std::string path = rig.WriteRequest(rig.Request("big.gif", 2));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "ins shift+del '5000' enter esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  EXPECT_EQ(rig.v.cursorStep, 1000);
  EXPECT_TRUE(ScreenText(rig.console, 25, 1, " Cursor Resolution (1 to 1000): 5000"));
}

// No memory for the resized copy: the region is written at its own size and the user
// is told; a BIF save then restores the colours it turned grey.
TEST(Session, SaveWithoutMemoryForTheResizedCopy) {
  const size_t limit = imaging::ImageMemoryLimit();
  for (const char* key : {"f4", "f2"}) {
    Rig rig;
    rig.WriteGif("pat.gif", Rig::Pattern(20, 12));
    const std::string path = rig.WriteRequest(rig.Request("pat.gif", 2, {{5, "1"}}));
    std::string seen;
    rig.console.Call([] { imaging::SetImageMemoryLimit(imaging::ImageMemoryInUse() + 4000); });
    ASSERT_TRUE(iv::AddKeyScript(rig.console, std::string(key) +
                                 " shift+del '500x500' enter shift+del 'OUT.X' enter"));
    rig.console.Call([&] { seen = rig.console.TextAt(25, 1, 72); });
    ASSERT_TRUE(iv::AddKeyScript(rig.console, "esc esc"));
    EXPECT_EQ(rig.Run({path}), 0);
    imaging::SetImageMemoryLimit(limit);
    EXPECT_EQ(seen, " Insufficient Memory To Resize Image.  Saved With Original Dimensions.  ") << key;
    const std::string out = rig.drive.ReadHostFile("out.x");
    if (std::string(key) == "f2") {
      EXPECT_EQ(out.size(), 240u);
      EXPECT_EQ(static_cast<uint8_t>(out[0]), 150);
      // The picture shown afterwards has its colours again.
      EXPECT_EQ(rig.backend.frames.back().rgb, rig.backend.frames.front().rgb);
    } else {
      EXPECT_EQ(Size(rig.drive.Host("out.x")), "20x12");
    }
  }
}

// Today's formats, made by ImageMagick from one 16x16 picture: each opens (shown in a
// frame), and F8 (24-bit TIFF), F9 (PNG) and F10 (JPEG, after its quality prompt)
// write what it shows: the TIFF and PNG hold its pixels as ImageMagick reads the
// source, the JPEG its size.
TEST(Session, TodaysFormatsOpenAndSave) {
  const struct { const char* name; int type; const char* options; } cases[] = {
      {"pic.png", 6, ""}, {"pic.jpg", 7, "-quality 95"}, {"pic.webp", 8, "-define webp:lossless=true"},
      {"pic.bmp", 9, ""}, {"pal.png", 6, "+dither -colors 64 -type Palette"}, {"pal.bmp", 9, "+dither -colors 64 -type Palette bmp3:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.drive.MakeHostDir("out");
    WriteTga(rig, "src.tga");
    // An option ending in ':' names the writer: it goes before the file name.
    std::string options = c.options, writer;
    if (!options.empty() && options.back() == ':') {
      writer = options.substr(options.rfind(' ') + 1);
      options.resize(options.size() - writer.size());
    }
    HostCommand("convert '" + rig.drive.Host("src.tga") + "' -auto-orient " + options + " '" + writer +
                rig.drive.Host(c.name) + "'");
    const std::string path = rig.WriteRequest(rig.Request(c.name, c.type));
    ASSERT_TRUE(iv::AddKeyScript(rig.console,
                                 "f8 enter shift+del 'OUT\\a.tif' enter "
                                 "f9 enter shift+del 'OUT\\b.png' enter "
                                 "f10 enter bs bs '80' enter shift+del 'OUT\\c.jpg' enter esc"));
    EXPECT_EQ(rig.Run({path}), 0);
    ASSERT_FALSE(rig.backend.frames.empty());
    for (const std::string file : {"out/a.tif", "out/b.png"})
      for (auto [x, y] : {std::pair{0, 0}, {15, 15}, {12, 7}})
        EXPECT_EQ(MagickPixel(rig.drive.Host(file), x, y), MagickPixel(rig.drive.Host(c.name), x, y))
            << file << " " << x << "," << y;
    EXPECT_EQ(Size(rig.drive.Host("out/c.jpg")), "16x16");
    imaging::JpegHeader h;
    ASSERT_EQ(imaging::LoadJpegHeader(rig.drive.Host("out/c.jpg"), h), 0);
    EXPECT_EQ(h.quality, 80);
  }
}

// F9 and F10 offer names of pictures that exist: the file is replaced only after a Y to
// " Replace NAME [y/N]?" (ENTER keeps it).
TEST(Session, TodaysFormatsAskBeforeReplacingAFile) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Rig rig;
    WriteTga(rig, "src.tga");
    HostCommand("convert '" + rig.drive.Host("src.tga") + "' '" + rig.drive.Host("pic.png") + "'");
    const std::string before = rig.drive.ReadHostFile("pic.png");
    const std::string path = rig.WriteRequest(rig.Request("pic.png", 6));
    ASSERT_TRUE(iv::AddKeyScript(rig.console, std::string("f9 enter shift+del 'pic.png' enter ") +
                                                  (yes ? "'y' enter esc" : "enter esc")));
    EXPECT_EQ(rig.Run({path}), 0);
    EXPECT_EQ(rig.drive.ReadHostFile("pic.png") == before, !yes);
  }
}

// A damaged picture of each new format: its own message, and the viewer ends with the
// code (as for the old formats).
TEST(Session, DamagedTodaysFormatsShowTheirMessage) {
  const struct { const char* name; int type; const char* message; int code; } cases[] = {
      {"bad.png", 6, " Unreadable PNG Format", -26}, {"bad.jpg", 7, " Unreadable JPEG Format", -27},
      {"bad.web", 8, " Unreadable WebP Format", -28}, {"bad.bmp", 9, " Unreadable BMP Format", -29},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.drive.WriteHostFile(c.name, "not a picture at all, only words");
    const std::string path = rig.WriteRequest(rig.Request(c.name, c.type));
    rig.console.PressKey({27, 1, 0});
    EXPECT_EQ(rig.Run({path}), c.code) << c.name;
    EXPECT_TRUE(ScreenRow(rig.console, 25, c.message)) << c.name;
    EXPECT_EQ(rig.Reply()[0], std::to_string(c.code)) << c.name;
  }
}

// A slide show of today's formats: each entry's type code loads its picture.
TEST(Session, SlideShowOfTodaysFormats) {
  Rig rig;
  const imaging::ImageRecord pattern = Rig::Pattern(30, 20);
  ASSERT_EQ(imaging::SavePng8(rig.drive.Host("a.png"), pattern), 0);
  imaging::RgbImage planes;
  ASSERT_EQ(imaging::AllocateRgbImage(planes, 40, 30), 0);
  for (int c = 0; c < 3; ++c) planes.Plane(c).area = {0, 0, 39, 29};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) planes.red.At(x, y) = static_cast<uint8_t>(x * 6);
  ASSERT_EQ(imaging::SaveJpeg(rig.drive.Host("b.jpg"), planes, 90), 0);
  const std::string path = rig.WriteRequest(rig.Request("", 0, {{33, "9"}}, {"6 a.png", "7 b.jpg"}));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "enter enter ctrl+w"));
  EXPECT_EQ(rig.Run({path}), 0);
  ASSERT_EQ(rig.backend.frames.size(), 3u);
  EXPECT_NE(rig.backend.frames[0].rgb, rig.backend.frames[1].rgb);
  EXPECT_EQ(rig.backend.frames[0].rgb, rig.backend.frames[2].rgb);
}
