/*
 * Checks the allocation of 8-bit and three-plane pictures: padded sizes, starting state, error
 * codes and deep copies. Pixel buffers are charged against a process-wide limit, so the tests
 * measure from ImageMemoryInUse and restore any limit they change.
 */
#include "imaging/image_record.h"

#include <gtest/gtest.h>

namespace imaging {
namespace {

TEST(ImageRecord, NewBuffersAreBlackAtLeastTenAndWholeArea) {
  struct Case { int w, h, wantW, wantH; } cases[] = {
      {4, 6, 10, 10}, {10, 10, 10, 10}, {11, 300, 11, 300}, {1, 1, 10, 10}};
  for (auto c : cases) {
    ImageRecord img;
    ASSERT_EQ(AllocateImage(img, c.w, c.h), 0);
    EXPECT_EQ(img.width, c.wantW);
    EXPECT_EQ(img.height, c.wantH);
    EXPECT_EQ(img.area.left, 0);
    EXPECT_EQ(img.area.top, 0);
    EXPECT_EQ(img.area.right, c.wantW - 1);
    EXPECT_EQ(img.area.bottom, c.wantH - 1);
    EXPECT_EQ(img.paletteLength, 0);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) ASSERT_EQ(img.At(x, y), 0);
    // Rows follow each other without gaps, so the step between them is the padded width.
    EXPECT_EQ(img.Row(1) - img.Row(0), img.width);
  }
}

TEST(ImageRecord, BadSidesAndShortMemoryGiveErrorCodes) {
  ImageRecord img;
  EXPECT_EQ(AllocateImage(img, 0, 20), kDimensionsOutOfRange);
  EXPECT_EQ(AllocateImage(img, 20, -3), kDimensionsOutOfRange);
  EXPECT_EQ(AllocateImage(img, 70000, 20), kDimensionsOutOfRange);
  size_t old = ImageMemoryLimit();
  // A 16 x 16 picture needs 256 bytes, six more than this allows.
  SetImageMemoryLimit(ImageMemoryInUse() + 250);
  EXPECT_EQ(AllocateImage(img, 16, 16), kInsufficientMemory);
  EXPECT_TRUE(img.Empty());
  RgbImage rgb;
  // Room for two planes of 256 bytes but not the third; the two that fitted must be released
  // again.
  SetImageMemoryLimit(ImageMemoryInUse() + 2 * 256);
  EXPECT_EQ(AllocateRgbImage(rgb, 16, 16), kInsufficientMemory);
  EXPECT_TRUE(rgb.red.Empty() && rgb.green.Empty() && rgb.blue.Empty());
  SetImageMemoryLimit(old);
}

TEST(ImageRecord, FreeingGivesMemoryBackAndCopyIsDeep) {
  size_t before = ImageMemoryInUse();
  {
    // The inner scope destroys the pictures before the final memory check.
    ImageRecord a, b;
    ASSERT_EQ(AllocateImage(a, 20, 30), 0);
    a.At(3, 4) = 99;
    a.palette[5] = 7;
    a.paletteLength = 48;
    a.area = {1, 2, 10, 12};
    ASSERT_EQ(CopyImage(a, b), 0);
    a.At(3, 4) = 1;
    EXPECT_EQ(b.At(3, 4), 99);
    EXPECT_EQ(b.palette[5], 7);
    EXPECT_EQ(b.paletteLength, 48);
    EXPECT_EQ(b.area.right, 10);
    // Two buffers of 20 x 30 = 600 bytes each: the copy has its own pixels and is charged for
    // them.
    EXPECT_EQ(ImageMemoryInUse(), before + 1200);
    RgbImage rgb, rgbCopy;
    ASSERT_EQ(AllocateRgbImage(rgb, 12, 12), 0);
    rgb.blue.At(11, 11) = 4;
    ASSERT_EQ(CopyRgbImage(rgb, rgbCopy), 0);
    EXPECT_EQ(rgbCopy.blue.At(11, 11), 4);
    EXPECT_EQ(rgbCopy.red.width, 12);
  }
  EXPECT_EQ(ImageMemoryInUse(), before);
}

TEST(ImageRecord, LargestSideFitsWhenMemoryAllows) {
  ImageRecord img;
  ASSERT_EQ(AllocateImage(img, 16384, 16384), 0);
  // Touches the last byte of a 256 MiB buffer.
  img.At(16383, 16383) = 5;
  EXPECT_EQ(img.Row(16383)[16383], 5);
}

}  // namespace
}  // namespace imaging
