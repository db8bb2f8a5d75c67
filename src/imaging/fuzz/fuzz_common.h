// Shared set-up of the reader fuzz targets: a memory ceiling well under the fuzzer's
// own, so that a file claiming a huge picture must be refused, not allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/image_record.h"

namespace imaging {

inline void FuzzLimits() {
  static bool done = false;
  if (!done) {
    SetImageMemoryLimit(size_t{256} << 20);
    done = true;
  }
}

// Inputs of a few kilobytes can never hold a picture that needs the ceiling: running
// into it means a size check let a small file ask for a huge allocation.
inline void CheckNotHuge(int rc, size_t size) {
  if (rc == kInsufficientMemory && size <= 65536) std::abort();
}

// For formats whose few bytes may describe a huge flat picture (lossless WebP,
// run-length BMP): the ceiling is the sound refusal of what the header claims, and
// only a refusal of a picture that would fit points to a fault.
inline void CheckNotHugeUnlessClaimed(int rc, size_t size, uint64_t width, uint64_t height) {
  if (width * height * 16 < ImageMemoryLimit()) CheckNotHuge(rc, size);
}

// A picture read whole has its last pixel: reading it lets the sanitizer catch a
// record shorter than its size says.
inline void TouchLastPixel(const ImageRecord& r) {
  volatile uint8_t sink = r.At(r.width - 1, r.height - 1);
  (void)sink;
}
// The same for whichever record the reader filled (palette or 24-bit).
inline void TouchLastPixel(const ImageRecord& image, const RgbImage& rgb) {
  TouchLastPixel(rgb.Empty() ? image : rgb.blue);
}

}  // namespace imaging
