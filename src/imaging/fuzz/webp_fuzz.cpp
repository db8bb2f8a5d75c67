/*
 * Feeds arbitrary bytes to the WebP reader and accepts a memory refusal when the header's claimed
 * size explains it.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/webp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::RgbImage rgb;
  imaging::WebpHeader header;
  int rc = imaging::ReadWebp({data, size}, rgb, &header);
  imaging::CheckNotHugeUnlessClaimed(rc, size, header.width, header.height);
  if (rc == 0) imaging::TouchLastPixel(rgb.blue);
  return 0;
}
