#include "imaging/resize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace imaging {
namespace {

// Source row 0 holds the values 0..n-1 across; the result row says which source
// columns each destination pixel took.
TEST(Resize, NearestNeighbourRepeatsOrDrops) {
  struct Case { ImageArea from; ImageArea to; std::vector<int> columns; } cases[] = {
      {{0, 0, 2, 0}, {0, 0, 5, 0}, {0, 0, 1, 1, 2, 2}},           // doubled
      {{0, 0, 5, 0}, {0, 0, 2, 0}, {0, 2, 4}},                    // halved
      {{2, 0, 4, 0}, {3, 0, 7, 0}, {2, 2, 3, 3, 4}},              // areas inside both
      {{0, 0, 9, 0}, {0, 0, 9, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // same size: a copy
      {{0, 0, 9, 0}, {0, 0, 0, 0}, {0}},
  };
  for (const auto& c : cases) {
    ImageRecord src, dst;
    ASSERT_EQ(AllocateImage(src, 12, 12), 0);
    ASSERT_EQ(AllocateImage(dst, 12, 12), 0);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) src.At(x, y) = static_cast<uint8_t>(x + 16 * y);
    std::memset(dst.buffer.get(), 0xEE, dst.Bytes());
    src.area = c.from;
    dst.area = c.to;
    ResizeImage(src, dst);
    for (int x = 0; x < 12; ++x) {
      int want = x >= c.to.left && x <= c.to.right ? c.columns[x - c.to.left] : 0xEE;
      EXPECT_EQ(dst.At(x, 0), want) << "column " << x;
      EXPECT_EQ(dst.At(x, 1), 0xEE);  // outside the destination area: untouched
    }
  }
}

TEST(Resize, RowsAndPlanesFollowTheSameRule) {
  RgbImage src, dst;
  ASSERT_EQ(AllocateRgbImage(src, 10, 30), 0);
  ASSERT_EQ(AllocateRgbImage(dst, 25, 12), 0);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 10; ++x) src.Plane(c).At(x, y) = static_cast<uint8_t>(y * 3 + c);
  ResizeRgbImage(src, dst);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 25; ++x) ASSERT_EQ(dst.Plane(c).At(x, y), (y * 30 / 12) * 3 + c);
}

}  // namespace
}  // namespace imaging
