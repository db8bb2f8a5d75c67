// A writer of the oldest LZH method, -lh1- (4 KB window, adaptive Huffman codes for
// characters and lengths, fixed codes for the upper position bits), for making test
// archives of that method. Small inputs only: the tree is never rescaled, so the input
// must stay below 32768 codes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace lh1test {

// Adaptive code tree that must change exactly as the decoder's does, since nothing in the stream
// describes it. Nodes are sorted by freq_, and two sons sit side by side, the first at an even
// index. A son_ value of kNodes or more is the leaf of symbol son_ - kNodes, and prnt_ is indexed
// by the same numbers.
class AdaptiveTree {
 public:
  static constexpr int kChars = 314;            // 256 literals + lengths 3..60
  static constexpr int kNodes = kChars * 2 - 1;  // 627
  static constexpr int kRoot = kNodes - 1;

  AdaptiveTree() {
    for (int i = 0; i < kChars; i++) {
      freq_[i] = 1;
      son_[i] = i + kNodes;
      prnt_[i + kNodes] = i;
    }
    for (int i = 0, j = kChars; j <= kRoot; i += 2, j++) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      prnt_[i] = prnt_[i + 1] = j;
    }
    // Stops the search in Update before it runs off the array.
    freq_[kNodes] = 0xFFFF;
    prnt_[kRoot] = 0;
  }

  // Code of `c` as (length, bits from the top of a 16-bit word), then the update.
  void Code(int c, int* len, uint32_t* bits) {
    uint32_t code = 0;
    int n = 0;
    // Climbs from leaf to root, so each step pushes the earlier bits down and the branch nearest
    // the root ends on top. An odd node is a second son and gives a 1: odd, even, odd on the way
    // up give 0xA000 with length 3, the code 101.
    int k = prnt_[c + kNodes];
    do {
      code >>= 1;
      if (k & 1) code += 0x8000;
      n++;
    } while ((k = prnt_[k]) != kRoot);
    *len = n;
    *bits = code;
    // Comes after the code is taken, as the decoder too updates once it has read the symbol.
    Update(c);
  }

 private:
  // Halves the counts and rebuilds the tree once the root's count reaches 0x8000.
  void Rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; i++)
      if (son_[i] >= kNodes) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        j++;
      }
    for (int i = 0, n = kChars; n < kNodes; i += 2, n++) {
      unsigned f = freq_[i] + freq_[i + 1];
      int k = n - 1;
      while (f < freq_[k]) k--;
      k++;
      for (int m = n; m > k; m--) {
        freq_[m] = freq_[m - 1];
        son_[m] = son_[m - 1];
      }
      freq_[k] = f;
      son_[k] = i;
    }
    for (int i = 0; i < kNodes; i++) {
      int k = son_[i];
      prnt_[k] = i;
      if (k < kNodes) prnt_[k + 1] = i;
    }
  }

  void Update(int c) {
    if (freq_[kRoot] == 0x8000) Rebuild();
    c = prnt_[c + kNodes];
    do {
      unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        l--;
        freq_[c] = freq_[l];
        freq_[l] = k;
        int i = son_[c];
        prnt_[i] = l;
        if (i < kNodes) prnt_[i + 1] = l;
        int j = son_[l];
        son_[l] = i;
        prnt_[j] = c;
        if (j < kNodes) prnt_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = prnt_[c]) != 0);
  }

  unsigned freq_[kNodes + 1] = {};
  int prnt_[kNodes + kChars] = {};
  int son_[kNodes] = {};
};

inline std::vector<uint8_t> EncodeLh1(const std::string& data) {
  static const uint8_t kPosLen[64] = {3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6,
                                      6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7,
                                      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                      8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  uint32_t posCode[64];
  for (uint32_t i = 0, v = 0; i < 64; i++) {  // canonical, in order of the table
    // Each code sits at the top of 8 bits: entry 0 covers 0 to 31, so entry 1 is 32, whose top 4
    // bits are 0010.
    posCode[i] = v;
    v += 1u << (8 - kPosLen[i]);
  }
  std::vector<uint8_t> out;
  uint64_t acc = 0;
  int count = 0;
  // top16 holds the code at the top of 16 bits. count is the number of bits in acc not yet
  // written, below 8 between calls.
  auto put = [&](int len, uint32_t top16) {
    acc = (acc << len) | (top16 >> (16 - len));
    count += len;
    while (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(acc >> count));
    }
  };
  AdaptiveTree tree;
  std::unordered_map<uint32_t, std::vector<size_t>> seen;
  auto key = [&](size_t p) {
    return uint32_t(uint8_t(data[p])) | uint32_t(uint8_t(data[p + 1])) << 8 |
           uint32_t(uint8_t(data[p + 2])) << 16;
  };
  size_t pos = 0;
  while (pos < data.size()) {
    size_t bestLen = 0, bestDist = 0;
    if (pos + 3 <= data.size()) {
      auto it = seen.find(key(pos));
      if (it != seen.end()) {
        const std::vector<size_t>& cands = it->second;
        for (size_t n = cands.size(), tries = 0; n-- > 0 && tries < 16; tries++) {
          size_t cand = cands[n], dist = pos - cand;
          // Candidates are tried from the newest, so those left lie farther back. 4000 stays
          // within the 4096 that the position code can express.
          if (dist > 4000) break;
          // The match may run past pos into bytes it produces itself, since the decoder copies
          // byte by byte.
          size_t l = 0;
          while (l < 60 && pos + l < data.size() && data[cand + l] == data[pos + l]) l++;
          if (l > bestLen) {
            bestLen = l;
            bestDist = dist;
          }
        }
      }
    }
    int len;
    uint32_t bits;
    size_t step = 1;
    if (bestLen >= 3) {
      tree.Code(static_cast<int>(253 + bestLen), &len, &bits);
      put(len, bits);
      // Distance 134 gives p = 133: upper part 2, low six bits 5.
      uint32_t p = static_cast<uint32_t>(bestDist - 1);
      put(kPosLen[p >> 6], posCode[p >> 6] << 8);
      put(6, (p & 0x3F) << 10);
      step = bestLen;
    } else {
      tree.Code(static_cast<uint8_t>(data[pos]), &len, &bits);
      put(len, bits);
    }
    // Positions inside a match are indexed too, so later matches can start there.
    for (size_t k = 0; k < step; k++, pos++)
      if (pos + 3 <= data.size()) seen[key(pos)].push_back(pos);
  }
  if (count > 0) put(8 - count, 0);
  return out;
}

}  // namespace lh1test
