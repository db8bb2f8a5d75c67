// -lh2- and -lh3- decoding: see lzh_old_methods.h.
#include "lzh/lzh_old_methods.h"

#include "common/msb_bits.h"

#include <algorithm>
#include <memory>

namespace lzh {

namespace {

// Also the greatest distance: upper code 127 with low bits 63 gives 127 * 64 + 63 + 1 = 8192, the
// oldest byte still held.
constexpr int kWindow = 1 << 13;
constexpr int kCodes = Lh2Trees::kCodes;
constexpr int kPositionCodes = Lh2Trees::kPositionCodes;

// Bits taken only while the stream holds them, so that a stream is broken only when a
// code really needs bits past its end.
class BitIn {
 public:
  BitIn(const uint8_t* p, size_t n) : bits_(p, n) {}
  bool Get(int count, uint32_t* v) { return bits_.Take(count, v); }

 private:
  common::MsbBitReader bits_;
};

// The 8 KiB window, handed to the sink in pieces.
class Output {
 public:
  // The sink is held by reference and must outlive this object. Bytes from flushed_ up to at_ are
  // in the window but not yet handed on; produced_ counts the whole output and never wraps with
  // the window.
  Output(uint64_t size, const Sink& sink) : size_(size), sink_(sink) {}
  bool Done() const { return produced_ >= size_; }
  uint64_t Produced() const { return produced_; }
  DecodeResult Literal(uint8_t c) {
    window_[at_++] = c;
    produced_++;
    return at_ == kWindow ? Flush() : kDecodeOk;
  }
  DecodeResult Copy(uint32_t distance, uint32_t length) {
    // Run copies only while output is still due, so produced_ is below size_ and the subtraction
    // cannot wrap.
    if (distance > produced_ || length > size_ - produced_) return kDecodeBroken;
    // Adding kWindow first keeps the unsigned value from going negative: at_ = 10 and distance 20
    // give 8182, near the window's end.
    size_t from = (at_ + kWindow - distance) % kWindow;
    // Goes byte by byte because source and target may overlap: distance 1 with length 5 repeats
    // the last byte five times.
    for (uint32_t i = 0; i < length; i++) {
      DecodeResult r = Literal(window_[from]);
      if (r != kDecodeOk) return r;
      from = (from + 1) % kWindow;
    }
    return kDecodeOk;
  }
  DecodeResult Flush() {
    if (at_ > flushed_ && !sink_(window_ + flushed_, at_ - flushed_)) return kDecodeSinkFailed;
    // Going back to 0 only after the sink has taken the full window keeps unsent bytes from being
    // overwritten.
    if (at_ == kWindow) at_ = 0;
    flushed_ = at_;
    return kDecodeOk;
  }

 private:
  uint64_t size_;
  const Sink& sink_;
  uint8_t window_[kWindow];
  size_t at_ = 0, flushed_ = 0;
  uint64_t produced_ = 0;
};

// A symbol of either method; lengths beyond 31 carry 8 more bits.
template <class Decoder>
DecodeResult Run(BitIn* bits, Output* out, Decoder* d) {
  // No end symbol exists in the stream; the output size alone ends the loop. A size of 0 reads no
  // bits at all.
  while (!out->Done()) {
    int c = d->Char();
    if (c < 0) return kDecodeBroken;
    if (c == kCodes - 1) {
      uint32_t extra;
      if (!bits->Get(8, &extra)) return kDecodeBroken;
      c += static_cast<int>(extra);
    }
    DecodeResult r;
    if (c < 256) {
      r = out->Literal(static_cast<uint8_t>(c));
    } else {
      // Order matters: the position code comes before its 6 low bits, and the output count is the
      // one before this copy. Upper 2 and low 5 give distance 2 * 64 + 5 + 1 = 134. For the
      // length, symbol 256 gives 3, and 285 with 10 extra bits' value gives 295 - 253 = 42.
      int upper = d->Position(out->Produced());
      uint32_t low;
      if (upper < 0 || !bits->Get(6, &low)) return kDecodeBroken;
      r = out->Copy((static_cast<uint32_t>(upper) << 6) + low + 1, static_cast<uint32_t>(c - 253));
    }
    if (r != kDecodeOk) return r;
  }
  return out->Flush();
}

class Lh2Decoder {
 public:
  explicit Lh2Decoder(BitIn* bits) : bits_(bits) {}
  int Char() {
    // Node 0 is the root and is never a child, so a positive value is an inner node and a negative
    // one a leaf.
    int c = trees_.FirstC();
    while (c > 0) {
      uint32_t b;
      if (!bits_->Get(1, &b)) return -1;
      c = trees_.Next(c, static_cast<int>(b));
    }
    c = ~c;
    // The symbol is counted only after it is decoded. The writer's tree must change at the same
    // moment, or the next code would be read from a different tree.
    return trees_.UpdateC(c) ? c : -1;
  }
  int Position(uint64_t produced) {
    // The tree must grow before the walk, because new codes change the bits of the old ones. While
    // code 0 is alone, the root is itself a leaf and the walk takes no bits.
    if (!trees_.GrowPositions(produced)) return -1;
    int c = trees_.FirstP();
    while (c > 0) {
      uint32_t b;
      if (!bits_->Get(1, &b)) return -1;
      c = trees_.Next(c, static_cast<int>(b));
    }
    c = ~c - 314;
    return trees_.UpdateP(c) ? c : -1;
  }

 private:
  BitIn* bits_;
  Lh2Trees trees_;
};

// A canonical Huffman code: shorter codes first, equal lengths in symbol order. The
// lengths must fill the code space exactly; a table of one symbol takes no bits.
class StaticCode {
 public:
  bool Build(const uint8_t* lengths, int n) {
    single_ = -1;
    std::fill(count_, count_ + 17, 0);
    for (int i = 0; i < n; i++) count_[lengths[i]]++;
    uint32_t space = 0;
    // Each code of length len covers 2^(16 - len) of 65536 slots: lengths 1, 2, 2 give 32768 +
    // 16384 + 16384, an exact fit. Both an overfull and a partly empty table are refused.
    for (int len = 1; len <= 16; len++) space += static_cast<uint32_t>(count_[len]) << (16 - len);
    if (space != (1u << 16)) return false;
    int offs[17];
    offs[1] = 0;
    for (int len = 1; len < 16; len++) offs[len + 1] = offs[len] + count_[len];
    for (int i = 0; i < n; i++)
      if (lengths[i]) symbols_[offs[lengths[i]]++] = static_cast<int16_t>(i);
    return true;
  }
  void Single(int symbol) { single_ = symbol; }
  int Decode(BitIn* bits) const {
    if (single_ >= 0) return single_;
    // `first` is the lowest code of the current length and `index` the place of its symbol. With
    // lengths 2, 1, 2 the symbols are stored as 1, 0, 2. Bits 10: code 1 is not below the one code
    // of length 1, so first becomes 2 and index 1; then code 2 matches symbols_[1], symbol 0.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 16; len++) {
      uint32_t b;
      if (!bits->Get(1, &b)) return -1;
      code |= static_cast<int>(b);
      if (code - first < count_[len]) return symbols_[index + code - first];
      index += count_[len];
      first = (first + count_[len]) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  int count_[17] = {};
  int16_t symbols_[kCodes] = {};
  int single_ = -1;
};

class Lh3Decoder {
 public:
  explicit Lh3Decoder(BitIn* bits) : bits_(bits) {}
  int Char() {
    // A block counts characters and lengths; position codes do not lower the count. Both tables
    // are replaced at each block head.
    if (blockLeft_ == 0 && !ReadBlockHead()) return -1;
    blockLeft_--;
    return c_.Decode(bits_);
  }
  int Position(uint64_t) { return p_.Decode(bits_); }

 private:
  bool ReadBlockHead() {
    uint32_t v;
    if (!bits_->Get(16, &v)) return false;
    blockLeft_ = v ? v : 0x10000;  // a count of 0 wraps to 65536
    // Character lengths: a flag bit, then 4 bits of length - 1. Three lengths of 1 to
    // start mean one symbol alone, in 9 bits.
    uint8_t len[kCodes] = {};
    for (int i = 0; i < kCodes; i++) {
      if (!bits_->Get(1, &v)) return false;
      if (v) {
        if (!bits_->Get(4, &v)) return false;
        len[i] = static_cast<uint8_t>(v + 1);
      }
      // Three codes of 1 bit can never fit one table, so this start is free to serve as an escape.
      // The remaining lengths are then absent from the stream.
      if (i == 2 && len[0] == 1 && len[1] == 1 && len[2] == 1) {
        if (!bits_->Get(9, &v) || v >= kCodes) return false;
        c_.Single(static_cast<int>(v));
        return ReadPositions();
      }
    }
    if (!c_.Build(len, kCodes)) return false;
    return ReadPositions();
  }
  bool ReadPositions() {
    uint32_t v;
    uint8_t len[kPositionCodes] = {};
    if (!bits_->Get(1, &v)) return false;
    if (!v) {
      // The fixed table: one code of 2 bits, then longer ones from these symbols on.
      static const int kSteps[] = {1, 1, 3, 6, 13, 31, 78};
      int bitsLen = 2, step = 0;
      for (int i = 0; i < kPositionCodes; i++) {
        while (step < 7 && kSteps[step] == i) bitsLen++, step++;
        len[i] = static_cast<uint8_t>(bitsLen);
      }
      return p_.Build(len, kPositionCodes);
    }
    for (int i = 0; i < kPositionCodes; i++) {
      if (!bits_->Get(4, &v)) return false;
      len[i] = static_cast<uint8_t>(v);
      if (i == 2 && len[0] == 1 && len[1] == 1 && len[2] == 1) {
        if (!bits_->Get(7, &v)) return false;
        // Seven bits reach at most 127, so every value is a valid position code.
        p_.Single(static_cast<int>(v));
        return true;
      }
    }
    return p_.Build(len, kPositionCodes);
  }

  BitIn* bits_;
  uint32_t blockLeft_ = 0;
  StaticCode c_, p_;
};

}  // namespace

Lh2Trees::Lh2Trees(int codes) : codes_(codes) {
  std::fill(block_, block_ + kSize, 0);
  std::fill(edge_, edge_ + kSize, 0);
  std::fill(freq_, freq_ + kSize, 0);
  std::fill(child_, child_ + kSize, 0);
  std::fill(parent_, parent_ + kSize, 0);
  std::fill(sNode_, sNode_ + kSize / 2, 0);
  for (int i = 0; i < kSize; i++) stock_[i] = static_cast<int16_t>(i);
  // Every character once, in a balanced tree.
  const int n = codes_;
  int i, j;
  // Leaves fill the back of the array, symbol 0 last: with 286 codes they take nodes 285 to 570,
  // and the inner nodes built next take 284 down to 0. All leaves have frequency 1 and so share
  // block 1.
  for (i = 0, j = n * 2 - 2; i < n; i++, j--) {
    freq_[j] = 1;
    child_[j] = static_cast<int16_t>(~i);
    sNode_[i] = static_cast<int16_t>(j);
    block_[j] = 1;
  }
  avail_ = 2;
  edge_[1] = n - 1;
  i = n * 2 - 2;
  while (j >= 0) {
    int f = freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i - 1]);
    child_[j] = static_cast<int16_t>(i);
    parent_[i] = parent_[i - 1] = static_cast<int16_t>(j);
    // A block is a run of nodes of equal frequency, and edge_ names its first node. Building goes
    // downwards, so a node that joins a block becomes its new edge.
    if (f == freq_[j + 1]) {
      edge_[block_[j] = block_[j + 1]] = static_cast<int16_t>(j);
    } else {
      block_[j] = stock_[avail_++];
      edge_[block_[j]] = static_cast<int16_t>(j);
    }
    i -= 2;
    j--;
  }
  // Positions start with code 0 alone; the others join as the output grows.
  freq_[kRootP] = 1;
  child_[kRootP] = ~kCodesC;
  sNode_[kCodesC] = kRootP;
  block_[kRootP] = stock_[avail_++];
  edge_[block_[kRootP]] = kRootP;
  mostP_ = kRootP;
  totalP_ = 0;
  nextCount_ = 64;
}

void Lh2Trees::Path(int node, int root, std::vector<int>* bits) const {
  size_t at = bits->size();
  while (node != root) {
    // Climbs from leaf to root, which yields the bits backwards; only the bits added by this call
    // are reversed.
    int p = parent_[node];
    bits->push_back(child_[p] == node ? 0 : 1);
    node = p;
  }
  std::reverse(bits->begin() + static_cast<long>(at), bits->end());
}

bool Lh2Trees::NewBlock(int* id) {
  if (avail_ >= kSize) return false;
  *id = stock_[avail_++];
  return true;
}

// Halves every frequency and rebuilds the tree [start, end) in order.
bool Lh2Trees::Reconstruct(int start, int end) {
  int i, j, k, l, b = 0;
  // First pass: gathers the leaves at the front and returns each block id to the stock once, at
  // its edge. Rounding up keeps a counted leaf above 0: 5 becomes 3 and 1 stays 1.
  for (i = j = start; i < end; i++) {
    if ((k = child_[i]) < 0) {
      freq_[j] = static_cast<uint16_t>((freq_[i] + 1) / 2);
      child_[j] = static_cast<int16_t>(k);
      j++;
    }
    if (edge_[b = block_[i]] == i) {
      if (avail_ <= 0) return false;
      stock_[--avail_] = static_cast<int16_t>(b);
    }
  }
  j--;
  i = end - 1;
  l = end - 2;
  // Second pass: fills the range from the back, so leaves still waiting at the front are not
  // overwritten. Each pair at l and l + 1 gets a parent, placed ahead of the leaves whose
  // frequency is not greater than its sum, which keeps the falling order.
  while (i >= start) {
    while (i >= l) {
      freq_[i] = freq_[j];
      child_[i] = child_[j];
      i--, j--;
    }
    unsigned f = freq_[l] + freq_[l + 1];
    for (k = start; k <= j && f < freq_[k]; k++) {
    }
    while (j >= k) {
      freq_[i] = freq_[j];
      child_[i] = child_[j];
      i--, j--;
    }
    freq_[i] = static_cast<uint16_t>(f);
    child_[i] = static_cast<int16_t>(l + 1);
    i--;
    l -= 2;
  }
  // Third pass: the nodes have moved, so parent links, symbol places and blocks are all set anew.
  unsigned f = 0;
  for (i = start; i < end; i++) {
    if ((k = child_[i]) < 0) {
      sNode_[~k] = static_cast<int16_t>(i);
    } else {
      parent_[k] = parent_[k - 1] = static_cast<int16_t>(i);
    }
    unsigned g = freq_[i];
    if (g == f) {
      block_[i] = static_cast<int16_t>(b);
    } else {
      if (!NewBlock(&b)) return false;
      block_[i] = static_cast<int16_t>(b);
      edge_[b] = static_cast<int16_t>(i);
      f = g;
    }
  }
  return true;
}

// Moves node p to the front of its block of equal frequency, counts it, and returns
// its parent (or -1 when the bookkeeping overflows).
int Lh2Trees::SwapIncrement(int p) {
  int b = block_[p];
  int q = edge_[b];
  bool adjust = false;
  // Only the contents are exchanged, as both nodes have the same frequency. The subtree then sits
  // at the front of its block, where adding 1 cannot break the falling order.
  if (q != p) {
    int r = child_[p], s = child_[q];
    child_[p] = static_cast<int16_t>(s);
    child_[q] = static_cast<int16_t>(r);
    if (r >= 0) {
      parent_[r] = parent_[r - 1] = static_cast<int16_t>(q);
    } else {
      sNode_[~r] = static_cast<int16_t>(q);
    }
    if (s >= 0) {
      parent_[s] = parent_[s - 1] = static_cast<int16_t>(p);
    } else {
      sNode_[~s] = static_cast<int16_t>(p);
    }
    p = q;
    adjust = true;
  } else if (b == block_[p + 1]) {
    adjust = true;
  }
  if (adjust) {
    // The block has other members: its edge moves on to the next node, and the raised one joins
    // the block ahead or takes a new id.
    edge_[b]++;
    if (++freq_[p] == freq_[p - 1]) {
      block_[p] = block_[p - 1];
    } else {
      int nb;
      if (!NewBlock(&nb)) return -1;
      block_[p] = static_cast<int16_t>(nb);
      edge_[nb] = static_cast<int16_t>(p);
    }
  } else if (++freq_[p] == freq_[p - 1]) {
    if (avail_ <= 0) return -1;
    // A node alone in its block gives the id back when it merges with the block ahead; otherwise
    // it keeps its id.
    stock_[--avail_] = static_cast<int16_t>(b);
    block_[p] = block_[p - 1];
  }
  return parent_[p];
}

bool Lh2Trees::UpdateC(int symbol) {
  if (symbol < 0 || symbol >= codes_) return false;
  // Halving at 0x8000 keeps the sums within 16 bits. The root is counted here because the loop
  // below stops on reaching it.
  if (freq_[kRootC] == 0x8000 && !Reconstruct(0, codes_ * 2 - 1)) return false;
  freq_[kRootC]++;
  int q = sNode_[symbol];
  do {
    q = SwapIncrement(q);
    if (q < 0) return false;
  } while (q != kRootC);
  return true;
}

bool Lh2Trees::UpdateP(int code) {
  if (code < 0 || code >= kPositionCodes) return false;
  if (totalP_ == 0x8000 && mostP_ != kRootP) {
    if (!Reconstruct(kRootP, mostP_ + 1)) return false;
    totalP_ = freq_[kRootP];
    // The root holds a marker instead of its count, so that no node below it ever matches its
    // frequency and joins its block. The true total lives in totalP_.
    freq_[kRootP] = 0xFFFF;
  }
  int q = sNode_[code + kCodesC];
  // Code 0 alone sits at the root, so the loop may not run at all; only the total is counted then.
  while (q != kRootP) {
    q = SwapIncrement(q);
    if (q < 0) return false;
  }
  totalP_++;
  return true;
}

// Splits the last leaf: it moves down beside the new code, which starts at 0.
bool Lh2Trees::MakeNewNode(int code) {
  int r = mostP_ + 1, q = r + 1;
  if (q >= kSize) return false;
  child_[r] = child_[mostP_];
  sNode_[~child_[r]] = static_cast<int16_t>(r);
  child_[q] = static_cast<int16_t>(~(code + kCodesC));
  child_[mostP_] = static_cast<int16_t>(q);
  freq_[r] = freq_[mostP_];
  freq_[q] = 0;
  block_[r] = block_[mostP_];
  // The first split turns the root into an inner node. Its old block passes to the moved leaf, and
  // the root takes the marker frequency.
  if (mostP_ == kRootP) {
    freq_[kRootP] = 0xFFFF;
    edge_[block_[kRootP]]++;
  }
  parent_[r] = parent_[q] = static_cast<int16_t>(mostP_);
  int nb;
  if (!NewBlock(&nb)) return false;
  block_[q] = static_cast<int16_t>(nb);
  edge_[nb] = static_cast<int16_t>(q);
  sNode_[code + kCodesC] = static_cast<int16_t>(q);
  mostP_ = q;
  // Gives the new code its first count and raises its ancestors with it.
  return UpdateP(code);
}

bool Lh2Trees::GrowPositions(uint64_t produced) {
  // Positions stay below the output count: at 200 bytes the highest is 199, whose upper part is 3,
  // so codes 1, 2 and 3 have been added. After code 127 the limit is set out of reach, since the
  // window allows no further ones.
  while (produced > nextCount_) {
    if (!MakeNewNode(static_cast<int>(nextCount_ / 64))) return false;
    nextCount_ += 64;
    if (nextCount_ >= kWindow) nextCount_ = UINT64_MAX;
  }
  return true;
}

DecodeResult DecodeLh2(const uint8_t* in, size_t inSize, uint64_t originalSize, const Sink& sink) {
  BitIn bits(in, inSize);
  Output out(originalSize, sink);
  // Run and the decoder share one BitIn, so codes and the plain bits between them are taken in
  // stream order.
  auto d = std::make_unique<Lh2Decoder>(&bits);
  return Run(&bits, &out, d.get());
}

DecodeResult DecodeLh3(const uint8_t* in, size_t inSize, uint64_t originalSize, const Sink& sink) {
  BitIn bits(in, inSize);
  Output out(originalSize, sink);
  Lh3Decoder d(&bits);
  return Run(&bits, &out, &d);
}

}  // namespace lzh
