// The processing commands in whole runs of the viewer, on a grey, a palette and a
// 24-bit image: prompts, messages, the pixels afterwards, and the restore.
#include <gtest/gtest.h>

#include <functional>

#include "iv/key_script.h"
#include "imaging/imaging.h"
#include "viewer_rig.h"

using ivtest::Rig;

namespace {

enum Kind { kGrey, kPalette, kRgb };

// Grey TIFF: pixel = 10x + y. Palette GIF: the rig's pattern. TARGA: red 10x, green
// 20y, blue 100. All 20x12.
std::string WriteImage(Rig& rig, Kind kind, const std::vector<std::pair<int, std::string>>& changes = {}) {
  if (kind == kPalette) {
    rig.WriteGif("pic.gif", Rig::Pattern(20, 12));
    return rig.WriteRequest(rig.Request("pic.gif", 2, changes));
  }
  if (kind == kGrey) {
    imaging::ImageRecord im;
    EXPECT_EQ(imaging::AllocateImage(im, 20, 12), 0);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) im.At(x, y) = static_cast<uint8_t>(10 * x + y);
    EXPECT_EQ(imaging::SaveTif8(rig.drive.Host("pic.tif"), im, imaging::TifCompression::kNone), 0);
    return rig.WriteRequest(rig.Request("pic.tif", 5, changes));
  }
  imaging::RgbImage planes;
  EXPECT_EQ(imaging::AllocateRgbImage(planes, 20, 12), 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      planes.red.At(x, y) = static_cast<uint8_t>(10 * x);
      planes.green.At(x, y) = static_cast<uint8_t>(20 * y);
      planes.blue.At(x, y) = 100;
    }
  EXPECT_EQ(imaging::SaveTga(rig.drive.Host("pic.tga"), planes, false), 0);
  return rig.WriteRequest(rig.Request("pic.tga", 4, changes));
}

struct Seen {
  std::string row25;
  int width = 0, height = 0, bottom = 0, paletteLength = -1;
  std::function<int(int, int)> at;  // the 8-bit image's pixel (grey, palette)
  std::function<int(int, int, int)> plane;
};

// Runs the keys, looks at the viewer when it next waits for a key, then ends it (with
// one ESC more when it is left waiting on an error or inside a prompt).
Seen RunKeys(Kind kind, const std::string& keys, bool error = false,
             const std::vector<std::pair<int, std::string>>& changes = {}) {
  Rig rig;
  const std::string path = WriteImage(rig, kind, changes);
  Seen seen;
  EXPECT_TRUE(iv::AddKeyScript(rig.console, keys)) << keys;
  rig.console.Call([&] {
    seen.row25 = rig.console.TextAt(25, 1, 80);
    iv::Viewer& v = rig.v;
    const imaging::ImageRecord& shown = v.is24 == 1 ? v.planes.red : v.work;
    seen.width = shown.width, seen.height = shown.height, seen.bottom = shown.area.bottom;
    seen.paletteLength = v.work.paletteLength;
    imaging::ImageRecord work;
    imaging::RgbImage planes;
    imaging::CopyImage(v.work, work);
    imaging::CopyRgbImage(v.planes, planes);
    auto w = std::make_shared<imaging::ImageRecord>(std::move(work));
    auto p = std::make_shared<imaging::RgbImage>(std::move(planes));
    seen.at = [w](int x, int y) { return static_cast<int>(w->At(x, y)); };
    seen.plane = [p](int i, int x, int y) { return static_cast<int>(p->Plane(i).At(x, y)); };
  });
  EXPECT_TRUE(iv::AddKeyScript(rig.console, error ? "esc esc" : "esc"));
  EXPECT_EQ(rig.Run({path}), 0) << keys;
  return seen;
}

std::string Row(const std::string& text) {
  std::string row = text;
  row.resize(80, ' ');
  return row;
}

TEST(ProcessSession, GreyImageCommands) {
  const struct {
    const char* keys;
    const char* message;
    int x, y, want;
  } cases[] = {
      {"ctrl+n", " Creating Image Negative....", 3, 2, 223},
      {"ctrl+b enter shift+del '40' enter", " Brightening Image....", 3, 2, 72},
      {"ctrl+b shift+del '2' enter", " Brightening Image....", 3, 2, 130},   // midrange of 32: 57
      {"ctrl+c enter", " Expanding Image Contrast....", 3, 2, 19},            // 17 * 255 / 225
      {"ctrl+e enter", " Exchanging Brightness Levels....", 2, 1, 255},       // 21 in 20..25
      {"ctrl+k enter", " Creating Kodalith Image....", 10, 0, 255},           // mean 100
      {"ctrl+k shift+del '1' enter shift+del '0' enter", " Creating Kodalith Image....", 9, 9, 0},
      {"ctrl+t enter", " Tracing Image Outlines....", 10, 5, 255},
      {"ctrl+t enter", " Tracing Image Outlines....", 12, 5, 0},
      {"ctrl+r enter", " Blurring Image....", 5, 5, 55},
      {"ctrl+s shift+del '2' enter", " Sharpening Image....", 5, 5, 55},
      {"ctrl+x enter", " Pixellizing Image....", 0, 0, 16},                  // 264 / 16
      {"ctrl+m", " Mirroring Image....", 0, 0, 190},
      {"ctrl+i", " Inverting Image....", 0, 0, 11},
      {"ctrl+pgdn", " Rotating Image....", 11, 0, 0},
      {"ctrl+pgdn", " Rotating Image....", 0, 0, 11},
      {"ctrl+pgup", " Rotating Image....", 0, 0, 190},
      {"ctrl+a", " Adjusting 'Non-Square' Image Pixels....", 0, 3, 3},      // (3 + 4) / 2
      {"ctrl+g", " Grayscaling Image....", 3, 2, 32},
      {"ctrl+l enter", " Changing Color Palette....", 3, 2, 32},
      {"ctrl+n ctrl+bs", " Loading Image File....", 3, 2, 32},  // no backup: loaded again
  };
  for (const auto& c : cases) {
    const Seen seen = RunKeys(kGrey, c.keys);
    EXPECT_EQ(seen.row25, Row(c.message)) << c.keys;
    ASSERT_TRUE(seen.at) << c.keys;
    if (std::string(c.keys) == "ctrl+b shift+del '2' enter") {
      EXPECT_EQ(seen.at(3, 2), 57) << c.keys;
      continue;
    }
    EXPECT_EQ(seen.at(c.x, c.y), c.want) << c.keys;
    EXPECT_EQ(seen.paletteLength, 0) << c.keys;
  }
  const Seen turned = RunKeys(kGrey, "ctrl+pgup");
  EXPECT_EQ(turned.width, 12);
  EXPECT_EQ(turned.height, 20);
  const Seen squeezed = RunKeys(kGrey, "ctrl+a");
  EXPECT_EQ(squeezed.bottom, 7);  // 12 rows: 3 + 1 + 3 + 1
}

TEST(ProcessSession, PromptsKeepTheirClampedDefaults) {
  // Blur 300 is taken as 255 and the next blur starts with "255".
  Seen seen = RunKeys(kGrey, "ctrl+r shift+del '300' enter ctrl+r", true);
  EXPECT_EQ(seen.row25.substr(0, 31), " Blur Amount (1 to 255): 255   ");
  // The kodalith level is set to the automatic threshold.
  seen = RunKeys(kGrey, "ctrl+k enter ctrl+k shift+del '1' enter", true);
  EXPECT_EQ(seen.row25.substr(0, 33), " Threshold Level (0 to 255): 100 ");
  // The palette prompt with two numbers: red 10, green 20, blue 10.
  seen = RunKeys(kPalette, "ctrl+l shift+del '10,20' enter ctrl+l", true);
  EXPECT_EQ(seen.row25.substr(0, 47), " New Color Palette (Red,Green,Blue): 10,20,10  ");
  // A pixellation factor of 64 ends the command with a message: nothing changed.
  seen = RunKeys(kGrey, "ctrl+x shift+del '64' enter", true);
  EXPECT_EQ(seen.row25, Row(" Value Out Of Range"));
  EXPECT_EQ(seen.at(0, 0), 0);
  // Histogram brighten of a region cropped to 3x1 pixels: its message.
  seen = RunKeys(kGrey, "rshift+right rshift+down ctrl+b shift+del '3' enter", true,
                 {{6, "17"}});
  EXPECT_EQ(seen.row25, Row(" Image Dimensions Out Of Range"));
}

TEST(ProcessSession, PaletteImageCommands) {
  // Pixel (x, y) holds (x + 2y) % 7.
  const struct {
    const char* keys;
    int x, y, want;
  } cases[] = {
      {"ctrl+m", 0, 0, 5},          // from (19, 0)
      {"ctrl+i", 0, 0, 1},          // from (0, 11): 22 % 7
      {"ctrl+e shift+del '0-2,6' enter", 1, 0, 6},
      {"ctrl+k enter", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Seen seen = RunKeys(kPalette, c.keys);
    ASSERT_TRUE(seen.at) << c.keys;
    EXPECT_EQ(seen.at(c.x, c.y), c.want) << c.keys;
    EXPECT_NE(seen.paletteLength, 0) << c.keys;
  }
  // Every brightness-route command runs and keeps a palette image.
  for (const char* keys : {"ctrl+n", "ctrl+b enter enter", "ctrl+c enter", "ctrl+t enter", "ctrl+r enter",
                           "ctrl+s enter", "ctrl+x enter", "ctrl+pgdn", "ctrl+a", "ctrl+l enter"}) {
    const Seen seen = RunKeys(kPalette, keys);
    EXPECT_EQ(seen.row25.substr(0, 2), " " + std::string(1, seen.row25[1])) << keys;
    EXPECT_NE(seen.paletteLength, 0) << keys;
  }
  const Seen grey = RunKeys(kPalette, "ctrl+g");
  EXPECT_EQ(grey.paletteLength, 0);
  // Entry 3 = (120, 165, 30): (3600 + 9735 + 330) / 100 = 136.
  EXPECT_EQ(grey.at(3, 0), 136);
}

TEST(ProcessSession, RgbImageCommands) {
  Seen seen = RunKeys(kRgb, "ctrl+n");
  ASSERT_TRUE(seen.plane);
  EXPECT_EQ(seen.plane(0, 3, 2), 225);
  EXPECT_EQ(seen.plane(1, 3, 2), 215);
  EXPECT_EQ(seen.plane(2, 3, 2), 155);
  seen = RunKeys(kRgb, "ctrl+m");
  EXPECT_EQ(seen.plane(0, 0, 0), 190);
  seen = RunKeys(kRgb, "ctrl+pgdn");
  EXPECT_EQ(seen.width, 12);
  EXPECT_EQ(seen.plane(1, 0, 0), 220);  // green of (0, 11)
  // Grey-scale of (30, 40, 100): reduced to (24, 40, 96), (720 + 2360 + 1056) / 100.
  seen = RunKeys(kRgb, "ctrl+g");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seen.plane(i, 3, 2), 41) << i;
  seen = RunKeys(kRgb, "ctrl+l", true);
  EXPECT_EQ(seen.row25, Row(" Function Does Not Support 24-Bit Images"));
  seen = RunKeys(kRgb, "ctrl+a", true);
  EXPECT_EQ(seen.row25, Row(" Function Does Not Support 24-Bit Images"));
  seen = RunKeys(kRgb, "ctrl+n ctrl+bs");
  EXPECT_EQ(seen.plane(0, 3, 2), 30);
  for (const char* keys : {"ctrl+b enter enter", "ctrl+c enter", "ctrl+e enter", "ctrl+k enter", "ctrl+t enter",
                           "ctrl+r enter", "ctrl+s enter", "ctrl+x enter", "ctrl+i", "ctrl+pgup"}) {
    seen = RunKeys(kRgb, keys);
    EXPECT_NE(seen.row25.find("...."), std::string::npos) << keys << seen.row25;
  }
}

}  // namespace
