// The first four bytes give the size the user would type; the rest is the file.
#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/bif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  if (size < 4) return 0;
  int w = (data[0] | data[1] << 8) % 2100, h = (data[2] | data[3] << 8) % 2100;
  imaging::ImageRecord image;
  imaging::ReadBif({data + 4, size - 4}, w, h, image);
  return 0;
}
