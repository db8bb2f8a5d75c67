/*
 * Feeds arbitrary bytes to the PCX reader, aborts on a memory refusal for small inputs, and
 * touches the last pixel on success.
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
  if (rc == 0) imaging::TouchLastPixel(image, rgb);
  return 0;
}
