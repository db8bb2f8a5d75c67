/*
 * Encoding walks the input once in Parse, which asks MatchFinder for earlier copies and hands
 * literals and matches to a writer object. BlockWriter gathers them into blocks and sends each
 * with its own Huffman tables, while TokenCollector just stores them. Decode reads a block's three
 * tables in order (the code for code lengths, then literals and lengths, then positions), and
 * rebuilds the bytes in a 64 KiB ring that goes to the sink when full. MakeCodes and
 * HuffDecoder::Build number codes by the same rule, since a block carries code lengths and no
 * codes; change one and the other must follow.
 */
#include "lzh/lz_huffman.h"

#include "common/msb_bits.h"

#include <algorithm>
#include <cstring>

namespace lzh {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
// Symbols 0-255 are literal bytes; 256 stands for length 3 and 509 for length 256.
constexpr int kNc = 255 + kMaxMatch + 2 - kMinMatch;  // literals and lengths: 510
constexpr int kCBit = 9;
constexpr int kNt = 19;  // code-length codes
constexpr int kTBit = 5;
constexpr int kMaxCodeLen = 16;
// A block's token count is sent in 16 bits, so this must stay below 65536.
constexpr int kBlockTokens = 16384;

// ---------------------------------------------------------------- bit output

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  // The value is masked to its low bits, which SendBlock relies on to drop the top bit of a
  // distance. Bits already written stay in acc_ above count_ and simply shift out. With bits 0
  // nothing is written, which is how one-symbol tables cost nothing per token.
  void Put(int bits, uint32_t value) {
    if (bits == 0) return;
    acc_ = (acc_ << bits) | (value & ((1u << bits) - 1));
    count_ += bits;
    while (count_ >= 8) {
      count_ -= 8;
      out_->push_back(static_cast<uint8_t>(acc_ >> count_));
    }
  }
  // Pads the last byte with zero bits; does nothing when the output already ends on a byte.
  void Flush() {
    if (count_ > 0) Put(8 - count_, 0);
  }

 private:
  std::vector<uint8_t>* out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// ---------------------------------------------------------------- Huffman lengths

// Code lengths no longer than kMaxCodeLen; symbols of frequency 0 get length 0.
void BuildLengths(const uint32_t* freq, int n, uint8_t* len) {
  std::fill(len, len + n, 0);
  std::vector<int> leaves;
  for (int i = 0; i < n; i++)
    if (freq[i]) leaves.push_back(i);
  // With fewer than two symbols there is no tree and all lengths stay 0; SendBlock uses the
  // one-symbol table form before it gets here.
  if (leaves.size() < 2) return;
  // Ties keep symbol order, so equal input gives equal output.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](int a, int b) { return freq[a] < freq[b]; });
  // Two-queue Huffman: leaves in order, internal nodes in creation order.
  size_t m = leaves.size();
  std::vector<uint64_t> weight(2 * m);
  std::vector<int> parent(2 * m, -1);
  for (size_t i = 0; i < m; i++) weight[i] = freq[leaves[i]];
  size_t nextLeaf = 0, nextNode = m, made = m;
  // Takes the lighter head of the two queues. Merged nodes come out in rising weight, so the
  // second queue needs no sorting; on a tie the leaf goes first, which keeps the tree shallower.
  auto take = [&]() -> size_t {
    if (nextLeaf < m && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
      return nextLeaf++;
    return nextNode++;
  };
  while (made < 2 * m - 1) {
    size_t a = take(), b = take();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = static_cast<int>(made);
    made++;
  }
  std::vector<int> depth(2 * m, 0);
  uint32_t count[kMaxCodeLen + 1] = {};
  // A parent is made after its children and has the higher index, so going down from the root
  // finds the parent's depth already set.
  for (size_t i = 2 * m - 1; i-- > 0;) {
    if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
  }
  for (size_t i = 0; i < m; i++) count[std::min(depth[i], kMaxCodeLen)]++;
  // Push the overflow back into a complete code of at most 16 bits.
  uint64_t cum = 0;
  // Sums the code space in units of one 16-bit code: a code of length i takes 2^(16-i) units, and
  // a complete code takes exactly 65536.
  for (int i = 1; i <= kMaxCodeLen; i++) cum += uint64_t(count[i]) << (kMaxCodeLen - i);
  // Cutting depths to 16 makes the sum too large. Each round drops one 16-bit code and splits the
  // longest shorter code into two that are one bit longer. The number of codes stays the same and
  // the sum falls by exactly 1, hence the plain cum-- below.
  while (cum != (1u << kMaxCodeLen)) {
    count[kMaxCodeLen]--;
    for (int i = kMaxCodeLen - 1; i > 0; i--) {
      if (count[i]) {
        count[i]--;
        count[i + 1] += 2;
        break;
      }
    }
    cum--;
  }
  // Most frequent symbols get the shortest codes.
  size_t k = m;
  for (int l = 1; l <= kMaxCodeLen; l++)
    for (uint32_t c = 0; c < count[l]; c++) len[leaves[--k]] = static_cast<uint8_t>(l);
}

// Canonical codes: shorter ones first, and by symbol number within a length. Lengths 1, 2, 2 give
// 0, 10, 11, as start[2] = (0 + 1) << 1 = 2. The arrays have one extra slot because the loop
// writes start[17].
void MakeCodes(const uint8_t* len, int n, uint16_t* code) {
  uint32_t count[kMaxCodeLen + 2] = {}, start[kMaxCodeLen + 2] = {};
  for (int i = 0; i < n; i++) count[len[i]]++;
  count[0] = 0;
  for (int l = 1; l <= kMaxCodeLen; l++) start[l + 1] = (start[l] + count[l]) << 1;
  for (int i = 0; i < n; i++)
    if (len[i]) code[i] = static_cast<uint16_t>(start[len[i]]++);
}

// Returns how many symbols occur and leaves the last of them in *used, or 0 when there are none.
// Callers use *used when the count is 0 or 1.
int UsedSymbol(const uint32_t* freq, int n, int* used) {
  int count = 0;
  *used = 0;
  for (int i = 0; i < n; i++)
    if (freq[i]) {
      count++;
      *used = i;
    }
  return count;
}

// ---------------------------------------------------------------- block writer

class BlockWriter {
 public:
  BlockWriter(const CodecParams& p, std::vector<uint8_t>* out) : p_(p), bits_(out) {}

  void Literal(uint8_t c) { Add(c, 0); }
  void Match(int length, uint32_t distance) {
    Add(static_cast<uint16_t>(length - kMinMatch + 256), distance - 1);
  }
  // Must follow the last token, or the unfinished block and the last bits are lost. With no tokens
  // it writes nothing.
  void Finish() {
    if (!sym_.empty()) SendBlock();
    bits_.Flush();
  }

 private:
  void Add(uint16_t sym, uint32_t d) {
    sym_.push_back(sym);
    // One entry per match, in token order; SendBlock pairs them with the symbols from 256 up by
    // counting along.
    if (sym >= 256) dist_.push_back(d);
    if (sym_.size() == kBlockTokens) SendBlock();
  }

  // The position code of a distance less one: 0 gives 0, 1 gives 1, 2-3 give 2, 4-7 give 3. It
  // must stay below np, so maxDistance and np belong together.
  static int BitLength(uint32_t d) {
    int j = 0;
    while (d) {
      j++;
      d >>= 1;
    }
    return j;
  }

  void WritePtLen(const uint8_t* len, int nn, int nbit, int special) {
    int n = nn;
    while (n > 0 && len[n - 1] == 0) n--;
    // Trailing zero lengths are left out. The count cannot be 0 here, as at least two symbols are
    // in use; 0 announces the one-symbol form to the reader.
    bits_.Put(nbit, n);
    for (int i = 0; i < n;) {
      int k = len[i++];
      // Lengths to 6 take three bits; longer ones are a run of ones closed by a zero, so 7 is 1110
      // and 8 is 11110.
      if (k <= 6) bits_.Put(3, k);
      else bits_.Put(k - 3, (1u << (k - 3)) - 2);
      // After the first `special` lengths, two bits tell how many zero lengths (0-3) are skipped.
      // ReadPtLen looks for them at the same index; -1 turns this off.
      if (i == special) {
        int z = 0;
        while (i < n && z < 3 && len[i] == 0) {
          i++;
          z++;
        }
        bits_.Put(2, z);
      }
    }
  }

  // Calls emit(tsym, extraBits, extraValue) for the run-length form of c lengths.
  template <typename F>
  void WalkCLen(int n, F emit) {
    for (int i = 0; i < n;) {
      int k = cLen_[i++];
      if (k == 0) {
        int count = 1;
        while (i < n && cLen_[i] == 0) {
          i++;
          count++;
        }
        if (count <= 2) {
          for (int j = 0; j < count; j++) emit(0, 0, 0);
        } else if (count <= 18) {
          emit(1, 4, count - 3);
        } else if (count == 19) {
          // 19 zeros fit neither run form, as one ends at 18 and the other starts at 20, so they
          // go out as 1 + 18.
          emit(0, 0, 0);
          emit(1, 4, 15);
        } else {
          emit(2, kCBit, count - 20);
        }
      } else {
        // Codes 0-2 are the zero runs, so lengths 1-16 become 3-18, which fills the 19 codes of
        // kNt.
        emit(k + 2, 0, 0);
      }
    }
  }

  void SendBlock() {
    uint32_t cFreq[kNc] = {}, pFreq[32] = {}, tFreq[kNt] = {};
    for (uint16_t s : sym_) cFreq[s]++;
    for (uint32_t d : dist_) pFreq[BitLength(d)]++;
    int np = p_.np;

    bits_.Put(16, static_cast<uint32_t>(sym_.size()));
    int cOnly;
    if (UsedSymbol(cFreq, kNc, &cOnly) <= 1) {
      // cLen_ still holds the last block's lengths. Zeroing it makes each token's symbol cost no
      // bits, matching SetSingle on the reading side.
      std::fill(cLen_, cLen_ + kNc, 0);
      bits_.Put(kTBit, 0);
      bits_.Put(kTBit, 0);
      bits_.Put(kCBit, 0);
      bits_.Put(kCBit, cOnly);
    } else {
      BuildLengths(cFreq, kNc, cLen_);
      MakeCodes(cLen_, kNc, cCode_);
      int n = kNc;
      while (n > 0 && cLen_[n - 1] == 0) n--;
      // The first walk counts the codes, the second sends them; both must see the same n and
      // lengths or a code without a length could be sent.
      WalkCLen(n, [&](int t, int, uint32_t) { tFreq[t]++; });
      uint8_t tLen[kNt];
      uint16_t tCode[kNt] = {};
      int tOnly;
      if (UsedSymbol(tFreq, kNt, &tOnly) <= 1) {
        std::fill(tLen, tLen + kNt, 0);
        bits_.Put(kTBit, 0);
        bits_.Put(kTBit, tOnly);
      } else {
        BuildLengths(tFreq, kNt, tLen);
        MakeCodes(tLen, kNt, tCode);
        WritePtLen(tLen, kNt, kTBit, 3);
      }
      bits_.Put(kCBit, n);
      WalkCLen(n, [&](int t, int extraBits, uint32_t extra) {
        bits_.Put(tLen[t], tCode[t]);
        bits_.Put(extraBits, extra);
      });
    }

    uint8_t pLen[32] = {};
    uint16_t pCode[32] = {};
    int pOnly;
    // A block without matches also comes here and names position code 0.
    if (UsedSymbol(pFreq, np, &pOnly) <= 1) {
      bits_.Put(p_.pbit, 0);
      bits_.Put(p_.pbit, pOnly);
    } else {
      BuildLengths(pFreq, np, pLen);
      MakeCodes(pLen, np, pCode);
      WritePtLen(pLen, np, p_.pbit, -1);
    }

    size_t di = 0;
    for (uint16_t s : sym_) {
      bits_.Put(cLen_[s], cCode_[s]);
      if (s >= 256) {
        uint32_t d = dist_[di++];
        int j = BitLength(d);
        bits_.Put(pLen[j], pCode[j]);
        // The top bit follows from j and is not sent. Distance 6 gives d = 5 (101), j = 3, and the
        // two bits 01; Decode rebuilds 4 + 1.
        if (j > 1) bits_.Put(j - 1, d);
      }
    }
    sym_.clear();
    dist_.clear();
  }

  CodecParams p_;
  BitWriter bits_;
  std::vector<uint16_t> sym_;
  std::vector<uint32_t> dist_;
  uint8_t cLen_[kNc] = {};
  uint16_t cCode_[kNc] = {};
};

// ---------------------------------------------------------------- match finder

constexpr int kHashBits = 15;

// Hash chains: head_ holds the newest position for each hash, and prev_, a ring one window long,
// links each position to the one before it with the same hash. Insert each position once and in
// rising order; a second insert would link a position to itself.
class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size, const CodecParams& p, const EncodeEffort& e)
      : data_(data), size_(size), maxDist_(p.maxDistance), effort_(e),
        mask_((size_t(1) << p.dicBits) - 1), head_(size_t(1) << kHashBits, -1),
        prev_(mask_ + 1, -1) {}

  void Insert(size_t pos) {
    if (pos + kMinMatch > size_) return;
    uint32_t h = Hash(pos);
    prev_[pos & mask_] = head_[h];
    head_[h] = static_cast<int64_t>(pos);
  }

  // Longest match at pos (before pos is inserted); length 0 when none.
  int Find(size_t pos, uint32_t* distance, int atLeast) const {
    if (pos + kMinMatch > size_) return 0;
    int best = atLeast;
    size_t limit = std::min<size_t>(kMaxMatch, size_ - pos);
    // This also keeps `best` below `limit`, so the probe of cur[best] in the loop stays inside the
    // data.
    if (best >= static_cast<int>(limit)) return 0;  // nothing longer fits before the end
    int chain = effort_.maxChain;
    // A match of 32 or more is already in hand, so a better one gets a quarter of the search.
    if (atLeast >= 32) chain >>= 2;
    int64_t cand = head_[Hash(pos)];
    const uint8_t* cur = data_ + pos;
    int found = 0;
    while (cand >= 0 && chain-- > 0) {
      size_t dist = pos - static_cast<size_t>(cand);
      // Chains run from new to old, so all further candidates are farther still. As maxDist_ is
      // below the ring size, the prev_ slot of a candidate that passes has not been overwritten.
      if (dist > maxDist_) break;
      const uint8_t* c = data_ + cand;
      // Only a candidate that also agrees at index `best` can be longer, so this test comes first
      // and rejects most work early.
      if (c[best] == cur[best] && c[0] == cur[0] && c[1] == cur[1]) {
        size_t l = 2;
        while (l < limit && c[l] == cur[l]) l++;
        if (static_cast<int>(l) > best) {
          best = static_cast<int>(l);
          found = best;
          *distance = static_cast<uint32_t>(dist);
          if (l >= limit || best >= effort_.niceLength) break;
        }
      }
      cand = prev_[static_cast<size_t>(cand) & mask_];
    }
    if (found < kMinMatch) return 0;
    // A short match far away costs more than its literals.
    if (found == kMinMatch && *distance > 4096) return 0;
    return found;
  }

 private:
  // Reads three bytes; both callers first check that they exist.
  uint32_t Hash(size_t pos) const {
    uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t maxDist_;
  EncodeEffort effort_;
  size_t mask_;
  std::vector<int64_t> head_;
  std::vector<int64_t> prev_;
};

// ---------------------------------------------------------------- bit input

using BitReader = common::MsbBitReader;

// Codes up to 10 bits are found with one lookup in lut_; longer ones by comparing against the code
// range of each length. A lut_ entry holds the length above bit 11 and the symbol below it, and no
// real entry equals kNone.
class HuffDecoder {
 public:
  static constexpr int kLutBits = 10;
  static constexpr uint16_t kNone = 0xFFFF;

  // The table's one symbol is returned without reading any bits.
  void SetSingle(int sym) {
    single_ = true;
    singleSym_ = static_cast<uint16_t>(sym);
  }
  // False for an over-subscribed set of lengths.
  bool Build(const uint8_t* len, int n) {
    single_ = false;
    uint32_t count[kMaxCodeLen + 1] = {};
    for (int i = 0; i < n; i++) count[len[i]]++;
    count[0] = 0;
    int64_t left = 1;
    for (int l = 1; l <= kMaxCodeLen; l++) {
      // `left` counts the codes still free at this length. Three codes of length 1 give 2 - 3 = -1
      // and fail. This must come before the table is filled, since too many codes would write past
      // lut_. Unused codes are allowed here and make Decode return -1.
      left = left * 2 - count[l];
      if (left < 0) return false;
    }
    uint32_t code = 0, offset = 0;
    for (int l = 1; l <= kMaxCodeLen; l++) {
      first_[l] = code;
      count_[l] = count[l];
      offset_[l] = offset;
      offset += count[l];
      code = (code + count[l]) << 1;
    }
    uint32_t fill[kMaxCodeLen + 1];
    std::copy(offset_, offset_ + kMaxCodeLen + 1, fill);
    for (int i = 0; i < n; i++)
      if (len[i]) sorted_[fill[len[i]]++] = static_cast<uint16_t>(i);
    std::fill(lut_, lut_ + (1 << kLutBits), kNone);
    for (int l = 1; l <= kLutBits; l++) {
      for (uint32_t k = 0; k < count_[l]; k++) {
        uint32_t c = first_[l] + k;
        uint16_t entry = static_cast<uint16_t>(sorted_[offset_[l] + k] | (l << 11));
        // A short code owns every 10-bit value that starts with it: code 10 of length 2 fills
        // entries 512 to 767.
        uint32_t lo = c << (kLutBits - l), hi = (c + 1) << (kLutBits - l);
        for (uint32_t x = lo; x < hi; x++) lut_[x] = entry;
      }
    }
    return true;
  }
  // -1 for a code that names no symbol.
  int Decode(BitReader& in) const {
    if (single_) return singleSym_;
    uint32_t v = in.Peek16();
    uint16_t e = lut_[v >> (16 - kLutBits)];
    if (e != kNone) {
      in.Skip(e >> 11);
      return e & 0x7FF;
    }
    for (int l = kLutBits + 1; l <= kMaxCodeLen; l++) {
      uint32_t c = v >> (16 - l);
      if (c >= first_[l] && c - first_[l] < count_[l]) {
        in.Skip(l);
        return sorted_[offset_[l] + c - first_[l]];
      }
    }
    return -1;
  }

 private:
  bool single_ = false;
  uint16_t singleSym_ = 0;
  uint16_t lut_[1 << kLutBits];
  uint32_t first_[kMaxCodeLen + 1] = {}, count_[kMaxCodeLen + 1] = {},
           offset_[kMaxCodeLen + 1] = {};
  uint16_t sorted_[kNc] = {};
};

bool ReadPtLen(BitReader& in, int nn, int nbit, int special, HuffDecoder* h) {
  int n = static_cast<int>(in.Get(nbit));
  if (n == 0) {
    int c = static_cast<int>(in.Get(nbit));
    if (c >= nn) return false;
    h->SetSingle(c);
    return true;
  }
  if (n > nn) return false;
  uint8_t len[32] = {};
  int i = 0;
  while (i < n) {
    uint32_t v = in.Peek16();
    int c = static_cast<int>(v >> 13);
    if (c == 7) {
      int bit = 12;
      while (bit >= 0 && ((v >> bit) & 1)) {
        c++;
        bit--;
      }
      if (c > kMaxCodeLen) return false;
    }
    // Past 6, the code is c - 4 ones and a zero, c - 3 bits in all.
    in.Skip(c < 7 ? 3 : c - 3);
    len[i++] = static_cast<uint8_t>(c);
    if (i == special) {
      int z = static_cast<int>(in.Get(2));
      // Checked against nn, not n: the skipped zeros may run past the announced count but not past
      // the table.
      if (i + z > nn) return false;
      while (z-- > 0) len[i++] = 0;
    }
  }
  return h->Build(len, nn);
}

bool ReadCLen(BitReader& in, const HuffDecoder& t, HuffDecoder* h) {
  int n = static_cast<int>(in.Get(kCBit));
  if (n == 0) {
    int c = static_cast<int>(in.Get(kCBit));
    if (c >= kNc) return false;
    h->SetSingle(c);
    return true;
  }
  if (n > kNc) return false;
  uint8_t len[kNc] = {};
  int i = 0;
  while (i < n) {
    int c = t.Decode(in);
    if (c < 0) return false;
    if (c <= 2) {
      int count = c == 0 ? 1 : c == 1 ? static_cast<int>(in.Get(4)) + 3
                                      : static_cast<int>(in.Get(kCBit)) + 20;
      if (i + count > kNc) return false;
      // len starts out zeroed, so a run of zeros just moves the index.
      i += count;
    } else {
      if (c - 2 > kMaxCodeLen) return false;
      len[i++] = static_cast<uint8_t>(c - 2);
    }
  }
  return h->Build(len, kNc);
}

}  // namespace

// For these three formats, np is one more than the largest position code: distance 8191 gives d =
// 8190, which has 13 bits, so codes 0-13 make 14. pbit must be wide enough to hold np.
CodecParams Lh5Params() { return {13, 14, 4, 8191}; }
CodecParams Lh6Params() { return {15, 16, 5, 32767}; }
CodecParams Lh7Params() { return {16, 17, 5, 65535}; }
CodecParams ArjParams() { return {15, 17, 5, 26623}; }

namespace {

template <typename Writer>
void Parse(const uint8_t* data, size_t size, const CodecParams& params, const EncodeEffort& effort,
           Writer& w) {
  MatchFinder mf(data, size, params, effort);
  size_t pos = 0;
  while (pos < size) {
    uint32_t dist = 0;
    int len = mf.Find(pos, &dist, kMinMatch - 1);
    if (len && effort.lazy && len < effort.niceLength && pos + 1 < size) {
      // One step of lazy evaluation: a longer match at the next byte wins.
      mf.Insert(pos);
      uint32_t dist2 = 0;
      // pos is already inserted, so distance 1 can be found. Passing len makes Find return a
      // strictly longer match or 0.
      int len2 = mf.Find(pos + 1, &dist2, len);
      if (len2 > len) {
        w.Literal(data[pos]);
        pos++;
        len = len2;
        dist = dist2;
      } else {
        w.Match(len, dist);
        // Starts at 1 because pos went in before the second search; the loop further down starts
        // at 0, as its pos has not been inserted.
        for (size_t k = 1; k < static_cast<size_t>(len); k++) mf.Insert(pos + k);
        pos += len;
        continue;
      }
    }
    if (len) {
      w.Match(len, dist);
      for (size_t k = 0; k < static_cast<size_t>(len); k++) mf.Insert(pos + k);
      pos += len;
    } else {
      w.Literal(data[pos]);
      mf.Insert(pos);
      pos++;
    }
  }
}

// Has the same two methods as BlockWriter, which is all Parse asks of its writer.
struct TokenCollector {
  std::vector<Token>* out;
  void Literal(uint8_t c) { out->push_back({0, 0, c}); }
  void Match(int length, uint32_t distance) {
    out->push_back({static_cast<uint16_t>(length), distance, 0});
  }
};

}  // namespace

// Appends to *out without clearing it; empty input adds nothing.
void Encode(const uint8_t* data, size_t size, const CodecParams& params,
            const EncodeEffort& effort, std::vector<uint8_t>* out) {
  BlockWriter w(params, out);
  Parse(data, size, params, effort, w);
  w.Finish();
}

void ParseTokens(const uint8_t* data, size_t size, const CodecParams& params,
                 const EncodeEffort& effort, std::vector<Token>* out) {
  TokenCollector c{out};
  Parse(data, size, params, effort, c);
}

DecodeResult Decode(const uint8_t* in, size_t inSize, uint64_t originalSize,
                    const CodecParams& params, const Sink& sink) {
  // Large enough for the farthest position code of all four parameter sets, so dicBits is not
  // needed here.
  constexpr size_t kWindow = size_t(1) << 16;
  constexpr size_t kMask = kWindow - 1;
  std::vector<uint8_t> window(kWindow);
  BitReader bits(in, inSize);
  HuffDecoder t, c, p;
  size_t r = 0, flushed = 0;
  uint64_t produced = 0;
  uint32_t blockLeft = 0;
  auto flush = [&]() { return r == flushed || sink(window.data() + flushed, r - flushed); };
  while (produced < originalSize) {
    if (blockLeft == 0) {
      if (bits.Overrun()) return kDecodeBroken;
      blockLeft = bits.Get(16);
      // A count of 0 would wrap around at the decrement below.
      if (blockLeft == 0) return kDecodeBroken;
      // The order is fixed by the stream, and t must be ready before ReadCLen can use it.
      if (!ReadPtLen(bits, kNt, kTBit, 3, &t) || !ReadCLen(bits, t, &c) ||
          !ReadPtLen(bits, params.np, params.pbit, -1, &p))
        return kDecodeBroken;
    }
    blockLeft--;
    int s = c.Decode(bits);
    if (s < 0) return kDecodeBroken;
    if (s < 256) {
      window[r++] = static_cast<uint8_t>(s);
      produced++;
      if (r == kWindow) {
        if (!flush()) return kDecodeSinkFailed;
        // Only the indexes restart; the old bytes stay in the ring for later matches to copy from.
        r = flushed = 0;
      }
      continue;
    }
    uint32_t length = static_cast<uint32_t>(s) - 253;
    int j = p.Decode(bits);
    if (j < 0) return kDecodeBroken;
    uint32_t d = j == 0 ? 0 : (1u << (j - 1)) + bits.Get(j - 1);
    // d is the distance less one: with 5 bytes produced, d = 4 reaches the first byte and d = 5
    // points before the start. The second test stops a match from running past the promised size.
    if (d >= produced || length > originalSize - produced) return kDecodeBroken;
    size_t from = (r - d - 1) & kMask;
    // Copies byte by byte because source and target may overlap: distance 1 repeats the last byte
    // `length` times.
    for (uint32_t k = 0; k < length; k++) {
      window[r++] = window[from];
      from = (from + 1) & kMask;
      if (r == kWindow) {
        if (!flush()) return kDecodeSinkFailed;
        r = flushed = 0;
      }
    }
    produced += length;
    if (bits.Overrun()) return kDecodeBroken;
  }
  // Hands over the last, partly filled window; for an original size of 0 the sink is not called.
  if (!flush()) return kDecodeSinkFailed;
  return kDecodeOk;
}

}  // namespace lzh
