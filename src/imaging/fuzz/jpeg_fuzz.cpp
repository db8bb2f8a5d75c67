#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  imaging::JpegHeader header;
  int rc = imaging::ReadJpeg({data, size}, image, rgb, &header);
  if (header.progressive)  // end-of-band runs let a few bytes describe a huge flat picture
    imaging::CheckNotHugeUnlessClaimed(rc, size, header.width, header.height);
  else
    imaging::CheckNotHuge(rc, size);
  if (rc == 0) imaging::TouchLastPixel(image, rgb);
  return 0;
}
