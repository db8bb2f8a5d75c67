/*
 * Checks unz::Decompress and the name functions against data packed in memory by the compression
 * libraries themselves. Compress makes one complete stream per call, and Unpack from memory_io.h
 * feeds it back in small pieces and collects the text with its Outcome. The cases cover whole,
 * joined, padded, cut and altered streams, then stops and failures of the callbacks. The shared
 * sample text is long enough to cross many piece boundaries.
 */
#include "unz/stream.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <string>

#include "unz/tests/memory_io.h"

namespace {

// Compressed by the libraries themselves, so the test needs no outside tools.
std::string Compress(unz::Format f, const std::string& text) {
  // Each case sizes `out` for the worst result, packs in a single call and then trims it to the
  // length really written.
  std::string out;
  switch (f) {
    case unz::Format::kGzip: {
      z_stream z{};
      // 15 + 16 asks zlib for a gzip header and trailer instead of its own.
      deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
      out.resize(deflateBound(&z, text.size()) + 32);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
      z.avail_in = static_cast<uInt>(text.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      // Z_FINISH in one call completes the stream only if the output has room for all of it, hence
      // the bound above.
      deflate(&z, Z_FINISH);
      out.resize(z.total_out);
      deflateEnd(&z);
      break;
    }
    case unz::Format::kBzip2: {
      // Room for data that grows when packed: "first\n", 6 bytes, gets 606.
      unsigned n = static_cast<unsigned>(text.size() * 1.02 + 600);
      out.resize(n);
      // `n` goes in as the room available and comes back as the packed length.
      BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(text.data()), static_cast<unsigned>(text.size()), 1, 0, 0);  // 100k blocks: a cut file still has whole ones
      out.resize(n);
      break;
    }
    case unz::Format::kXz: {
      out.resize(lzma_stream_buffer_bound(text.size()));
      size_t pos = 0;
      lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                              text.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size());
      out.resize(pos);
      break;
    }
    case unz::Format::kZstd:
      out.resize(ZSTD_compressBound(text.size()));
    {
      // With the content checksum, as the zstd program writes by default.
      ZSTD_CCtx* c = ZSTD_createCCtx();
      // The checksum lets the decoder notice a changed byte that still decodes to something, which
      // the flipped-byte check below relies on.
      ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
      out.resize(ZSTD_compress2(c, out.data(), out.size(), text.data(), text.size()));
      ZSTD_freeCCtx(c);
      break;
    }
    case unz::Format::kNone:
    case unz::Format::kCompress:  // compress's own files: lzw_stream_test.cpp
      break;
  }
  return out;
}

using unztest::Unpack;
using unztest::Unpacked;

// The numbers don't repeat within the 20000 lines, so the packed data stays long enough to be cut
// and stopped midway.
std::string SampleText() {
  std::string t;
  for (int i = 0; i < 20000; ++i) t += "line " + std::to_string(i * 7919 % 100003) + " of the changelog\n";
  return t;  // ~500 KB: many pieces in and out
}

const unz::Format kFormats[] = {unz::Format::kGzip, unz::Format::kBzip2, unz::Format::kXz, unz::Format::kZstd};

TEST(Decompress, NamesChooseTheFormat) {
  EXPECT_EQ(unz::FormatOfName("changelog.Debian.gz"), unz::Format::kGzip);
  EXPECT_EQ(unz::FormatOfName("A.BZ2"), unz::Format::kBzip2);
  EXPECT_EQ(unz::FormatOfName("x.xz"), unz::Format::kXz);
  EXPECT_EQ(unz::FormatOfName("x.zst"), unz::Format::kZstd);
  EXPECT_EQ(unz::FormatOfName("notes.txt.Z"), unz::Format::kCompress);
  EXPECT_EQ(unz::FormatOfName("NOT~1A2B.Z"), unz::Format::kCompress);  // a long name's 8.3 alias
  EXPECT_EQ(unz::FormatOfName("x.zip"), unz::Format::kNone);
  EXPECT_EQ(unz::FormatOfName("readme.txt"), unz::Format::kNone);
  // An extension with no name before it isn't taken for a compressed file.
  EXPECT_EQ(unz::FormatOfName(".gz"), unz::Format::kNone);
  EXPECT_EQ(unz::NameWithoutExtension("changelog.Debian.gz"), "changelog.Debian");
  EXPECT_EQ(unz::NameWithoutExtension("readme.txt"), "readme.txt");
  EXPECT_EQ(unz::NameWithoutExtension("notes.txt.Z"), "notes.txt");
}

TEST(Decompress, WholeAndConcatenatedStreams) {
  const std::string text = SampleText();
  for (unz::Format f : kFormats) {
    const Unpacked whole = Unpack(f, Compress(f, text));
    EXPECT_EQ(whole.outcome.result, unz::Result::kDone) << int(f);
    EXPECT_EQ(whole.text, text) << int(f);
    EXPECT_EQ(whole.outcome.written, static_cast<int64_t>(text.size()));
    // Pieces of 7 bytes split headers and trailers between reads: a gzip header alone takes 10
    // bytes, so the decoder has to carry its state from one step to the next.
    const Unpacked two = Unpack(f, Compress(f, "first\n") + Compress(f, "second\n"), {}, 7);
    EXPECT_EQ(two.outcome.result, unz::Result::kDone) << int(f);
    EXPECT_EQ(two.text, "first\nsecond\n") << int(f);
  }
  // Zeros after a gzip member are padding.
  const Unpacked padded = Unpack(unz::Format::kGzip, Compress(unz::Format::kGzip, "x\n") + std::string(512, '\0'));
  // The first zero after the member switches the gzip step to skipping, and the end of the input
  // then counts as a proper end.
  EXPECT_EQ(padded.outcome.result, unz::Result::kDone);
  EXPECT_EQ(padded.text, "x\n");
}

TEST(Decompress, DamageKeepsWhatWasRead) {
  const std::string text = SampleText();
  for (unz::Format f : kFormats) {
    const std::string packed = Compress(f, text);
    // The cut falls inside the packed data, so the input ends before the decoder has seen the end
    // of its stream.
    const Unpacked cut = Unpack(f, packed.substr(0, packed.size() * 2 / 3));
    EXPECT_EQ(cut.outcome.result, unz::Result::kDamaged) << int(f);
    EXPECT_GT(cut.text.size(), 0u) << int(f);
    // What came out has to be a prefix of the original, not merely some text.
    EXPECT_EQ(text.compare(0, cut.text.size(), cut.text), 0) << int(f);  // good data only
    std::string flipped = packed;
    // XOR with a value other than zero always changes the byte, and the length stays the same, so
    // this is damage without a cut.
    flipped[flipped.size() / 2] ^= 0x55;
    EXPECT_EQ(Unpack(f, flipped).outcome.result, unz::Result::kDamaged) << int(f);
    // No bytes at all is damage too, unlike a valid stream that holds an empty text.
    EXPECT_EQ(Unpack(f, "").outcome.result, unz::Result::kDamaged) << int(f);
    EXPECT_EQ(Unpack(f, "plain text, not compressed\n").outcome.result, unz::Result::kDamaged) << int(f);
  }
}

TEST(Decompress, ProgressStopsAndWriteErrorsReport) {
  const std::string packed = Compress(unz::Format::kGzip, SampleText());
  int calls = 0;
  const Unpacked stopped = Unpack(unz::Format::kGzip, packed, [&](int64_t consumed) {
    EXPECT_LE(consumed, static_cast<int64_t>(packed.size()));
    // Progress is asked before each read and Unpack gives 4096 bytes at a time, so the calls see
    // 0, 4096 and 8192, and the third one stops.
    return ++calls < 3;
  });
  EXPECT_EQ(stopped.outcome.result, unz::Result::kStopped);
  EXPECT_EQ(calls, 3);
  size_t at = 0;
  const unz::Outcome full = unz::Decompress(
      unz::Format::kGzip,
      [&](char* buf, size_t n) -> int64_t {
        // At the end k is 0, which is how a Reader reports the end of its input.
        const size_t k = std::min(n, packed.size() - at);
        std::memcpy(buf, packed.data() + at, k);
        at += k;
        return static_cast<int64_t>(k);
      },
      [](const char*, size_t) { return false; });
  // The data is good, so the error can come only from the writer refusing the first output.
  EXPECT_EQ(full.result, unz::Result::kWriteError);
  const unz::Outcome unreadable = unz::Decompress(
      unz::Format::kXz, [](char*, size_t) -> int64_t { return -1; }, [](const char*, size_t) { return true; });
  // The first read fails before the decoder has been given a byte, and this must not be reported
  // as damage.
  EXPECT_EQ(unreadable.result, unz::Result::kReadError);
}

}  // namespace
