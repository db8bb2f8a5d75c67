/*
 * Decides whether a decoded picture may be allocated and spreads rows of interleaved pixels over
 * the three planes, blending alpha as it goes.
 */
#include "imaging/picture_rows.h"

namespace imaging {

int CheckPictureSize(uint64_t width, uint64_t height, unsigned bytesPerPixel, int unreadable) {
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return unreadable;
  // The sides were bounded first, so a huge claimed side never reaches this product.
  if (width * height * bytesPerPixel > ImageMemoryLimit()) return kInsufficientMemory;
  return kImageOk;
}

void PutPixelRow(RgbImage& rgb, int y, const uint8_t* px, int channels, int w) {
  uint8_t* r = rgb.red.Row(y);
  uint8_t* g = rgb.green.Row(y);
  uint8_t* b = rgb.blue.Row(y);
  switch (channels) {
    case 1:
      for (int x = 0; x < w; ++x) r[x] = g[x] = b[x] = px[x];
      break;
    case 2:
      for (int x = 0; x < w; ++x) r[x] = g[x] = b[x] = OverBackground(px[2 * x], px[2 * x + 1]);
      break;
    case 3:
      for (int x = 0; x < w; ++x, px += 3) r[x] = px[0], g[x] = px[1], b[x] = px[2];
      break;
    default:
      for (int x = 0; x < w; ++x, px += 4) {
        // Opaque pixels skip three blends that would return the same value: (200 * 255 + 127) /
        // 255 is 200.
        if (px[3] == 255) {
          r[x] = px[0], g[x] = px[1], b[x] = px[2];
        } else {
          r[x] = OverBackground(px[0], px[3]), g[x] = OverBackground(px[1], px[3]);
          b[x] = OverBackground(px[2], px[3]);
        }
      }
  }
}

}  // namespace imaging
