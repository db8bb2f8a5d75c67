// Any bytes as an LZH archive, and as a raw -lh5- / ARJ stream: parsing and decoding
// must end cleanly.
#include <cstddef>
#include <cstdint>

#include "lha/lzh_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  archio::Bytes bytes(data, size);
  lzh::Archive a;
  if (lzh::ParseArchive(bytes, true, &a).empty()) {
    for (const lzh::Member& m : a.members) {
      uint64_t total = 0;
      lzh::ExtractMember(bytes, m, [&](const uint8_t*, size_t n) {
        total += n;
        return total <= (64u << 20);
      });
    }
  }
  for (auto params : {lzh::Lh5Params(), lzh::ArjParams()})
    lzh::Decode(data, size, 1u << 20, params, [](const uint8_t*, size_t) { return true; });
  return 0;
}
