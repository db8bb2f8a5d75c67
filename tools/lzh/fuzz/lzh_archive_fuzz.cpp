// Any bytes as an LZH archive, as a raw -lh5- / ARJ / -lh2- / -lh3- stream, and as data to compress:
// parsing and decoding end cleanly, and compressed data comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_old_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::Bytes bytes(data, size);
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
  lzh::DecodeLh2(data, size, 1u << 20, [](const uint8_t*, size_t) { return true; });
  lzh::DecodeLh3(data, size, 1u << 20, [](const uint8_t*, size_t) { return true; });
  for (auto params : {lzh::Lh5Params(), lzh::ArjParams()}) {
    lzh::Decode(data, size, 1u << 20, params, [](const uint8_t*, size_t) { return true; });
    // And the bytes as data: what the writer makes, the reader gives back.
    std::vector<uint8_t> packed, back;
    lzh::Encode(data, size, params, lzh::EncodeEffort{}, &packed);
    lzh::Decode(packed.data(), packed.size(), size, params, [&](const uint8_t* p, size_t n) {
      back.insert(back.end(), p, p + n);
      return true;
    });
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
  }
  return 0;
}
