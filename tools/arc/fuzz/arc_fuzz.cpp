// Any bytes as an ARC-family archive: the structure is read and every member decoded
// with a small size bound, as listing and testing an archive would. The same bytes as
// a file to pack: every encoder's output must decode back to them.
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
  const uint8_t* p = size ? data : reinterpret_cast<const uint8_t*>("");
  std::vector<uint8_t> packed = arc::PackRuns(p, size);
  std::vector<uint8_t> crunched = arc::CrunchLzw(packed.data(), packed.size(), 12);
  crunched.insert(crunched.begin(), 12);
  struct Way {
    uint8_t method;
    std::vector<uint8_t> bytes;
  } ways[] = {{3, packed},
              {4, arc::SqueezeHuffman(packed.data(), packed.size())},
              {8, crunched},
              {9, arc::CrunchLzw(p, size, 13)}};
  for (const Way& w : ways) {
    arc::VectorSink sink(size);
    if (arc::DecodeMethod(w.method, w.bytes.data(), w.bytes.size(), &sink) != arc::DecodeStatus::kOk ||
        sink.bytes != std::vector<uint8_t>(p, p + size))
      __builtin_trap();
  }
  return 0;
}
