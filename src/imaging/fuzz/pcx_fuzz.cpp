/*
 * Runs the input through the PCX reader and touches the last pixel of the result.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  imaging::PcxHeader header;
  int rc = imaging::ReadPcx({data, size}, image, rgb, &header);
  imaging::CheckNotHuge(rc, size);
  if (rc == 0) {
    // The result is in the planes or, when those are empty, in image.
    const imaging::ImageRecord& last = rgb.Empty() ? image : rgb.blue;
    volatile uint8_t sink = last.At(last.width - 1, last.height - 1);
    (void)sink;
  }
  return 0;
}
