/*
 * Runs arbitrary bytes through the GIF header parser alone and then the full reader, whose result
 * decides the checks.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::GifHeader header;
  imaging::ReadGifHeader({data, size}, header);
  int rc = imaging::ReadGif({data, size}, image, &header);
  imaging::CheckNotHuge(rc, size);
  if (rc == 0) imaging::TouchLastPixel(image);
  return 0;
}
