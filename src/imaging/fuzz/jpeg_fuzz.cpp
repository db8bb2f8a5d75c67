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
    imaging::CheckNotHugeUnlessClaimed(rc, size, static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height));
  else
    imaging::CheckNotHuge(rc, size);
  if (rc == 0) {  // the last pixel of whichever record was filled is there
    const imaging::ImageRecord& r = rgb.Empty() ? image : rgb.blue;
    volatile uint8_t sink = r.At(r.width - 1, r.height - 1);
    (void)sink;
  }
  return 0;
}
