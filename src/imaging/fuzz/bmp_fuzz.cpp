/*
 * Feeds arbitrary bytes to the BMP reader, judging memory refusals by the claimed size for
 * run-length files, and touches the last pixel after a successful read.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  imaging::BmpHeader header;
  int rc = imaging::ReadBmp({data, size}, image, rgb, &header);
  if (header.compression == 1 || header.compression == 2)
    imaging::CheckNotHugeUnlessClaimed(rc, size, header.width, header.height);
  else
    imaging::CheckNotHuge(rc, size);
  if (rc == 0) imaging::TouchLastPixel(image, rgb);
  return 0;
}
