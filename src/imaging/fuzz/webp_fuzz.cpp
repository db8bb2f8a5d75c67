#include <cstdint>
#include <cstddef>

#include "fuzz_common.h"
#include "imaging/webp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::FuzzLimits();
  imaging::RgbImage rgb;
  imaging::WebpHeader header;
  int rc = imaging::ReadWebp({data, size}, rgb, &header);
  imaging::CheckNotHugeUnlessClaimed(rc, size, static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height));
  if (rc == 0) {  // the last pixel is there
    const imaging::ImageRecord& r = rgb.blue;
    volatile uint8_t sink = r.At(r.width - 1, r.height - 1);
    (void)sink;
  }
  return 0;
}
