/*
 * Compresses a stream to gzip, bzip2, xz or zstd by pumping it in pieces from the reader through
 * the chosen library to the writer. Each format's function sets up the library state, ties its
 * release to a guard, and gives Run a step that turns the library's own calls and codes into one
 * shape. Run owns the buffers and makes the calls to reader, writer and progress, so stopping and
 * errors behave alike in the four formats.
 */
#include "unz/recompress.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <memory>
#include <vector>

namespace unz {

namespace {

// Small enough for the 32-bit counts of zlib and bzip2, so the casts in their steps lose nothing.
constexpr size_t kPiece = 64 * 1024;

// The loop the four libraries share. `step` compresses from in[0, inLen) (finishing
// once `last` is set and the input is all taken) and reports what it took and gave;
// it returns 1 when the stream is finished, 0 to go on, -1 on a library failure.
template <class Step>
Result Run(const Reader& read, const Writer& write, const Progress& progress, Step step) {
  std::vector<char> in(kPiece), out(kPiece);
  size_t inPos = 0, inLen = 0;
  bool last = false;
  int64_t consumed = 0;
  for (;;) {
    // Input the step left untaken, because the output filled up, is offered again before more is
    // read. Once `last` is set there are no more reads, and the step is called with empty input
    // until it finishes.
    if (inPos == inLen && !last) {
      if (progress && !progress(consumed)) return Result::kStopped;
      const int64_t got = read(in.data(), in.size());
      if (got < 0) return Result::kReadError;
      inPos = 0, inLen = static_cast<size_t>(got);
      // Only a read of 0 ends the input; a short read does not. An empty text sets this on the
      // first pass and still yields a complete, empty stream.
      last = got == 0;
      consumed += got;
    }
    size_t took = 0, gave = 0;
    const int r = step(in.data() + inPos, inLen - inPos, out.data(), out.size(), &took, &gave, last);
    inPos += took;
    // Written before r is looked at, because the call that finishes the stream can also hand over
    // its final bytes.
    if (gave > 0 && !write(out.data(), gave)) return Result::kWriteError;
    if (r < 0) return Result::kDamaged;
    if (r == 1) return Result::kDone;
  }
}

Result Gzip(const Reader& read, const Writer& write, const Progress& progress) {
  z_stream z{};
  // 15 is the largest window, and the added 16 asks zlib for a gzip header and trailer instead of
  // its own.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return Result::kDamaged;
  // Made only after the setup succeeded, so deflateEnd runs on every later return and never on a
  // stream that was not set up.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool last) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = static_cast<uInt>(inLen);
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(outLen);
    const int r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    *took = inLen - z.avail_in, *gave = outLen - z.avail_out;
    if (r == Z_STREAM_END) return 1;
    // Z_BUF_ERROR means that this call could make no progress; it is not fatal, so the loop goes
    // on.
    return r == Z_OK || r == Z_BUF_ERROR ? 0 : -1;
  };
  return Run(read, write, progress, step);
}

Result Bzip2(const Reader& read, const Writer& write, const Progress& progress) {
  bz_stream b{};
  if (BZ2_bzCompressInit(&b, 9, 0, 0) != BZ_OK) return Result::kDamaged;
  std::unique_ptr<bz_stream, int (*)(bz_stream*)> guard(&b, BZ2_bzCompressEnd);
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool last) {
    b.next_in = const_cast<char*>(in);
    b.avail_in = static_cast<unsigned>(inLen);
    b.next_out = out;
    b.avail_out = static_cast<unsigned>(outLen);
    // bzip2 rejects a BZ_RUN call that can do nothing. Run keeps clear of that: before `last`
    // there is input to take, and the output buffer is empty at each call.
    const int r = BZ2_bzCompress(&b, last ? BZ_FINISH : BZ_RUN);
    *took = inLen - b.avail_in, *gave = outLen - b.avail_out;
    if (r == BZ_STREAM_END) return 1;
    return r == BZ_RUN_OK || r == BZ_FINISH_OK ? 0 : -1;
  };
  return Run(read, write, progress, step);
}

Result Xz(const Reader& read, const Writer& write, const Progress& progress) {
  lzma_stream x = LZMA_STREAM_INIT;
  if (lzma_easy_encoder(&x, LZMA_PRESET_DEFAULT, LZMA_CHECK_CRC64) != LZMA_OK) return Result::kDamaged;
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&x, [](lzma_stream* p) { lzma_end(p); });
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool last) {
    x.next_in = reinterpret_cast<const uint8_t*>(in);
    x.avail_in = inLen;
    x.next_out = reinterpret_cast<uint8_t*>(out);
    x.avail_out = outLen;
    // As `last` is never unset, LZMA_FINISH is repeated until LZMA_STREAM_END, as liblzma
    // requires.
    const lzma_ret r = lzma_code(&x, last ? LZMA_FINISH : LZMA_RUN);
    *took = inLen - x.avail_in, *gave = outLen - x.avail_out;
    if (r == LZMA_STREAM_END) return 1;
    return r == LZMA_OK ? 0 : -1;
  };
  return Run(read, write, progress, step);
}

Result Zstd(const Reader& read, const Writer& write, const Progress& progress) {
  std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> c(ZSTD_createCCtx(), ZSTD_freeCCtx);
  if (!c) return Result::kDamaged;
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);  // as the zstd program writes
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool last) {
    ZSTD_inBuffer i{in, inLen, 0};
    ZSTD_outBuffer o{out, outLen, 0};
    // With ZSTD_e_end the result is how much is still to be flushed, so a full output buffer
    // brings another call. With ZSTD_e_continue it is only a hint, which is why 0 counts only when
    // `last` is set.
    const size_t r = ZSTD_compressStream2(c.get(), &o, &i, last ? ZSTD_e_end : ZSTD_e_continue);
    *took = i.pos, *gave = o.pos;
    if (ZSTD_isError(r)) return -1;
    return last && r == 0 ? 1 : 0;  // 0 at the end: all flushed
  };
  return Run(read, write, progress, step);
}

}  // namespace

// Has to name the same formats as the switch in Compress, which answers kDamaged for the others
// without reading anything.
bool CanCompress(Format format) {
  return format == Format::kGzip || format == Format::kBzip2 || format == Format::kXz || format == Format::kZstd;
}

Result Compress(Format format, const Reader& read, const Writer& write, const Progress& progress) {
  switch (format) {
    case Format::kGzip: return Gzip(read, write, progress);
    case Format::kBzip2: return Bzip2(read, write, progress);
    case Format::kXz: return Xz(read, write, progress);
    case Format::kZstd: return Zstd(read, write, progress);
    case Format::kCompress:
    case Format::kNone: break;
  }
  return Result::kDamaged;
}

}  // namespace unz
