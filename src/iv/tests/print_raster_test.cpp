// The PCL job of tiny pictures, byte for byte, against sequences worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iv/print_image.h"
#include "iv/print_raster.h"

namespace iv {
namespace {

TEST(PrintLayout, EdgesInDots) {
  // Defaults: 300 dpi, size 8, column 100, row 0; a 640x480 picture.
  PrintLayout p = LayoutFor(300, 8, 0, 100, 0, false, 640, 480);
  EXPECT_EQ(p.x0, 100);
  EXPECT_EQ(p.x1, 2399);
  EXPECT_EQ(p.y0, 0);
  EXPECT_EQ(p.y1, 1724);
  p = LayoutFor(150, 8, 0, 100, 0, false, 640, 480);
  EXPECT_EQ(p.x1, 1200);
  p = LayoutFor(300, 8, 100, 0, 0, false, 100, 1000);  // bottom limited
  EXPECT_EQ(p.y1, 3149);
}

TEST(PrintLayout, RasterWidthOfTheDefaultPage) {
  imaging::ImageRecord grey;
  ASSERT_EQ(imaging::AllocateImage(grey, 640, 480), 0);
  std::vector<uint8_t> out;
  ASSERT_EQ(AppendRasterJob(grey, LayoutFor(300, 8, 0, 100, 0, false, 640, 480), &out), 0);
  const std::string job(out.begin(), out.end());
  EXPECT_EQ(job.substr(0, 26), "\033*r0F\033*t300R\033*p100x0Y\033*r1A");
  EXPECT_NE(job.find("\033*b288W"), std::string::npos);  // (2300 + 7) / 8 bytes a row
}

TEST(ScalePattern, ExtraRepeatsSpreadEvenly) {
  // 2 to 5 pixels: twice each and 128 extra flags, the first at 0, the next at 2.
  const ScalePattern p = MakeScalePattern(5, 2);
  EXPECT_EQ(p.whole, 2);
  int flags = 0;
  for (uint8_t f : p.extra) flags += f;
  EXPECT_EQ(flags, 128);
  EXPECT_EQ(p.extra[0], 1);
  EXPECT_EQ(p.extra[1], 0);
  EXPECT_EQ(p.extra[2], 1);
  const ScalePattern q = MakeScalePattern(4, 2);
  EXPECT_EQ(q.whole, 2);
  for (uint8_t f : q.extra) EXPECT_EQ(f, 0);
}

TEST(PrintLayout, RefusedRasters) {
  imaging::ImageRecord grey;
  ASSERT_EQ(imaging::AllocateImage(grey, 10, 10), 0);
  std::vector<uint8_t> out;
  EXPECT_EQ(AppendRasterJob(grey, LayoutFor(200, 8, 0, 100, 0, false, 20, 20), &out), -1);
  EXPECT_EQ(AppendRasterJob(grey, LayoutFor(75, 1, 0, 60, 5, false, 22, 11), &out), -1);  // 2 rows < frame 5
  EXPECT_EQ(AppendRasterJob(grey, LayoutFor(300, 8, 3200, 100, 0, false, 20, 20), &out), -1);
  EXPECT_TRUE(out.empty());
}

// A 2x1 grey picture (100, 200) at 75 dpi from column 60 to 75 in proportions 22:11:
// 4 raster pixels wide (each source pixel twice), 2 rows (the one row twice).
Viewer TinyPicture(int mode, int border) {
  Viewer v;
  v.is24 = 0;
  EXPECT_EQ(imaging::AllocateImage(v.work, 10, 10), 0);
  v.work.At(0, 0) = 100, v.work.At(1, 0) = 200;
  v.work.area = {0, 0, 1, 0};
  v.req.ImageDPI = 75, v.req.ImageSize = 1, v.req.ImageRow = 0, v.req.ImageColumn = 60;
  v.req.ImagePrtMode = mode, v.req.ImageBorder = border;
  return v;
}

std::string JobOf(Viewer& v, const PrintAnswers& a = {true, 22, 11, 0, false, ""}) {
  std::vector<uint8_t> job;
  EXPECT_EQ(BuildPrintJob(v, a, &job), 0);
  return std::string(job.begin(), job.end());
}

const std::string kStart = "\033*r0F\033*t75R\033*p60x0Y\033*r1A";

TEST(PrintJob, HalftoneScreen) {
  // Row 0 of the screen 112 40 72 104 against 100 100 200 200: black white white white,
  // spare bits white, inverted: 0x80. Row 1 (88 8 16 48): all white: 0x00.
  Viewer v = TinyPicture(1, 0);
  EXPECT_EQ(JobOf(v), kStart + "\033*b1W\x80" + "\033*b1W" + std::string(1, '\0') + "\033*rB\f");
}

TEST(PrintJob, ErrorDiffusion) {
  // First row: 100 -> black (error 100); 100 + 700/48 = 114 black; 200 + 1298/48 = 227
  // white (-28); 200 + (570 - 196 + 500 + 342)/48 = 225 white (-30): 0xC0.
  // Second row, reaching into the array's following rows: 117 black, 136 white,
  // 215 white, 195 white: 0x80.
  Viewer v = TinyPicture(0, 0);
  EXPECT_EQ(JobOf(v), kStart + "\033*b1W\xC0" + "\033*b1W\x80" + "\033*rB\f");
}

TEST(PrintJob, FrameAroundThePicture) {
  // Frame 2 dots thick around 60..76 by 0..8 (4 x 2 raster pixels of 4 dots).
  Viewer v = TinyPicture(1, 2);
  EXPECT_EQ(JobOf(v), kStart + "\033*b1W\x80" + "\033*b1W" + std::string(1, '\0') +
                          "\033*p60x0Y\033*c16a2b0P\033*p60x6Y\033*c0P"
                          "\033*p74x0Y\033*c2a8b0P\033*p60x0Y\033*c0P" + "\033*rB\f");
}

TEST(PrintJob, BrightnessAnswersAndGreyWeights) {
  // A palette picture: entry 1 is pure red, grey 76; +30 gives 106 and 106 against the
  // screen row 0 (112, 40): black, white.
  Viewer v = TinyPicture(1, 0);
  v.work.paletteLength = 6;
  v.work.palette[3] = 255;
  v.work.At(0, 0) = 1, v.work.At(1, 0) = 1;
  imaging::ImageRecord grey;
  ASSERT_EQ(PreparePrintPicture(v, {true, 22, 11, 30, false, ""}, &grey), 0);
  EXPECT_EQ(grey.At(0, 0), 106);
  ASSERT_EQ(PreparePrintPicture(v, {true, 22, 11, 0, true, ""}, &grey), 0);
  EXPECT_EQ(grey.At(1, 0), 152);  // midrange of 76
}

TEST(PrintJob, WorkingImageWhenNoCopyFits) {
  Viewer v = TinyPicture(1, 0);
  const std::string expected = JobOf(v, {true, 22, 11, 30, false, ""});
  ASSERT_EQ(imaging::CopyImage(v.work, v.backup), 0);
  v.hasBackup = true;
  const size_t limit = imaging::ImageMemoryLimit();
  imaging::SetImageMemoryLimit(imaging::ImageMemoryInUse() + 10);
  std::vector<uint8_t> job;
  const int rc = BuildPrintJob(v, {true, 22, 11, 30, false, ""}, &job);
  imaging::SetImageMemoryLimit(limit);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(std::string(job.begin(), job.end()), expected);
  EXPECT_EQ(v.work.At(0, 0), 100);  // back as loaded
  EXPECT_EQ(v.work.At(1, 0), 200);
}

}  // namespace
}  // namespace iv
