#include "zip_modern.h"

#include <lzma.h>
#include <zstd.h>

#include <cstdlib>
#include <vector>

namespace zipfmt {

namespace {

constexpr size_t kBuf = 1 << 16;
// Dictionaries beyond this are refused rather than allocated (hostile headers).
constexpr uint64_t kMemoryLimit = 512ull << 20;

int Fail(std::string* error, const char* text) {
  *error = text;
  return 1;
}

// Runs a liblzma decoder over the whole source. Output left inside the decoder after
// the last input is drained: only a call without progress ends the loop early.
int RunLzma(lzma_stream* z, const ByteSource& src, const ByteSink& sink, std::string* error) {
  std::vector<uint8_t> in(kBuf), out(kBuf);
  bool inputDone = false;
  for (;;) {
    if (z->avail_in == 0 && !inputDone) {
      size_t n = src(in.data(), in.size());
      if (n == 0) inputDone = true;
      z->next_in = in.data();
      z->avail_in = n;
    }
    z->next_out = out.data();
    z->avail_out = out.size();
    lzma_ret rc = lzma_code(z, inputDone ? LZMA_FINISH : LZMA_RUN);
    size_t got = out.size() - z->avail_out;
    if (got && !sink(out.data(), got)) return Fail(error, "stopped");
    if (rc == LZMA_STREAM_END) return 0;
    if (rc == LZMA_MEMLIMIT_ERROR || rc == LZMA_MEM_ERROR) return Fail(error, "needs too much memory, refused");
    if (rc == LZMA_BUF_ERROR) return Fail(error, "truncated data");
    if (rc != LZMA_OK) return Fail(error, "damaged compressed data");
  }
}

struct LzmaEnd {
  lzma_stream* z;
  ~LzmaEnd() { lzma_end(z); }
};

}  // namespace

int DecodeLzma(const ByteSource& src, uint64_t size, const ByteSink& sink, std::string* error) {
  // Two bytes of encoder version, two of properties size, then the properties.
  uint8_t head[4 + 5];
  size_t have = 0;
  while (have < 4) {
    size_t n = src(head + have, 4 - have);
    if (n == 0) return Fail(error, "truncated data");
    have += n;
  }
  size_t propSize = head[2] | (head[3] << 8);
  if (propSize != 5) return Fail(error, "damaged data (LZMA properties)");
  while (have < 9) {
    size_t n = src(head + have, 9 - have);
    if (n == 0) return Fail(error, "truncated data");
    have += n;
  }
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, head + 4, 5) != LZMA_OK)
    return Fail(error, "damaged data (LZMA properties)");
  auto* opt = static_cast<lzma_options_lzma*>(filters[0].options);
  if (opt->dict_size > kMemoryLimit) {
    std::free(opt);
    return Fail(error, "needs too much memory, refused");
  }
  // The size is known; an end mark may follow it or not (bit 1 of the flags says,
  // but writers disagree).
  filters[0].id = LZMA_FILTER_LZMA1EXT;
  opt->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(*opt, size);
  lzma_stream z = LZMA_STREAM_INIT;
  lzma_ret rc = lzma_raw_decoder(&z, filters);
  std::free(opt);
  if (rc != LZMA_OK) return Fail(error, "damaged data (LZMA properties)");
  LzmaEnd end{&z};
  return RunLzma(&z, src, sink, error);
}

int DecodeXz(const ByteSource& src, const ByteSink& sink, std::string* error) {
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&z, kMemoryLimit, 0) != LZMA_OK) return Fail(error, "out of memory");
  LzmaEnd end{&z};
  return RunLzma(&z, src, sink, error);
}

int DecodeZstd(const ByteSource& src, const ByteSink& sink, std::string* error) {
  ZSTD_DStream* z = ZSTD_createDStream();
  if (!z) return Fail(error, "out of memory");
  struct End {
    ZSTD_DStream* z;
    ~End() { ZSTD_freeDStream(z); }
  } end{z};
  ZSTD_DCtx_setParameter(z, ZSTD_d_windowLogMax, 29);  // 512 MB windows at most
  std::vector<uint8_t> in(kBuf), out(kBuf);
  ZSTD_inBuffer ib{in.data(), 0, 0};
  size_t pending = 1;  // nonzero while a frame is incomplete
  bool any = false, full = false;
  for (;;) {
    // A full output buffer may leave more inside the decoder: ask again before reading.
    if (ib.pos == ib.size && !full) {
      size_t n = src(in.data(), in.size());
      if (n == 0) break;
      ib = ZSTD_inBuffer{in.data(), n, 0};
      any = true;
    }
    size_t before = ib.pos;
    ZSTD_outBuffer ob{out.data(), out.size(), 0};
    size_t rc = ZSTD_decompressStream(z, &ob, &ib);
    if (ZSTD_isError(rc)) return Fail(error, "damaged compressed data (or a window too large)");
    if (ob.pos && !sink(out.data(), ob.pos)) return Fail(error, "stopped");
    if (ob.pos > 0 || ib.pos > before) pending = rc;  // a call without progress says nothing
    full = ob.pos == ob.size;
  }
  if (pending != 0 || !any) return Fail(error, "truncated data");
  return 0;
}

}  // namespace zipfmt
