/*
 * Feeds arbitrary bytes to the TGA reader, which fills colour planes only, so the blue one is
 * touched.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/targa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::RgbImage image;
  imaging::TgaHeader header;
  int rc = imaging::ReadTga({data, size}, image, &header);
  imaging::CheckNotHuge(rc, size);
  if (rc == 0) imaging::TouchLastPixel(image.blue);
  return 0;
}
