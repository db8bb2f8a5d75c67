// Any bytes as an ARC-family archive: the structure is read and every member decoded
// with a small size bound, as listing and testing an archive would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arc/arc_archive.h"
#include "arc/arc_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  arc::Archive archive;
  std::string why;
  if (arc::ParseArchive(std::vector<uint8_t>(data, data + size), &archive, &why) != arc::ReadResult::kOk) return 0;
  for (const arc::Member& m : archive.members) {
    uint32_t limit = m.header.length < (1u << 20) ? m.header.length : (1u << 20);
    arc::DiscardSink sink(limit);
    arc::DecodeMethod(m.header.method, archive.bytes.data() + m.dataOffset, m.header.packedSize, &sink);
  }
  // every method byte over a member's data
  for (uint8_t method = 1; method <= 11 && size > 0; ++method) {
    arc::DiscardSink sink(1u << 16);
    arc::DecodeMethod(method, data, size, &sink);
  }
  return 0;
}
