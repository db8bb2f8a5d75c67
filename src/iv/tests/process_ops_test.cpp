// Operations on small regions, against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "iv/process_ops.h"

namespace iv {
namespace {

using imaging::ImageRecord;

// A 10x10 record filled with `fill` whose region is w x h at (1,1) holding `values`.
ImageRecord Region(int w, int h, const std::vector<int>& values, int fill = 7) {
  ImageRecord im;
  EXPECT_EQ(imaging::AllocateImage(im, 10, 10), 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) im.At(x, y) = static_cast<uint8_t>(fill);
  // Edges are inclusive: columns 1 to w are w columns, rows 1 to h are h rows. Starting at 1
  // leaves a ring of fill on the left and top, and w or h up to 8 leaves one on the right and
  // bottom too, for OutsideKept to check.
  im.area = {1, 1, w, h};
  for (int i = 0; i < w * h; ++i) im.At(1 + i % w, 1 + i / w) = static_cast<uint8_t>(values[i]);
  return im;
}

std::vector<int> RegionValues(const ImageRecord& im) {
  std::vector<int> out;
  for (int y = im.area.top; y <= im.area.bottom; ++y)
    for (int x = im.area.left; x <= im.area.right; ++x) out.push_back(im.At(x, y));
  return out;
}

// Everything outside the region still holds the fill.
bool OutsideKept(const ImageRecord& im, int fill = 7) {
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const bool inside = x >= im.area.left && x <= im.area.right && y >= im.area.top && y <= im.area.bottom;
      if (!inside && im.At(x, y) != fill) return false;
    }
  return true;
}

TEST(LevelTables, EntriesByHand) {
  struct Case {
    const char* name;
    int rc;
    LevelTable t;
    std::vector<std::pair<int, int>> entries;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, int rc, const LevelTable& t, std::vector<std::pair<int, int>> e) {
    // The table is copied into the case, so the one t can be refilled by the next builder.
    cases.push_back({name, rc, t, e});
  };
  LevelTable t{};
  int rc = BrightenAllTable(100, &t);
  add("all +100", rc, t, {{0, 100}, {155, 255}, {200, 255}});
  rc = BrightenAllTable(-50, &t);
  add("all -50", rc, t, {{30, 0}, {50, 0}, {100, 50}, {255, 205}});
  add("midrange", 0, MidrangeTable(), {{0, 0}, {12, 4}, {16, 8}, {32, 57}, {128, 218}, {154, 231}, {231, 255}, {255, 255}});
  rc = ContrastTable(100, 100, &t);
  // Equal limits leave no slope to compute: the table becomes a step, 0 up to the limit and 255
  // above it.
  add("contrast 100-100", rc, t, {{0, 0}, {100, 0}, {101, 255}, {255, 255}});
  rc = ContrastTable(240, 15, &t);  // exchanged
  // Limits given the wrong way round are swapped to 15..240, then (v - 15) * 255 / 225 is cut to a
  // whole number: v = 127 gives 126.9, so 126.
  add("contrast 240-15", rc, t, {{15, 0}, {16, 1}, {127, 126}, {239, 253}, {240, 255}});
  rc = ExchangeTable(200, 100, 0, &t);
  // Both ends belong to the range: 100 and 200 change, 99 and 201 keep their level.
  add("exchange 200-100,0", rc, t, {{99, 99}, {100, 0}, {150, 0}, {200, 0}, {201, 201}});
  add("negative", 0, NegativeTable(), {{0, 255}, {100, 155}, {255, 0}});
  rc = KodalithTable(128, &t);
  add("kodalith 128", rc, t, {{0, 0}, {127, 0}, {128, 255}});
  for (const Case& c : cases) {
    EXPECT_EQ(c.rc, 0) << c.name;
    for (auto [v, want] : c.entries) EXPECT_EQ(c.t[v], want) << c.name << " at " << v;
  }
  // Each call has one argument a single step too far, and is refused with kValueRefused rather
  // than limited.
  EXPECT_EQ(BrightenAllTable(256, &t), kValueRefused);
  EXPECT_EQ(BrightenAllTable(-256, &t), kValueRefused);
  EXPECT_EQ(ContrastTable(-1, 20, &t), kValueRefused);
  EXPECT_EQ(ContrastTable(0, 256, &t), kValueRefused);
  EXPECT_EQ(ExchangeTable(0, 20, 256, &t), kValueRefused);
  EXPECT_EQ(KodalithTable(256, &t), kValueRefused);
}

// Four pixels each of 0, 64, 128 and 255: C = 2 (0..63), 6 (64..127), 10 (128..254),
// 12 (255); histogram scale s = 12 * 8192 / 65025 = 1.
TEST(Brighten, HistogramAndLinearProcesses) {
  // Levels 0 and 255 count half in C: 4 / 2 = 2, then + 4 = 6, + 4 = 10, and + 4 / 2 = 12.
  const std::vector<int> pixels = {0, 64, 128, 255, 0, 64, 128, 255, 0, 64, 128, 255, 0, 64, 128, 255};
  ImageRecord im = Region(4, 4, pixels);
  ASSERT_EQ(Brighten(im, 3, 0), 0);
  // sqrt(2 * 8192) = 128, sqrt(6 * 8192) = 221.7, sqrt(10 * 8192) = 286 -> 255.
  EXPECT_EQ(RegionValues(im), (std::vector<int>{128, 221, 255, 255, 128, 221, 255, 255, 128, 221,
                                                255, 255, 128, 221, 255, 255}));
  EXPECT_TRUE(OutsideKept(im));
  im = Region(4, 4, pixels);
  ASSERT_EQ(Brighten(im, 4, 0), 0);
  // 2 * 255 / 12 = 42, 6 * 255 / 12 = 127, 10 * 255 / 12 = 212.
  EXPECT_EQ(RegionValues(im)[0], 42);
  EXPECT_EQ(RegionValues(im)[1], 127);
  EXPECT_EQ(RegionValues(im)[2], 212);
  EXPECT_EQ(RegionValues(im)[3], 255);

  ImageRecord small = Region(3, 3, std::vector<int>(9, 50));
  EXPECT_EQ(Brighten(small, 3, 0), imaging::kDimensionsOutOfRange);
  EXPECT_EQ(RegionValues(small), std::vector<int>(9, 50));
  // By the same count a lone pixel at 0 makes 1 / 2 = 0, a total that cannot serve as a divisor;
  // the call still succeeds and keeps the pixel.
  ImageRecord one = Region(1, 1, {0});  // nothing to stretch
  EXPECT_EQ(Brighten(one, 4, 0), 0);
  EXPECT_EQ(RegionValues(one), std::vector<int>{0});
}

// 600x600, half 50 and half 200: C = 180000 (50..199), 360000 from 200; at or above
// 0x3FFFF the scale is (360000 / 65025) * 8192 = 40960.
TEST(Brighten, HistogramProcessOfALargeRegion) {
  ImageRecord im;
  ASSERT_EQ(imaging::AllocateImage(im, 600, 600), 0);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 600; ++x) im.At(x, y) = y < 300 ? 50 : 200;
  // 360000 * 8192 is 2949120000, more than a signed 32-bit integer holds, and 262143 (0x3FFFF) is
  // the last total whose product fits. Hence the division first: 360000 / 65025 = 5, and 5 * 8192
  // = 40960.
  ASSERT_EQ(Brighten(im, 3, 0), 0);
  EXPECT_EQ(im.At(0, 0), 189);    // sqrt(180000 * 8192 / 40960) = sqrt(36000)
  EXPECT_EQ(im.At(0, 599), 255);  // sqrt(72000) = 268, limited
}

TEST(Kodalith, AutomaticThresholdIsTheMean) {
  for (int level : {0, 25}) {  // a set level of 0 is automatic too
    ImageRecord im = Region(2, 2, {10, 20, 30, 41});  // mean 101 / 4 = 25
    int used = -1;
    ASSERT_EQ(Kodalith(im, level, &used), 0);
    EXPECT_EQ(used, 25);
    EXPECT_EQ(RegionValues(im), (std::vector<int>{0, 0, 255, 255}));
  }
  ImageRecord im = Region(2, 2, {10, 20, 30, 41});
  int used = 0;
  // Levels 21 and 25 split these four pixels alike, so only `used` tells whether the given level
  // or the mean was taken.
  ASSERT_EQ(Kodalith(im, 21, &used), 0);
  EXPECT_EQ(RegionValues(im), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(used, 21);
}

// 10  20  30  40
// 50  60 100  80     inner pixels 60 (neighbours 510) and 100 (neighbours 560)
// 90 100 110 120
TEST(Filters3x3, InnerPixelsFromUnfilteredValues) {
  const std::vector<int> grid = {10, 20, 30, 40, 50, 60, 100, 80, 90, 100, 110, 120};
  struct Case {
    const char* name;
    int (*op)(ImageRecord&, int);
    int arg;
    int left, right;
  };
  // With c the old centre, blur is the mean of all nine, (510 + 60) / 9 = 63, taken when it
  // differs from c by no more than the argument, so 3 changes 60 but 2 does not. Gentle fits 3c
  // less the left and right neighbours, 180 - 150 = 30; coarse 9c - sum, 900 - 560 limited to 255;
  // outline 8c - sum, 480 - 510 limited to 0.
  const Case cases[] = {
      {"blur 255", [](ImageRecord& im, int a) { return Blur(im, a); }, 255, 63, 73},
      {"blur 3", [](ImageRecord& im, int a) { return Blur(im, a); }, 3, 63, 100},
      {"blur 2", [](ImageRecord& im, int a) { return Blur(im, a); }, 2, 60, 100},
      {"gentle", [](ImageRecord& im, int) { return SharpenGentle(im); }, 0, 30, 160},
      {"coarse", [](ImageRecord& im, int) { return SharpenCoarse(im); }, 0, 30, 255},
      {"outline", [](ImageRecord& im, int) { return Outline(im); }, 0, 0, 240},
  };
  for (const Case& c : cases) {
    ImageRecord im = Region(4, 3, grid);
    ASSERT_EQ(c.op(im, c.arg), 0) << c.name;
    std::vector<int> want = grid;
    // Indexes 5 and 6 are the inner pixels; the ten around them have no full ring of neighbours
    // inside the region and keep their values. Reading the filtered 30 instead of 60 would make
    // the right gentle value 190.
    want[5] = c.left, want[6] = c.right;
    EXPECT_EQ(RegionValues(im), want) << c.name;
    EXPECT_TRUE(OutsideKept(im)) << c.name;
  }
}

TEST(Pixellize, WholeBlocksOnly) {
  ImageRecord im = Region(5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Blocks of 2x2 take their mean: (1 + 2 + 6 + 7) / 4 = 4 and (3 + 4 + 8 + 9) / 4 = 6. The fifth
  // column is no whole block and stays.
  ASSERT_EQ(Pixellize(im, 2), 0);
  EXPECT_EQ(RegionValues(im), (std::vector<int>{4, 4, 6, 6, 5, 4, 4, 6, 6, 10}));
  EXPECT_EQ(Pixellize(im, 3), kValueRefused);  // above the smaller side

  // Factor 10 over 25 columns: two blocks per block row, a strip of 5 left.
  ImageRecord wide;
  ASSERT_EQ(imaging::AllocateImage(wide, 25, 10), 0);
  // Only row 0 is set; the sums below count on the other nine rows being 0 after allocation.
  for (int x = 0; x < 25; ++x) wide.At(x, 0) = static_cast<uint8_t>(x * 10);
  ASSERT_EQ(Pixellize(wide, 10), 0);
  EXPECT_EQ(wide.At(9, 9), 4);    // (0 + 10 + ... + 90) / 100
  EXPECT_EQ(wide.At(10, 0), 14);  // (100 + ... + 190) / 100
  EXPECT_EQ(wide.At(20, 0), 200);
  EXPECT_EQ(wide.At(20, 1), 0);
}

TEST(Flips, MirrorAndInvertTheRegion) {
  ImageRecord im = Region(3, 2, {1, 2, 3, 4, 5, 6});
  Mirror(im);
  EXPECT_EQ(RegionValues(im), (std::vector<int>{3, 2, 1, 6, 5, 4}));
  EXPECT_TRUE(OutsideKept(im));
  im = Region(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  Invert(im);
  EXPECT_EQ(RegionValues(im), (std::vector<int>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  EXPECT_TRUE(OutsideKept(im));
}

TEST(Rotate, RegionIntoTheTopLeftCorner) {
  // a b c / d e f at (1,1) of a 10x12 image.
  ImageRecord im;
  ASSERT_EQ(imaging::AllocateImage(im, 10, 12), 0);
  im.area = {1, 1, 3, 2};
  const int values[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) im.At(1 + i % 3, 1 + i / 3) = static_cast<uint8_t>(values[i]);
  im.At(9, 11) = 99;  // outside the region: not carried over
  im.paletteLength = 3, im.palette[0] = 42;
  struct Case {
    bool clockwise;
    int grid[3][2];  // rows of the new 2-wide, 3-tall corner
  };
  // Clockwise, the left column read upwards becomes the top row: 4, 1. The other way, the right
  // column read downwards does: 3, 6.
  const Case cases[] = {{true, {{4, 1}, {5, 2}, {6, 3}}}, {false, {{3, 6}, {2, 5}, {1, 4}}}};
  for (const Case& c : cases) {
    ImageRecord out;
    ASSERT_EQ(RotateImage(im, out, c.clockwise), 0);
    EXPECT_EQ(out.width, 12);
    EXPECT_EQ(out.height, 10);
    EXPECT_EQ(out.area.right, 11);
    EXPECT_EQ(out.area.bottom, 9);
    EXPECT_EQ(out.palette[0], 42);
    int sum = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) sum += out.At(x, y);
    EXPECT_EQ(sum, 21);  // the rest is black
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(out.At(x, y), c.grid[y][x]) << c.clockwise << x << y;
  }
}

// A region wider and taller than the 8-pixel blocks with strips left over: every
// pixel lands where a quarter turn puts it.
TEST(Rotate, LargerRegionsEveryPixel) {
  ImageRecord im;
  ASSERT_EQ(imaging::AllocateImage(im, 40, 30), 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) im.At(x, y) = static_cast<uint8_t>(x * 7 + y * 13);
  // 26 is 3 blocks of 8 and 2 over, 19 is 2 blocks and 3 over, so both strips are exercised.
  im.area = {3, 2, 3 + 26 - 1, 2 + 19 - 1};  // 26 x 19
  for (bool clockwise : {true, false}) {
    ImageRecord out;
    ASSERT_EQ(RotateImage(im, out, clockwise), 0);
    int wrong = 0;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 26; ++x) {
        // In a region 26 wide and 19 tall the top left pixel goes to (18, 0) clockwise and to (0,
        // 25) the other way.
        const int nx = clockwise ? 18 - y : y, ny = clockwise ? x : 25 - x;
        wrong += out.At(nx, ny) != im.At(3 + x, 2 + y);
      }
    EXPECT_EQ(wrong, 0) << clockwise;
    EXPECT_EQ(out.At(19, 0), 0) << clockwise;   // beyond the turned region: black
    EXPECT_EQ(out.At(0, 26), 0) << clockwise;
  }
}

TEST(CompressRows, ThreeCopiedTwoAveraged) {
  // The counts follow from the last row's index, rows - 1 = 5q + r: 4q are written, and 3 more
  // when r is 3 or 4. For 204, 203 = 5 * 40 + 3 gives 163; for 3, r = 2 gives 0.
  const struct { int rows, written; } heights[] = {{200, 159}, {201, 160}, {204, 163}, {5, 3}, {3, 0}};
  for (auto [rows, written] : heights) {
    ImageRecord from, to;
    ASSERT_EQ(imaging::AllocateImage(from, 10, rows), 0);
    ASSERT_EQ(imaging::AllocateImage(to, 10, rows), 0);
    from.area.bottom = to.area.bottom = rows - 1;  // sides below 10 are raised
    EXPECT_EQ(CompressRows(from, to), written) << rows;
  }
  ImageRecord from, to;
  ASSERT_EQ(imaging::AllocateImage(from, 10, 10), 0);
  ASSERT_EQ(imaging::AllocateImage(to, 10, 10), 0);
  const int rows[] = {0, 10, 20, 31, 40, 50, 60};
  for (int y = 0; y < 7; ++y) from.At(2, y) = static_cast<uint8_t>(rows[y]);
  from.area = {0, 0, 9, 6};
  ASSERT_EQ(CompressRows(from, to), 4);
  EXPECT_EQ(to.At(2, 0), 0);
  EXPECT_EQ(to.At(2, 2), 20);
  EXPECT_EQ(to.At(2, 3), 35);  // (31 + 40) / 2
  EXPECT_EQ(to.At(2, 4), 0);   // rows 5 and 6 are dropped
}

TEST(GreyTable, WeightsOfTheEntries) {
  ImageRecord im;
  ASSERT_EQ(imaging::AllocateImage(im, 10, 10), 0);
  const uint8_t entries[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 100, 200, 50};
  std::copy(std::begin(entries), std::end(entries), im.palette.begin());
  // The length counts bytes, three to an entry: 12 is four entries.
  im.paletteLength = 12;
  const LevelTable t = GreyTable(im);
  EXPECT_EQ(t[0], 76);
  EXPECT_EQ(t[1], 150);
  EXPECT_EQ(t[2], 28);
  EXPECT_EQ(t[3], 153);  // (3000 + 11800 + 550) / 100
  // With no palette in use the pixel values are grey levels already, so 200 maps to itself.
  im.paletteLength = 0;
  EXPECT_EQ(GreyTable(im)[200], 200);
}

TEST(ChangePalette, EntriesInUseLimited) {
  ImageRecord im;
  ASSERT_EQ(imaging::AllocateImage(im, 10, 10), 0);
  im.palette[0] = 250, im.palette[1] = 10, im.palette[2] = 100, im.palette[3] = 5;
  // One entry of three bytes is in use, so the fourth byte, the next entry's red, must not get the
  // + 10.
  im.paletteLength = 3;
  ChangePaletteEntries(im, 10, -20, 0);
  EXPECT_EQ(im.palette[0], 255);
  EXPECT_EQ(im.palette[1], 0);
  EXPECT_EQ(im.palette[2], 100);
  EXPECT_EQ(im.palette[3], 5);  // not in use
}

}  // namespace
}  // namespace iv
