/*
 * Runs the input through the TIFF header reader and then the full reader, aborting if a small
 * input reaches the memory ceiling.
 */
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  imaging::TifHeader header;
  imaging::ReadTifHeader({data, size}, header);
  imaging::CheckNotHuge(imaging::ReadTif({data, size}, image, rgb, &header), size);
  return 0;
}
