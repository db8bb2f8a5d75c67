/*
 * Decompresses single-file formats, pulling bytes from a Reader and pushing text to a Writer.
 * Decompress wraps the callbacks in one Io and hands it to the function for the format, which
 * opens its library's decoder and gives Run two lambdas: step, which moves one piece, and restart,
 * which readies the decoder for a further member. Run owns the buffers, the end-of-input state and
 * the result, while the lambdas keep only decoder state. .Z goes to DecompressLzw instead, without
 * Run. The name functions share one extension table.
 */
#include "unz/stream.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <memory>
#include <vector>

#include "unz/lzw_stream.h"
#include "platform/dos/dos_names.h"

namespace unz {

namespace {

// The size of each of Run's two buffers. It fits the unsigned counts of zlib and bzip2, so the
// casts in their steps lose nothing.
constexpr size_t kPiece = 64 * 1024;

struct Extension {
  const char* ext;
  Format format;
};
// Lower case, since FormatOfName compares with a lowered name. The order is free, as no entry is
// the tail of another: "a.gz" ends in "gz", not in ".z".
constexpr Extension kExtensions[] = {
    {".gz", Format::kGzip}, {".bz2", Format::kBzip2}, {".xz", Format::kXz}, {".zst", Format::kZstd},
    {".z", Format::kCompress}};

// The loop the four libraries share: input in pieces, output in pieces. `step`
// decompresses from in[0, inLen) into out and reports what it took and gave; it
// returns 1 at a stream's end, 0 to go on, -1 on bad data.
struct Io {
  // References only: the callbacks belong to Decompress's caller and must outlive the Io, which
  // lasts for one call.
  const Reader& read;
  const Writer& write;
  const Progress& progress;
  Outcome outcome;
  int64_t consumed = 0;
};

// `restart` gets the unread bytes after a stream's end, at least one, and returns false when no
// further member can be opened.
template <class Step, class Restart>
Outcome Run(Io& io, Step step, Restart restart) {
  std::vector<char> in(kPiece), out(kPiece);
  size_t inPos = 0, inLen = 0;
  bool atEnd = false, streamEnded = false, any = false;
  const auto finish = [&](Result r) {
    io.outcome.result = r;
    return io.outcome;
  };
  for (;;) {
    // Reads only once the last piece is used up. A read of 0 sets atEnd; step then runs on with
    // empty input, to hand out what the decoder still holds.
    if (inPos == inLen && !atEnd) {
      // Asked before each read, the one that finds the end too, so in a full run the last call
      // carries the whole compressed size.
      if (io.progress && !io.progress(io.consumed)) return finish(Result::kStopped);
      const int64_t got = io.read(in.data(), in.size());
      if (got < 0) return finish(Result::kReadError);
      inPos = 0, inLen = static_cast<size_t>(got);
      atEnd = got == 0;
      io.consumed += got;
      continue;
    }
    const size_t left = inLen - inPos;
    // An empty piece has been refilled above, so left == 0 here means the end of the input, not
    // just of a piece.
    if (streamEnded) {
      if (left == 0) return finish(Result::kDone);
      // Another member follows (concatenated files).
      if (!restart(in.data() + inPos, left)) return finish(Result::kDamaged);
      streamEnded = false;
    }
    if (!any && left == 0) return finish(Result::kDamaged);  // an empty file
    any = true;
    size_t took = 0, gave = 0;
    const int r = step(in.data() + inPos, left, out.data(), out.size(), &took, &gave, atEnd);
    inPos += took;
    // Output goes out before r is looked at, so text decoded in the same step as an error is kept
    // and counted.
    if (gave > 0) {
      if (!io.write(out.data(), gave)) return finish(Result::kWriteError);
      io.outcome.written += static_cast<int64_t>(gave);
    }
    if (r < 0) return finish(Result::kDamaged);
    if (r == 1) {
      streamEnded = true;
      continue;
    }
    // Nothing more comes out and nothing more goes in: the stream was cut short.
    if (took == 0 && gave == 0 && inPos == inLen && atEnd) return finish(Result::kDamaged);
  }
}

Outcome Gzip(Io& io) {
  z_stream z{};
  // 15 + 32: the largest window, with zlib telling a gzip header from a zlib one by itself.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return {Result::kDamaged, 0};
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  bool padding = false;  // zeros after the last member, as some writers pad
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool) {
    // With 512 zeros in one piece, the first call takes them all and returns 0; the next, with
    // empty input at the end, returns 1. Any other byte after the zeros is damage.
    if (padding) {
      size_t k = 0;
      while (k < inLen && in[k] == 0) ++k;
      *took = k, *gave = 0;
      if (k < inLen) return -1;
      return inLen == 0 ? 1 : 0;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = static_cast<uInt>(inLen);
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(outLen);
    const int r = inflate(&z, Z_NO_FLUSH);
    *took = inLen - z.avail_in, *gave = outLen - z.avail_out;
    if (r == Z_STREAM_END) return 1;
    // Z_BUF_ERROR says only that no progress was possible, as with empty input. Run decides
    // whether that means a cut stream.
    return r == Z_OK || r == Z_BUF_ERROR ? 0 : -1;
  };
  auto restart = [&](const char* in, size_t) {
    // A gzip member starts with 0x1f, so a zero can't open one. in[0] exists because Run restarts
    // only with bytes left.
    padding = in[0] == 0;
    return inflateReset(&z) == Z_OK;
  };
  return Run(io, step, restart);
}

Outcome Bzip2(Io& io) {
  bz_stream b{};
  // True while `b` holds a live decoder; after a failed restart there is none to end below.
  bool open = BZ2_bzDecompressInit(&b, 0, 0) == BZ_OK;
  if (!open) return {Result::kDamaged, 0};
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool) {
    b.next_in = const_cast<char*>(in);
    b.avail_in = static_cast<unsigned>(inLen);
    b.next_out = out;
    b.avail_out = static_cast<unsigned>(outLen);
    const int r = BZ2_bzDecompress(&b);
    *took = inLen - b.avail_in, *gave = outLen - b.avail_out;
    if (r == BZ_STREAM_END) return 1;
    return r == BZ_OK ? 0 : -1;
  };
  auto restart = [&](const char*, size_t) {
    // The library has no reset, so the finished decoder is freed and a new one set up in a zeroed
    // struct.
    BZ2_bzDecompressEnd(&b);
    b = bz_stream{};
    open = BZ2_bzDecompressInit(&b, 0, 0) == BZ_OK;
    return open;
  };
  Outcome o = Run(io, step, restart);
  if (open) BZ2_bzDecompressEnd(&b);
  return o;
}

Outcome Xz(Io& io) {
  lzma_stream x = LZMA_STREAM_INIT;
  // UINT64_MAX sets no memory limit, so a file that needs a large dictionary isn't refused for it.
  if (lzma_stream_decoder(&x, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) return {Result::kDamaged, 0};
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&x, [](lzma_stream* p) { lzma_end(p); });
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool atEnd) {
    x.next_in = reinterpret_cast<const uint8_t*>(in);
    x.avail_in = inLen;
    x.next_out = reinterpret_cast<uint8_t*>(out);
    x.avail_out = outLen;
    const lzma_ret r = lzma_code(&x, atEnd && inLen == 0 ? LZMA_FINISH : LZMA_RUN);
    *took = inLen - x.avail_in, *gave = outLen - x.avail_out;
    // With LZMA_CONCATENATED this comes only after LZMA_FINISH, when no input is left, so Run
    // finishes without calling restart.
    if (r == LZMA_STREAM_END) return 1;
    return r == LZMA_OK ? 0 : -1;
  };
  // Concatenated streams are the decoder's own business; it ends once told the
  // input has ended (LZMA_FINISH).
  auto restart = [](const char*, size_t) { return false; };
  return Run(io, step, restart);
}

Outcome Zstd(Io& io) {
  ZSTD_DStream* d = ZSTD_createDStream();
  if (!d) return {Result::kDamaged, 0};
  std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> guard(d, ZSTD_freeDStream);
  ZSTD_initDStream(d);
  auto step = [&](const char* in, size_t inLen, char* out, size_t outLen, size_t* took, size_t* gave, bool) {
    ZSTD_inBuffer i{in, inLen, 0};
    ZSTD_outBuffer o{out, outLen, 0};
    const size_t r = ZSTD_decompressStream(d, &o, &i);
    *took = i.pos, *gave = o.pos;
    if (ZSTD_isError(r)) return -1;
    return r == 0 ? 1 : 0;  // 0: a frame is complete
  };
  auto restart = [](const char*, size_t) { return true; };  // the next frame, same stream
  return Run(io, step, restart);
}

}  // namespace

Format FormatOfName(std::string_view name) {
  const std::string lower = dos::LowerAscii(name);
  for (const Extension& e : kExtensions) {
    const std::string_view ext = e.ext;
    // Strictly longer, so a bare ".gz" has no format and NameWithoutExtension never cuts a name
    // down to nothing.
    if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return e.format;
  }
  return Format::kNone;
}

std::string NameWithoutExtension(std::string_view name) {
  const Format f = FormatOfName(name);
  // Finds the entry again by format, which works because each format has one extension. The cut is
  // made on the name as given, so its case is kept.
  for (const Extension& e : kExtensions)
    if (e.format == f && f != Format::kNone) return std::string(name.substr(0, name.size() - std::string_view(e.ext).size()));
  return std::string(name);
}

Outcome Decompress(Format format, const Reader& read, const Writer& write, const Progress& progress) {
  Io io{read, write, progress, {}, 0};
  switch (format) {
    case Format::kGzip: return Gzip(io);
    case Format::kBzip2: return Bzip2(io);
    case Format::kXz: return Xz(io);
    case Format::kZstd: return Zstd(io);
    case Format::kCompress: return DecompressLzw(read, write, progress);
    case Format::kNone: break;
  }
  return {Result::kDamaged, 0};
}

}  // namespace unz
