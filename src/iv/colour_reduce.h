// Between the colour planes of a 24-bit image and an 8-bit palette image: the
// reduction to 256 colours (display without HiColor, 8-bit saving, grey-scale,
// printing) and the way back to three planes (24-bit saving).
#pragma once

#include "imaging/image_record.h"

namespace iv {

// Fills the destination's region (the smaller of the two regions) with indices of a
// palette of at most 256 colours chosen from the planes' 15-bit colours; the
// destination's palette (components 0..248) and palette length 768 are set.
void ReduceColours(const imaging::RgbImage& planes, imaging::ImageRecord& dest);

// The planes from an 8-bit image (a grey image through the grey ramp): same size and
// area. -14 when memory is short.
int PlanesFromImage(const imaging::ImageRecord& image, imaging::RgbImage& planes);

}  // namespace iv
