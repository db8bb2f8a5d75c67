// Nearest-neighbour resizing: pixels repeated or dropped, never averaged.
#pragma once

#include "imaging/image_record.h"

namespace imaging {

// Fills the destination's area from the source's area. The areas may differ in size
// both ways; the palettes are left alone.
void ResizeImage(const ImageRecord& from, ImageRecord& to);
void ResizeRgbImage(const RgbImage& from, RgbImage& to);

}  // namespace imaging
