// The mode and placement table on several emulated adapters, checked on the frames
// the headless display keeps (and on their PNG form).
#include <gtest/gtest.h>

#include "iv/show_image.h"
#include "platform/vga/display_backends.h"
#include "png_reader.h"
#include "viewer_rig.h"

#include <zlib.h>

using ivtest::PixelOf;
using ivtest::Rig;
using ivtest::ThroughDac;

namespace {

vga::Adapter AdapterNamed(const char* name) {
  vga::Adapter a;
  EXPECT_TRUE(vga::ParseAdapter(name, &a)) << name;
  return a;
}

}  // namespace

TEST(Display, ModeTable) {
  const struct {
    const char* adapter;
    int w, h, vram1024;
    int mode, sw, sh, x, y;
  } cases[] = {
      {"vga", 320, 200, 0, 0x13, 320, 200, 0, 0},
      {"vesa", 300, 150, 0, 0x13, 320, 200, 10, 25},
      {"vga", 700, 500, 0, 0x13, 320, 200, 0, 0},
      {"vesa", 640, 480, 0, 0x101, 640, 480, 0, 0},
      {"vesa", 1000, 700, 0, 0x103, 800, 600, 0, 0},
      {"vesa", 1000, 700, 1, 0x105, 1024, 768, 12, 34},
      {"vesa", 2000, 100, 1, 0x105, 1024, 768, 0, 334},
      {"et4000", 500, 400, 0, 0x2E, 640, 480, 70, 40},
      {"et3000", 800, 600, 0, 0x30, 800, 600, 0, 0},
      {"ati", 1024, 768, 1, 0x64, 1024, 768, 0, 0},
      {"paradise", 700, 500, 0, 0x5F, 800, 600, 50, 50},
      {"paradise", 1000, 700, 1, 0x5F, 1024, 768, 12, 34},
      {"video7", 400, 300, 0, 0x67, 640, 480, 120, 90},
      {"video7", 1000, 700, 1, 0x69, 1024, 768, 12, 34},
      {"trident8800", 1000, 700, 1, 0x62, 1024, 768, 12, 34},
      {"trident8900", 790, 590, 0, 0x5E, 800, 600, 5, 5},
  };
  for (const auto& c : cases) {
    const iv::ModeChoice m = iv::ChooseMode(c.w, c.h, AdapterNamed(c.adapter), c.vram1024, 0);
    const std::string what = std::string(c.adapter) + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(m.mode, c.mode) << what;
    EXPECT_EQ(m.screenWidth, c.sw) << what;
    EXPECT_EQ(m.screenHeight, c.sh) << what;
    EXPECT_EQ(m.x, c.x) << what;
    EXPECT_EQ(m.y, c.y) << what;
  }
  // HiColor: ATI always 640x480, the Sierra DAC 800x600 for larger regions.
  iv::ModeChoice m = iv::ChooseMode(700, 500, AdapterNamed("ati"), 1, 2);
  EXPECT_EQ(m.mode, 0x72);
  EXPECT_EQ(m.x, 0);
  m = iv::ChooseMode(700, 500, AdapterNamed("vesa"), 1, 1);
  EXPECT_TRUE(m.sierraCall);
  EXPECT_EQ(m.mode, 0x2E);
  EXPECT_EQ(m.screenWidth, 800);
  EXPECT_EQ(m.x, 50);
  EXPECT_EQ(m.y, 50);
}

// An image shown through ShowImage lands where the table says, in its palette's
// colours; the PNG of the frame decodes to the same pixels.
TEST(Display, FramesOfShownImages) {
  const struct {
    const char* adapter;
    int w, h, vram1024;
    int sw, sh, x, y;
  } cases[] = {
      {"vesa", 300, 150, 0, 320, 200, 10, 25},
      {"vga", 700, 500, 0, 320, 200, 0, 0},
      {"vesa", 1000, 700, 0, 800, 600, 0, 0},
      {"vesa", 1000, 700, 1, 1024, 768, 12, 34},
      {"trident8900", 600, 400, 0, 640, 480, 20, 40},
  };
  for (const auto& c : cases) {
    Rig rig(AdapterNamed(c.adapter));
    rig.v.work = Rig::Pattern(c.w, c.h);
    rig.v.is24 = 0;
    rig.v.req.VRam1024 = c.vram1024;
    ASSERT_EQ(iv::ShowImage(rig.v), 0) << c.adapter;
    ASSERT_EQ(rig.backend.frames.size(), 1u);
    const vga::Frame& f = rig.backend.frames.back();
    EXPECT_EQ(f.width, c.sw) << c.adapter;
    EXPECT_EQ(f.height, c.sh) << c.adapter;
    for (auto [ix, iy] : {std::pair{0, 0}, {5, 3}, {c.w - 1, c.h - 1}, {c.w / 2, c.h / 3}}) {
      const int sx = c.x + ix, sy = c.y + iy;
      if (sx >= f.width || sy >= f.height) continue;
      const int v = (ix + 2 * iy) % 7;
      EXPECT_EQ(PixelOf(f, sx, sy), ThroughDac(40 * v, 255 - 30 * v, 10 * v))
          << c.adapter << " at " << sx << "," << sy;
    }
    vga::Frame decoded;
    ASSERT_TRUE(ivtest::ReadPng(vga::EncodePng(f), &decoded));
    EXPECT_EQ(decoded.rgb, f.rgb);
  }
}

// The frames' PNG files are checked by a reader that refuses what a PNG must not be:
// a changed checksum, a palette image without its palette.
TEST(Display, PngReaderIsStrict) {
  vga::Frame f;
  f.width = 3, f.height = 2;
  f.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::vector<uint8_t> png = vga::EncodePng(f);
  vga::Frame back;
  ASSERT_TRUE(ivtest::ReadPng(png, &back));
  EXPECT_EQ(back.rgb, f.rgb);
  png[30] ^= 1;  // the header chunk's checksum
  EXPECT_FALSE(ivtest::ReadPng(png, &back));

  auto chunk = [](std::vector<uint8_t>& out, const char* type, std::vector<uint8_t> data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(data.size() >> s));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(crc >> s));
  };
  const uint8_t row[] = {0, 0, 1};  // filter byte, two indices
  uLongf packedSize = compressBound(sizeof row);
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, row, sizeof row), Z_OK);
  packed.resize(packedSize);
  std::vector<uint8_t> noPalette = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(noPalette, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 3, 0, 0, 0});
  chunk(noPalette, "IDAT", packed);
  chunk(noPalette, "IEND", {});
  EXPECT_FALSE(ivtest::ReadPng(noPalette, &back));
}

TEST(Display, FitAndHiColor) {
  Rig rig;
  rig.v.work = Rig::Pattern(64, 40);
  rig.v.is24 = 0;
  rig.v.fit = true;
  ASSERT_EQ(iv::ShowImage(rig.v), 0);
  const vga::Frame& f = rig.backend.frames.back();
  // Stretched five times both ways: source pixel (x / 5, y / 5).
  for (auto [x, y] : {std::pair{0, 0}, {319, 199}, {17, 33}}) {
    const int v = (x / 5 + 2 * (y / 5)) % 7;
    EXPECT_EQ(PixelOf(f, x, y), ThroughDac(40 * v, 255 - 30 * v, 10 * v)) << x << "," << y;
  }

  // A 24-bit image goes straight to the 15-bit mode, centred.
  Rig hi;
  imaging::AllocateRgbImage(hi.v.planes, 100, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      hi.v.planes.red.At(x, y) = static_cast<uint8_t>(x * 2), hi.v.planes.green.At(x, y) = 200,
      hi.v.planes.blue.At(x, y) = static_cast<uint8_t>(y * 4);
  hi.v.is24 = 1;
  hi.v.hiColor = 1;
  ASSERT_EQ(iv::ShowImage(hi.v), 0);
  EXPECT_EQ(hi.display.Kind(), vga::ModeKind::kHiColor);
  const vga::Frame& g = hi.backend.frames.back();
  ASSERT_EQ(g.width, 640);
  const ivtest::Rgb p = PixelOf(g, 270 + 40, 215 + 10);
  EXPECT_EQ(p.r >> 3, 80 >> 3);
  EXPECT_EQ(p.g >> 3, 200 >> 3);
  EXPECT_EQ(p.b >> 3, 40 >> 3);
  EXPECT_EQ(iv::AdapterName(hi.v), "32,768 colors, Tseng/Sierra");
  EXPECT_EQ(iv::ProcessingModeName(hi.v), "RGB");
}

TEST(Display, AdapterNamesAndShortVideoMemory) {
  const struct { const char* adapter; const char* name; } names[] = {
      {"vesa", "256 colors, VESA"},         {"vga", "256 colors, VGA"},
      {"et3000", "256 colors, Tseng 3000"}, {"et4000", "256 colors, Tseng 4000"},
      {"ati", "256 colors, ATI"},           {"paradise", "256 colors, Paradise"},
      {"video7", "256 colors, Video Seven"}, {"trident8800", "256 colors, Trident 8800"},
      {"trident8900", "256 colors, Trident 8900"},
  };
  for (const auto& c : names) {
    Rig rig(AdapterNamed(c.adapter));
    rig.v.is24 = 0;
    EXPECT_EQ(iv::AdapterName(rig.v), c.name);
    EXPECT_EQ(iv::ProcessingModeName(rig.v), "Palette");
  }
  // A mode that needs more video memory than the adapter has does not take.
  Rig small(AdapterNamed("vesa,256k"));
  small.v.work = Rig::Pattern(600, 400);
  small.v.is24 = 0;
  EXPECT_EQ(iv::ShowImage(small.v), -13);
}

// The 16-colour mode of the histogram: 640x350, the BIOS colours, four bits a pixel.
TEST(Display, SixteenColourMode) {
  vga::Display d;
  ASSERT_TRUE(d.SetMode(0x10, 0, 0));
  EXPECT_EQ(d.Kind(), vga::ModeKind::kPlanar16);
  EXPECT_EQ(d.Width(), 640);
  EXPECT_EQ(d.Height(), 350);
  d.Clear(14);
  d.PutPixel(3, 4, 9 | 16);  // only the four plane bits count
  const vga::Frame f = d.Snapshot();
  EXPECT_EQ(PixelOf(f, 0, 0), (ivtest::Rgb{255, 255, 85}));
  EXPECT_EQ(PixelOf(f, 3, 4), (ivtest::Rgb{85, 85, 255}));
  // A loaded palette changes the colours, as the histogram of a 24-bit image does.
  d.SetPaletteEntry(9, 63, 0, 0);
  EXPECT_EQ(PixelOf(d.Snapshot(), 3, 4), (ivtest::Rgb{255, 0, 0}));
}

TEST(Display, HiColorFitOnAti) {
  Rig rig(AdapterNamed("ati"));
  imaging::AllocateRgbImage(rig.v.planes, 20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) rig.v.planes.red.At(x, y) = x < 10 ? 255 : 0;
  rig.v.is24 = 1;
  rig.v.hiColor = 2;
  rig.v.fit = true;
  ASSERT_EQ(iv::ShowImage(rig.v), 0);
  EXPECT_EQ(rig.display.Mode(), 0x72);
  const vga::Frame& f = rig.backend.frames.back();
  EXPECT_EQ(PixelOf(f, 319, 479), (ivtest::Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(f, 320, 0), (ivtest::Rgb{0, 0, 0}));
  EXPECT_EQ(iv::AdapterName(rig.v), "32,768 colors, ATI");
}

// With a directory the headless display writes every frame as a PNG file that other
// tools read with the same pixels.
TEST(Display, HeadlessFramesAsPngFiles) {
  const std::string dir = testing_support::MakeTempDir();
  {
    vga::HeadlessBackend backend(dir);
    vga::Display d;
    d.SetBackend(&backend);
    ASSERT_TRUE(d.SetMode(0x101, 640, 480));
    d.SetPaletteEntry(7, 63, 32, 0);
    for (int x = 0; x < 640; ++x) d.PutPixel(x, 100, 7);
    d.Present();
    d.Present();
  }
  EXPECT_EQ(ivtest::HostCommand("identify -format '%wx%h' '" + dir + "/frame-0002.png'"), "640x480");
  EXPECT_NE(ivtest::HostCommand("convert '" + dir + "/frame-0001.png' -crop 1x1+5+100 txt:-").find("(255,130,0)"),
            std::string::npos);
  testing_support::RemoveTree(dir);
}
