// Shared steps of the readers of today's formats: the size check before any
// allocation, and rows of interleaved pixels into the three colour planes.
#pragma once

#include <cstdint>

#include "imaging/image_record.h"

namespace imaging {

// Pixels with alpha are shown over the viewer's black background.
inline uint8_t OverBackground(unsigned colour, unsigned alpha) {
  return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

// `unreadable` for a side of 0 or beyond what a record holds; -14 when the decoded
// picture (bytesPerPixel per pixel, planes and working copy together) cannot fit.
int CheckPictureSize(uint64_t width, uint64_t height, unsigned bytesPerPixel, int unreadable);

// Row y (its first `width` pixels) of the planes from `channels` bytes per pixel: 1 grey, 2 grey and alpha,
// 3 RGB, 4 RGB and alpha (alpha over the background).
void PutPixelRow(RgbImage& rgb, int y, const uint8_t* pixels, int channels, int width);

}  // namespace imaging
