// Any bytes as the archive behind a self-extracting stub, and as raw -lh5- / -lh7- /
// -lh1- streams: the stub's parser and decoders end cleanly, and what its block decoder
// accepts, lha.exe's own decodes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lzh/lz_huffman.h"
#include "lzh/sfx/sfx_archive.h"
#include "lzh/sfx/unlzh.h"

namespace {

struct Collect {
  std::vector<uint8_t> bytes;
  size_t limit;
};

int CollectSink(void* ctx, const uint8_t* p, size_t n) {
  Collect* c = static_cast<Collect*>(ctx);
  if (c->bytes.size() + n > c->limit) return 0;
  c->bytes.insert(c->bytes.end(), p, p + n);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SfxMember m;
  size_t next = 0;
  size_t start = SfxFindArchive(data, size, 0);
  int guard = 0;
  for (size_t pos = start; SfxParseHeader(data, size, pos, &m, &next) == nullptr && ++guard < 64;
       pos = next) {
    if (next <= pos) std::abort();
    Collect c{{}, 1u << 22};
    const uint8_t* in = data + m.dataOffset;
    if (m.method[3] == '1') Unlh1(in, m.packedSize, m.originalSize, CollectSink, &c);
    else Unlzh(in, m.packedSize, m.originalSize, 14, 4, CollectSink, &c);
  }
  Collect c1{{}, 1u << 20};
  Unlh1(data, size, 1u << 16, CollectSink, &c1);
  for (auto params : {lzh::Lh5Params(), lzh::Lh7Params()}) {
    const uint64_t want = 1u << 16;
    Collect ours{{}, 1u << 20};
    int rc = Unlzh(data, size, want, params.np, params.pbit, CollectSink, &ours);
    std::vector<uint8_t> theirs;
    lzh::DecodeResult r = lzh::Decode(data, size, want, params, [&](const uint8_t* p, size_t n) {
      theirs.insert(theirs.end(), p, p + n);
      return true;
    });
    // The stub also stops at literals read from past the end, which lha.exe's decoder
    // lets the CRC catch: what the stub accepts, that one gives the same.
    if (rc == kUnlzhOk && (r != lzh::kDecodeOk || ours.bytes != theirs)) std::abort();
  }
  return 0;
}
