// Any bytes as each compressed format, fed in small pieces: must never crash, hang
// or write more than the writer accepts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "unz/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (unz::Format f : {unz::Format::kGzip, unz::Format::kBzip2, unz::Format::kXz, unz::Format::kZstd,
                         unz::Format::kCompress}) {
    size_t at = 0;
    int64_t total = 0;
    const unz::Outcome o = unz::Decompress(
        f,
        [&](char* buf, size_t n) -> int64_t {
          const size_t k = std::min({n, size - at, size_t{97}});
          std::memcpy(buf, data + at, k);
          at += k;
          return static_cast<int64_t>(k);
        },
        [&](const char*, size_t n) {
          total += static_cast<int64_t>(n);
          return total < (int64_t{1} << 24);  // a bomb stops at the writer
        });
    if (o.written != total && o.result != unz::Result::kWriteError) std::abort();
  }
  return 0;
}
