// The LZ77 + static Huffman block coding shared by LZH -lh4- to -lh7- and ARJ
// methods 1 to 3. The two formats differ only in window size and in the width of the
// position-code table, so one coder serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lzh {

struct CodecParams {
  int dicBits;      // window: 1 << dicBits bytes (ARJ: 26624 inside a 15-bit window)
  int np;           // position codes
  int pbit;         // bits of the position-code count
  uint32_t maxDistance;  // largest back reference the writer emits
};

CodecParams Lh5Params();
CodecParams Lh6Params();
CodecParams Lh7Params();
CodecParams ArjParams();

// How hard the writer searches: chain length of the match finder.
struct EncodeEffort {
  int maxChain = 64;
  int niceLength = 128;  // a match this long ends the search
  bool lazy = true;
};

void Encode(const uint8_t* data, size_t size, const CodecParams& params,
            const EncodeEffort& effort, std::vector<uint8_t>* out);

// The LZ77 parse alone: literals (length 0) and matches (length 3-256, distance from
// 1 to params.maxDistance), for codings of their own.
struct Token {
  uint16_t length;
  uint32_t distance;
  uint8_t literal;
};
void ParseTokens(const uint8_t* data, size_t size, const CodecParams& params,
                 const EncodeEffort& effort, std::vector<Token>* out);

// Receives decoded bytes in order; returns false to stop (a write failed).
using Sink = std::function<bool(const uint8_t* data, size_t size)>;

enum DecodeResult { kDecodeOk = 0, kDecodeBroken = 1, kDecodeSinkFailed = 2 };

// Decodes exactly `originalSize` bytes from `in` (`inSize` bytes). A stream that runs
// out, names a bad table or points before the start is broken.
DecodeResult Decode(const uint8_t* in, size_t inSize, uint64_t originalSize,
                    const CodecParams& params, const Sink& sink);

}  // namespace lzh
