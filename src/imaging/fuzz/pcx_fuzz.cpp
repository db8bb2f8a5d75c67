#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::ImageRecord image;
  imaging::PcxHeader header;
  int rc = imaging::ReadPcx({data, size}, image, &header);
  imaging::CheckNotHuge(rc, size);
  if (rc == 0) {
    volatile uint8_t sink = image.At(image.width - 1, image.height - 1);
    (void)sink;
  }
  return 0;
}
