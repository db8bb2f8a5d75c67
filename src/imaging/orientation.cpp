/*
 * Builds a turned copy of each plane and moves it over the original only when all have succeeded,
 * so old and new are in memory together for a moment. Orientation 1 and values outside 2 to 8
 * change nothing.
 */
#include "imaging/orientation.h"

#include <utility>

namespace imaging {
namespace {

int Turn(int orientation, int w, int h, const ImageRecord& from, ImageRecord& to) {
  const bool sideways = orientation >= 5;
  const int nw = sideways ? h : w, nh = sideways ? w : h;
  int rc = AllocateImage(to, nw, nh);
  if (rc != kImageOk) return rc;
  to.palette = from.palette;
  to.paletteLength = from.paletteLength;
  for (int y = 0; y < nh; ++y) {
    uint8_t* out = to.Row(y);
    for (int x = 0; x < nw; ++x) {
      // Works backwards from each target pixel to its source. With w = 40, h = 30 and orientation
      // 6 the result is 30 x 40, and its top left comes from (0, 29), the old bottom left: a
      // clockwise quarter turn.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
      }
      out[x] = from.At(sx, sy);
    }
  }
  return kImageOk;
}

}  // namespace

int ApplyOrientation(int orientation, int w, int h, ImageRecord& image, RgbImage& rgb) {
  if (orientation < 2 || orientation > 8) return kImageOk;
  if (!rgb.Empty()) {
    RgbImage turned;
    for (int c = 0; c < 3; ++c) {
      int rc = Turn(orientation, w, h, rgb.Plane(c), turned.Plane(c));
      if (rc != kImageOk) {
        FreeRgbImage(turned);
        return rc;
      }
    }
    rgb = std::move(turned);
    return kImageOk;
  }
  if (image.Empty()) return kImageOk;
  ImageRecord turned;
  int rc = Turn(orientation, w, h, image, turned);
  if (rc != kImageOk) return rc;
  image = std::move(turned);
  return kImageOk;
}

}  // namespace imaging
