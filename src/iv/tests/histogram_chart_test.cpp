// Bar heights and the chart in the 640x350 mode: positions, colours, the mixing of the
// three planes of a 24-bit image.
#include <gtest/gtest.h>

#include "iv/histogram_chart.h"
#include "iv/key_script.h"
#include "imaging/imaging.h"
#include "viewer_rig.h"

using ivtest::Rig;

namespace {

// The buffer is 20x20 whatever the size asked for, and only the area is narrowed to w x h. Neither
// side may therefore exceed 20, and values needs at least w * h entries, given row by row.
iv::Viewer Grey(int w, int h, const std::vector<int>& values) {
  iv::Viewer v;
  v.is24 = 0;
  EXPECT_EQ(imaging::AllocateImage(v.work, 20, 20), 0);
  v.work.area = {0, 0, w - 1, h - 1};
  for (int i = 0; i < w * h; ++i) v.work.At(i % w, i / w) = static_cast<uint8_t>(values[i]);
  return v;
}

TEST(HistogramHeights, ScaledToTheLargestCounter) {
  iv::HistogramChart chart;
  // One colour: one bar of 128.
  iv::Viewer v = Grey(2, 2, {9, 9, 9, 9});
  ASSERT_EQ(iv::HistogramHeights(v, &chart), 0);
  EXPECT_EQ(chart.heights[0][9], 128);
  EXPECT_EQ(chart.heights[0][8], 0);
  // Below 128: counter * 128 / M; 1 * 128 / 3 = 42.
  v = Grey(2, 2, {1, 1, 1, 2});
  ASSERT_EQ(iv::HistogramHeights(v, &chart), 0);
  EXPECT_EQ(chart.heights[0][1], 128);
  EXPECT_EQ(chart.heights[0][2], 42);
  // From 128 on: counter / (M / 128): 200 and 180 by 1, beyond the drawn 128.
  std::vector<int> many(390, 0);
  // The picture takes the first 380 of these entries: 200 zeros and 180 fives. The divisor 200 /
  // 128 is 1 in whole numbers, so the heights equal the counters.
  std::fill(many.begin() + 200, many.end(), 5);
  v = Grey(20, 19, std::vector<int>(many.begin(), many.begin() + 380));
  ASSERT_EQ(iv::HistogramHeights(v, &chart), 0);
  EXPECT_EQ(chart.heights[0][0], 200);
  EXPECT_EQ(chart.heights[0][5], 180);
}

TEST(HistogramChart, PaletteImageBars) {
  Rig rig;
  rig.WriteGif("pic.gif", Rig::Pattern(20, 12));
  const std::string path = rig.WriteRequest(rig.Request("pic.gif", 2));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "ctrl+h"));
  std::vector<int> column;
  int mode = 0, textPixels = 0, title = 0;
  // Queued between the keys, so it runs inside Run while the chart is on the screen; the captured
  // locals have values only after Run returns.
  rig.console.Call([&] {
    const vga::Display& d = rig.display;
    mode = d.Mode();
    // Each level is two pixels wide from x = 68, so level 3 starts at 74.
    for (int y = 0; y < 350; ++y) column.push_back(d.Pixel(68 + 2 * 3, y));
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 640; ++x) title += d.Pixel(x, y) == 9;
    for (int y = 21 * 14; y < 22 * 14; ++y)
      for (int x = 64; x < 72; ++x) textPixels += d.Pixel(x, y) == 9;  // the "0" of the scale
  });
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "esc esc"));
  ASSERT_EQ(rig.Run({path}), 0);
  EXPECT_EQ(mode, 0x10);
  // Seven values over 240 pixels: 34 or 35 each, M = 35, value 3 has 34: 34 * 128 / 35 = 124.
  ASSERT_EQ(column.size(), 350u);
  // The bar is colour 0 on a ground of 14, two rows to a unit of height: 124 units fill rows 28 to
  // 275, and rows 27 and 276 are ground again.
  EXPECT_EQ(column[275], 0);
  EXPECT_EQ(column[276 - 2 * 124], 0);
  EXPECT_EQ(column[275 - 2 * 124], 14);
  EXPECT_EQ(column[276], 14);
  // Lower bounds only: they show that text was drawn there without fixing the shape of its
  // letters.
  EXPECT_GT(title, 50);
  EXPECT_GT(textPixels, 5);
}

TEST(HistogramChart, PlanesMixTheirColours) {
  // Red 10x (12 pixels a level), green 20y (20 a level), blue all 100 (240): M = 240.
  Rig rig;
  imaging::RgbImage planes;
  ASSERT_EQ(imaging::AllocateRgbImage(planes, 20, 12), 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      planes.red.At(x, y) = static_cast<uint8_t>(10 * x);
      planes.green.At(x, y) = static_cast<uint8_t>(20 * y);
      planes.blue.At(x, y) = 100;
    }
  ASSERT_EQ(imaging::SaveTga(rig.drive.Host("pic.tga"), planes, false), 0);
  const std::string path = rig.WriteRequest(rig.Request("pic.tga", 4));
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "ctrl+h"));
  std::vector<int> at100, at10;
  std::array<uint8_t, 3> white{}, yellow{};
  rig.console.Call([&] {
    const vga::Display& d = rig.display;
    // The extra 1 reads the second pixel column of level 100, while level 10 is read at its first.
    for (int y = 0; y < 350; ++y) at100.push_back(d.Pixel(68 + 200 + 1, y)), at10.push_back(d.Pixel(68 + 20, y));
    // Taken while the chart is up, as these entries belong to the palette in force at that moment.
    white = d.PaletteEntry(7), yellow = d.PaletteEntry(6);
  });
  ASSERT_TRUE(iv::AddKeyScript(rig.console, "esc esc"));
  ASSERT_EQ(rig.Run({path}), 0);
  ASSERT_EQ(at100.size(), 350u);
  // Level 100: red 12 high, green 20, blue 240 (drawn 128).
  EXPECT_EQ(at100[275], 7);
  // Colours add as bits: 4 red, 2 green, 1 blue. At two rows a unit, red reaches up to row 252,
  // green to 236 and blue, cut at 128, to 20. The mix thus goes from 7 to 3 to 1 on the way up,
  // and row 19 is ground.
  EXPECT_EQ(at100[252], 7);
  EXPECT_EQ(at100[251], 3);
  EXPECT_EQ(at100[236], 3);
  EXPECT_EQ(at100[235], 1);
  EXPECT_EQ(at100[20], 1);
  EXPECT_EQ(at100[19], 0);
  // Level 10: red only.
  EXPECT_EQ(at10[275], 4);
  EXPECT_EQ(at10[252], 4);
  EXPECT_EQ(at10[251], 0);
  // Entry 7 mixes all three planes and entry 6 red with green, at 63, the top of the DAC's six-bit
  // range.
  EXPECT_EQ(white, (std::array<uint8_t, 3>{63, 63, 63}));
  EXPECT_EQ(yellow, (std::array<uint8_t, 3>{63, 63, 0}));
}

}  // namespace
