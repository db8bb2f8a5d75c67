/*
 * Feeds arbitrary bytes to the PNG reader, where a small input that hits the memory ceiling counts
 * as a failure.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  imaging::PngHeader header;
  int rc = imaging::ReadPng({data, size}, image, rgb, &header);
  imaging::CheckNotHuge(rc, size);
  if (rc == 0) imaging::TouchLastPixel(image, rgb);
  return 0;
}
