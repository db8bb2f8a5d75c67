// Turning a decoded picture upright by an EXIF orientation (2 to 8).
#pragma once

#include "imaging/image_record.h"

namespace imaging {

// The picture is width x height pixels at the top left of `image` (8-bit) or of
// `rgb` (planes), whichever holds one; afterwards it is upright. -14 when memory is
// short (the picture is then left as it was).
int ApplyOrientation(int orientation, int width, int height, ImageRecord& image, RgbImage& rgb);

}  // namespace imaging
