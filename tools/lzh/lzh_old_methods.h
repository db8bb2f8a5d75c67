// The LZH methods of the late 1980s that liblhasa cannot decode: -lh2- (adaptive
// Huffman codes for characters/lengths and for the position's upper 7 bits, 8 KiB
// window) and -lh3- (static Huffman blocks whose code lengths are sent in the stream,
// 8 KiB window). Both code lengths 3 to 256: symbols 256..284 are lengths 3..31, symbol
// 285 is followed by 8 bits (lengths 32..287). A position is a code for its upper bits
// followed by its low 6 bits; the distance is the position plus one.
#pragma once

#include <cstdint>
#include <vector>

#include "lzh/lz_huffman.h"

namespace lzh {

// Decodes exactly `originalSize` bytes. A stream that runs out, holds an impossible
// table, points before the start or past the end is broken.
DecodeResult DecodeLh2(const uint8_t* in, size_t inSize, uint64_t originalSize, const Sink& sink);
DecodeResult DecodeLh3(const uint8_t* in, size_t inSize, uint64_t originalSize, const Sink& sink);

// The adaptive trees of -lh2-, shared by the decoder and by writers of test streams.
// Nodes are kept in order of falling frequency (sibling property); node n's children
// are child(n) (bit 0) and child(n) - 1 (bit 1); a leaf holds ~symbol.
class Lh2Trees {
 public:
  static constexpr int kCodes = 286;
  static constexpr int kPositionCodes = 128;
  // `codes` characters: 286 here; -lh1- uses the same character tree with 314.
  explicit Lh2Trees(int codes = kCodes);
  // Adds the position codes that `produced` bytes of output can use.
  bool GrowPositions(uint64_t produced);
  // The root of each tree; Next() walks one bit down (a negative result is a leaf).
  int FirstC() const { return child_[kRootC]; }
  int FirstP() const { return child_[kRootP]; }
  int Next(int node, int bit) const { return child_[node - bit]; }
  // The bits of a symbol's code, root first (for writers).
  void PathC(int symbol, std::vector<int>* bits) const { Path(sNode_[symbol], kRootC, bits); }
  void PathP(int code, std::vector<int>* bits) const { Path(sNode_[code + kCodesC], kRootP, bits); }
  // Counts a symbol; false when the tree bookkeeping would overflow (never for real data).
  bool UpdateC(int symbol);
  bool UpdateP(int code);

 private:
  static constexpr int kCodesC = 314;  // the character table is sized for -lh1-'s 314
  static constexpr int kSizeC = kCodesC * 2;
  static constexpr int kSize = kSizeC + kPositionCodes * 2;
  static constexpr int kRootC = 0;
  static constexpr int kRootP = kSizeC;
  void Path(int node, int root, std::vector<int>* bits) const;
  bool Reconstruct(int start, int end);
  int SwapIncrement(int p);
  bool NewBlock(int* id);
  bool MakeNewNode(int code);

  int16_t child_[kSize], parent_[kSize], block_[kSize], edge_[kSize], stock_[kSize];
  int16_t sNode_[kSize / 2];
  uint16_t freq_[kSize];
  int codes_;
  int avail_ = 2;
  int mostP_ = kRootP;
  uint32_t totalP_ = 0;
  uint64_t nextCount_ = 64;
  bool broken_ = false;
};

}  // namespace lzh
