// The colour model, the brightness route of palette images, the planes of 24-bit
// images, grey-scale, the palette change, the aspect correction and the reduction to
// 256 colours, against values worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "iv/colour_reduce.h"
#include "iv/process_colour.h"
#include "iv/process_ops.h"
#include "iv/process_prompts.h"
#include "iv/process_route.h"

namespace iv {
namespace {

using imaging::ImageRecord;

TEST(ColourModel, ToHsvAndBack) {
  const struct { int r, g, b, h, s, v; } toHsv[] = {
      {255, 0, 0, 0, 255, 255},
      {0, 255, 0, 85, 255, 255},    // t = 30720 / 36 = 853, rounded down
      {0, 0, 255, 171, 255, 255},   // t = 61440 / 36 = 1706, rounded up
      {200, 100, 50, 21, 191, 200}, // t = (50 * 30720 / 200) / 36 = 213
      {90, 90, 90, 0, 0, 90},
  };
  for (auto c : toHsv) {
    const Hsv got = RgbToHsv(c.r, c.g, c.b);
    EXPECT_EQ(got.h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(got.s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(got.v, c.v) << c.r << "," << c.g << "," << c.b;
  }
  const struct { int h, s, v, r, g, b; } toRgb[] = {
      {0, 255, 255, 255, 0, 0},
      {21, 191, 200, 200, 97, 50},   // d = 29, m = 50: G = 50 + 29 * 150 / 91
      {85, 255, 255, 2, 255, 0},     // d = 119: R = 255 * 1 / 119
      {171, 255, 255, 0, 0, 255},    // d = 240
      {200, 255, 200, 103, 0, 200},  // d = 281: R = 200 * 41 / 79
      {0, 0, 90, 90, 90, 90},
  };
  for (auto c : toRgb) {
    const Rgb got = HsvToRgb({c.h, c.s, c.v});
    EXPECT_EQ(got.r, c.r) << c.h;
    EXPECT_EQ(got.g, c.g) << c.h;
    EXPECT_EQ(got.b, c.b) << c.h;
  }
}

// Entries 0 black, 1 white, 2 (200,0,0), 3 (100,0,0); pixels 2 3 0 1.
Viewer PaletteViewer() {
  Viewer v;
  v.is24 = 0;
  EXPECT_EQ(imaging::AllocateImage(v.work, 10, 10), 0);
  const uint8_t entries[] = {0, 0, 0, 255, 255, 255, 200, 0, 0, 100, 0, 0};
  std::copy(std::begin(entries), std::end(entries), v.work.palette.begin());
  v.work.paletteLength = 12;
  v.work.area = {0, 0, 3, 0};
  const uint8_t pixels[] = {2, 3, 0, 1};
  std::copy(std::begin(pixels), std::end(pixels), v.work.Row(0));
  return v;
}

std::vector<int> Row0(const ImageRecord& im, int n) {
  return std::vector<int>(im.Row(0), im.Row(0) + n);
}

TEST(BrightnessRoute, NegativeRecolouredFromThePalette) {
  // Values 200 100 0 255 become 55 155 255 0; (55,0,0) is nearest entry 3, (155,0,0)
  // entry 2, white entry 1, black entry 0.
  Viewer v = PaletteViewer();
  ASSERT_EQ(ApplyByRoute(v, Route::kBrightness, Negative), 0);
  EXPECT_EQ(Row0(v.work, 5), (std::vector<int>{3, 2, 1, 0, 0}));
  EXPECT_EQ(v.work.paletteLength, 12);
  EXPECT_EQ(v.work.palette[6], 200);

  // The direct route works on the indices themselves.
  v = PaletteViewer();
  ASSERT_EQ(ApplyByRoute(v, Route::kDirect, Mirror), 0);
  EXPECT_EQ(Row0(v.work, 4), (std::vector<int>{1, 0, 3, 2}));

  // A failing operation leaves the indices as they were.
  v = PaletteViewer();
  EXPECT_EQ(ApplyByRoute(v, Route::kBrightness, [](ImageRecord& im) { return Pixellize(im, 2); }),
            kValueRefused);
  EXPECT_EQ(Row0(v.work, 4), (std::vector<int>{2, 3, 0, 1}));
}

// Planes of 2x1 pixels: red 10 30, green 100 200, blue 0 9; HiColor, so no display image.
Viewer PlanesViewer() {
  Viewer v;
  v.is24 = 1;
  v.hiColor = 1;
  EXPECT_EQ(imaging::AllocateRgbImage(v.planes, 10, 10), 0);
  const int values[3][2] = {{10, 30}, {100, 200}, {0, 9}};
  for (int i = 0; i < 3; ++i) {
    v.planes.Plane(i).area = {0, 0, 1, 0};
    v.planes.Plane(i).At(0, 0) = static_cast<uint8_t>(values[i][0]);
    v.planes.Plane(i).At(1, 0) = static_cast<uint8_t>(values[i][1]);
  }
  return v;
}

TEST(PlanesRoute, EveryPlaneAndItsOwnThreshold) {
  Viewer v = PlanesViewer();
  ASSERT_EQ(ApplyByRoute(v, Route::kBrightness, Negative), 0);
  EXPECT_EQ(Row0(v.planes.red, 2), (std::vector<int>{245, 225}));
  EXPECT_EQ(Row0(v.planes.green, 2), (std::vector<int>{155, 55}));
  EXPECT_EQ(Row0(v.planes.blue, 2), (std::vector<int>{255, 246}));

  // Means 20, 150 and 4; the prompt keeps (20 + 150 + 4) / 3.
  v = PlanesViewer();
  int reported = -1;
  ASSERT_EQ(KodalithByRoute(v, 0, false, &reported), 0);
  EXPECT_EQ(reported, 58);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Row0(v.planes.Plane(i), 2), (std::vector<int>{0, 255})) << i;

  // A set level is the same for all three planes.
  v = PlanesViewer();
  ASSERT_EQ(KodalithByRoute(v, 20, false, &reported), 0);
  EXPECT_EQ(reported, 20);
  EXPECT_EQ(Row0(v.planes.blue, 2), (std::vector<int>{0, 0}));

  // The first failing plane stops the rest.
  v = PlanesViewer();
  int calls = 0;
  EXPECT_EQ(ApplyByRoute(v, Route::kBrightness, [&](ImageRecord&) { return ++calls == 1 ? -14 : 0; }), -14);
  EXPECT_EQ(calls, 1);

  v = PlanesViewer();
  EXPECT_EQ(ChangeColourPalette(v, 1, 2, 3), imaging::kNo24BitSupport);
  EXPECT_EQ(AdjustAspect(v), imaging::kNo24BitSupport);
}

TEST(GreyScale, PaletteAndPlanes) {
  Viewer v = PaletteViewer();
  ASSERT_EQ(GreyScaleCurrent(v), 0);
  // (30 * 200) / 100 = 60 and 30; white 255, black 0.
  EXPECT_EQ(Row0(v.work, 4), (std::vector<int>{60, 30, 0, 255}));
  EXPECT_EQ(v.work.paletteLength, 0);
  EXPECT_EQ(v.work.palette[3 * 60 + 1], 60);

  // 24-bit: reduced first, so the red 255 is 248 in the palette: 30 * 248 / 100 = 74.
  v = PlanesViewer();
  for (int i = 0; i < 3; ++i) v.planes.Plane(i).At(0, 0) = i == 0 ? 255 : 0;
  ASSERT_EQ(GreyScaleCurrent(v), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.planes.Plane(i).At(0, 0), 74) << i;
  EXPECT_TRUE(v.work.Empty());  // allocated for the HiColor image only for the while
}

TEST(ChangePalette, GreyImageUnchanged) {
  Viewer v = PaletteViewer();
  v.work.paletteLength = 0;
  v.work.palette[0] = 5;
  ASSERT_EQ(ChangeColourPalette(v, 10, 10, 10), 0);
  EXPECT_EQ(v.work.palette[0], 5);
}

TEST(AspectCorrection, WithAndWithoutBackup) {
  // Rows of values 0, 10, ..., 60 in a 7-row region: 0 10 20 35 written.
  auto rows = [](ImageRecord& im) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < im.width; ++x) im.At(x, y) = static_cast<uint8_t>(y == 3 ? 31 : y * 10);
  };
  Viewer v;
  v.is24 = 0;
  ASSERT_EQ(imaging::AllocateImage(v.work, 12, 10), 0);
  rows(v.work);
  v.work.area = {1, 0, 11, 6};
  ASSERT_EQ(AdjustAspect(v), 0);
  EXPECT_EQ(v.work.width, 11);
  EXPECT_EQ(v.work.area.bottom, 3);
  EXPECT_EQ(v.work.At(0, 3), 35);
  EXPECT_EQ(v.work.At(0, 2), 20);

  // With a backup the source is the backup's whole image, the region emptied first.
  Viewer b;
  b.is24 = 0;
  b.hasBackup = true;
  ASSERT_EQ(imaging::AllocateImage(b.backup, 10, 10), 0);
  ASSERT_EQ(imaging::AllocateImage(b.work, 10, 10), 0);
  rows(b.backup);
  for (int y = 0; y < 10; ++y) b.work.At(5, y) = 99;
  b.backup.area = {0, 0, 9, 6};
  ASSERT_EQ(AdjustAspect(b), 0);
  EXPECT_EQ(b.work.area.bottom, 3);
  EXPECT_EQ(b.work.At(5, 3), 35);
  EXPECT_EQ(b.work.At(5, 4), 0);

  b.work.area = {0, 0, 9, 2};  // three rows: nothing would be written
  EXPECT_EQ(AdjustAspect(b), imaging::kDimensionsOutOfRange);
  EXPECT_EQ(b.work.At(5, 0), 0);
}

TEST(Rotation, PlanesAndTheirDisplayImage) {
  Viewer v = PlanesViewer();
  v.hiColor = 0;
  ASSERT_EQ(imaging::AllocateImage(v.work, 10, 10), 0);
  ASSERT_EQ(RotateCurrent(v, true), 0);
  // Clockwise: the region's top row (two pixels) is the rightmost column of the corner.
  EXPECT_EQ(v.planes.green.At(0, 0), 100);
  EXPECT_EQ(v.planes.green.At(0, 1), 200);
  EXPECT_EQ(v.work.At(0, 0) != v.work.At(0, 1), true);
  const uint8_t* e = &v.work.palette[v.work.At(0, 1) * 3];
  EXPECT_EQ(e[0], 24);  // 30 in 5 bits, times 8
  EXPECT_EQ(e[1], 200);
  EXPECT_EQ(e[2], 8);
}

TEST(ColourReduction, FewColoursKeptApartFromTheLowBits) {
  imaging::RgbImage planes;
  ASSERT_EQ(imaging::AllocateRgbImage(planes, 10, 10), 0);
  const int colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 17, 250}};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      for (int i = 0; i < 3; ++i) planes.Plane(i).At(x, y) = static_cast<uint8_t>(colours[(x + y) % 4][i]);
  ImageRecord dest;
  ASSERT_EQ(imaging::AllocateImage(dest, 10, 10), 0);
  ReduceColours(planes, dest);
  EXPECT_EQ(dest.paletteLength, 768);
  std::set<int> used;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const int k = dest.At(x, y);
      used.insert(k);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dest.palette[k * 3 + i], colours[(x + y) % 4][i] / 8 * 8) << x << "," << y;
    }
  EXPECT_EQ(used.size(), 4u);

  // And back: entry colours into three planes; a grey image through the ramp.
  imaging::RgbImage back;
  ASSERT_EQ(PlanesFromImage(dest, back), 0);
  EXPECT_EQ(back.blue.At(3, 0), 248);
  dest.paletteLength = 0;
  ASSERT_EQ(PlanesFromImage(dest, back), 0);
  EXPECT_EQ(back.green.At(0, 0), dest.At(0, 0));
}

// Regions of one pixel and of two by two on every kind: every operation either works
// or gives its error, and nothing outside the region moves.
TEST(TinyRegions, EveryOperationOnEveryKind) {
  using Op = std::function<int(Viewer&)>;
  auto route = [](Route r, GreyOperation op) { return Op([=](Viewer& v) { return ApplyByRoute(v, r, op); }); };
  const std::vector<std::pair<const char*, Op>> ops = {
      {"brighten 1", route(Route::kBrightness, [](ImageRecord& im) { return Brighten(im, 1, 40); })},
      {"brighten 2", route(Route::kBrightness, [](ImageRecord& im) { return Brighten(im, 2, 0); })},
      {"brighten 3", route(Route::kBrightness, [](ImageRecord& im) { return Brighten(im, 3, 0); })},
      {"brighten 4", route(Route::kBrightness, [](ImageRecord& im) { return Brighten(im, 4, 0); })},
      {"contrast", route(Route::kBrightness, [](ImageRecord& im) { return ExpandContrast(im, 15, 240); })},
      {"exchange", route(Route::kDirect, [](ImageRecord& im) { return ExchangeLevels(im, 0, 255, 3); })},
      {"negative", route(Route::kBrightness, Negative)},
      {"blur", route(Route::kBrightness, [](ImageRecord& im) { return Blur(im, 255); })},
      {"sharpen", route(Route::kBrightness, SharpenCoarse)},
      {"pixellize", route(Route::kBrightness, [](ImageRecord& im) { return Pixellize(im, 2); })},
      {"mirror", route(Route::kDirect, Mirror)},
      {"invert", route(Route::kDirect, Invert)},
      {"kodalith", [](Viewer& v) { int t; return KodalithByRoute(v, 0, true, &t); }},
      {"rotate", [](Viewer& v) { return RotateCurrent(v, false); }},
      {"aspect", AdjustAspect},
      {"grey", GreyScaleCurrent},
      {"palette", [](Viewer& v) { return ChangeColourPalette(v, 5, 5, 5); }},
  };
  for (int side : {1, 2})
    for (int kind = 0; kind < 3; ++kind)
      for (const auto& [name, op] : ops) {
        Viewer v = kind == 2 ? PlanesViewer() : PaletteViewer();
        if (kind == 0) v.work.paletteLength = 0;
        v.SetArea({4, 4, 3 + side, 3 + side});
        ImageRecord& probe = kind == 2 ? v.planes.green : v.work;
        probe.At(0, 9) = 77;
        const int rc = op(v);
        EXPECT_TRUE(rc == 0 || rc == kValueRefused || rc == imaging::kDimensionsOutOfRange ||
                    rc == imaging::kNo24BitSupport)
            << name << " " << kind << " " << side << ": " << rc;
        if (std::string(name) != "rotate" && rc == 0) {
          EXPECT_EQ((kind == 2 ? v.planes.green : v.work).At(0, 9), 77) << name << " " << kind;
        }
      }
}

TEST(PromptNumbers, PairsAndTriples) {
  const struct { const char* text; char first, second; int a, b, c; } cases[] = {
      {"10,20", ',', ',', 10, 20, 10},
      {"50", ',', ',', 0, 50, 50},
      {"1,2,3", ',', ',', 1, 2, 3},
      {"200-100,0", '-', ',', 200, 100, 0},
      {"20-25,255", '-', ',', 20, 25, 255},
      {"100-100", '-', ',', 100, 100, 100},
  };
  for (auto c : cases) {
    int a, b, x;
    SplitNumbers(c.text, c.first, c.second, &a, &b, &x);
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(x, c.c) << c.text;
  }
}

}  // namespace
}  // namespace iv
