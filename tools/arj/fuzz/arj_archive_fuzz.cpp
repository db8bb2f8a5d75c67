// Any bytes as an ARJ archive: parsing and decoding every member must end cleanly.
#include <cstddef>
#include <cstdint>

#include "arj/arj_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::Bytes bytes(data, size);
  arj::Archive a;
  if (!arj::ParseArchive(bytes, true, &a).empty()) return 0;
  for (const arj::Member& m : a.members) {
    uint64_t total = 0;
    arj::ExtractMember(bytes, m, [&](const uint8_t*, size_t n) {
      total += n;
      return total <= (64u << 20);  // the decoder never runs past a bound
    });
  }
  return 0;
}
