// Writers of -lh2- and -lh3- streams for tests (nothing installed here writes them),
// and of -lh1- through the -lh2- character tree, which liblhasa then checks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lzh/lz_huffman.h"
#include "lzh/lzh_old_methods.h"

namespace oldtest {

// Collects bits into bytes, the first bit written landing in the top bit of its byte. The encoders
// below build a whole stream in one of these and take it with Finish, because a partly filled byte
// is not yet in `bytes`.
class BitOut {
 public:
  // Writes the low n bits of v, highest first: Put(5, 3) gives 1, 0, 1.
  void Put(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; i--) Bit((v >> i) & 1);
  }
  void Bit(uint32_t b) {
    // The accumulator needs no reset after a full byte, as the next eight shifts push the old bits
    // out of its 8 bits.
    acc_ = static_cast<uint8_t>((acc_ << 1) | b);
    if (++count_ == 8) {
      bytes.push_back(acc_);
      count_ = 0;
    }
  }
  void Path(const std::vector<int>& bits) {
    for (int b : bits) Bit(static_cast<uint32_t>(b));
  }
  std::vector<uint8_t> Finish() {
    while (count_) Bit(0);
    return bytes;
  }
  std::vector<uint8_t> bytes;

 private:
  uint8_t acc_ = 0;
  int count_ = 0;
};

// The LZ77 parse, with matches cut to `maxLength` and distances up to `maxDistance`.
inline std::vector<lzh::Token> Tokens(const std::string& data, uint32_t maxDistance, uint16_t maxLength) {
  lzh::CodecParams params{14, 15, 5, maxDistance};
  std::vector<lzh::Token> parsed, out;
  lzh::ParseTokens(reinterpret_cast<const uint8_t*>(data.data()), data.size(), params, {}, &parsed);
  for (lzh::Token t : parsed) {
    if (!t.length) out.push_back(t);
    for (int left = t.length; left > 0;) {
      int take = left > maxLength ? maxLength : left;
      // CharOf has no symbol for a match of 1 or 2, so a piece that would leave such a rest is
      // shortened to leave exactly 3: length 61 with a limit of 60 becomes 58 and 3.
      if (left - take > 0 && left - take < 3) take = left - 3;
      out.push_back({static_cast<uint16_t>(take), t.distance, t.literal});
      left -= take;
    }
  }
  return out;
}

// Symbol of a token: literal, length 3..31 as 256..284, longer as 285 plus 8 bits.
inline int CharOf(const lzh::Token& t) { return t.length ? t.length + 253 : t.literal; }

inline std::vector<uint8_t> EncodeLh2(const std::string& data) {
  BitOut out;
  lzh::Lh2Trees trees;
  uint64_t produced = 0;
  std::vector<int> path;
  for (const lzh::Token& t : Tokens(data, 8192, 256)) {
    int c = CharOf(t);
    int sym = c < 285 ? c : 285;
    path.clear();
    // The path is read before the update, because a decoder learns the symbol by walking the tree
    // as it stood. Updating first would put the two trees out of step.
    trees.PathC(sym, &path);
    out.Path(path);
    trees.UpdateC(sym);
    if (sym == 285) out.Put(static_cast<uint32_t>(c - 285), 8);
    if (t.length) {
      // The position tree is grown by the output size before this match, so `produced` may only
      // advance at the end of the loop.
      trees.GrowPositions(produced);
      uint32_t p = t.distance - 1;
      path.clear();
      trees.PathP(static_cast<int>(p >> 6), &path);
      out.Path(path);
      trees.UpdateP(static_cast<int>(p >> 6));
      out.Put(p & 63, 6);
    }
    produced += t.length ? t.length : 1;
  }
  return out.Finish();
}

// -lh1-: 314 characters (lengths 3..60), the upper 6 position bits in fixed codes.
inline std::vector<uint8_t> EncodeLh1(const std::string& data) {
  static const int kSteps[] = {1, 4, 12, 24, 48};
  uint32_t code[64];
  int len[64];
  // Consecutive codes of 3 to 8 bits, doubled wherever the length grows: entry 0 is 000, entries 1
  // to 3 are 0010 to 0100, and entry 4 starts at 01010. The last 16 entries are 240 to 255, so the
  // code is complete.
  for (int i = 0, l = 3, step = 0, v = 0; i < 64; i++) {
    while (step < 5 && kSteps[step] == i) l++, step++, v <<= 1;
    len[i] = l;
    code[i] = static_cast<uint32_t>(v++);
  }
  BitOut out;
  // The longest match, 60, maps to symbol 313, the last of the 314, so no length needs extra bits
  // here.
  lzh::Lh2Trees trees(314);
  std::vector<int> path;
  for (const lzh::Token& t : Tokens(data, 4096, 60)) {
    int c = CharOf(t);
    path.clear();
    trees.PathC(c, &path);
    out.Path(path);
    trees.UpdateC(c);
    if (t.length) {
      uint32_t p = t.distance - 1;
      out.Put(code[p >> 6], len[p >> 6]);
      out.Put(p & 63, 6);
    }
  }
  return out.Finish();
}

// Complete code lengths for the used symbols of `freq`: a balanced tree, or with
// `skewed` a chain 1, 2, 3, ... (up to 16 long) while the symbols allow.
inline std::vector<int> Lengths(const std::vector<uint32_t>& freq, bool skewed) {
  std::vector<int> used, len(freq.size(), 0);
  for (size_t i = 0; i < freq.size(); i++)
    if (freq[i]) used.push_back(static_cast<int>(i));
  size_t k = used.size();
  // One symbol alone gets no length; EncodeLh3 writes that case in a form of its own.
  if (k < 2) return len;
  // With at most 16 symbols the chain ends at 15 bits, which still fits the 4-bit lengths of the
  // position table. Four symbols get 1, 2, 3, 3.
  if (skewed && k <= 16) {
    for (size_t i = 0; i < k; i++) len[used[i]] = static_cast<int>(i + 1 < k ? i + 1 : k - 1);
    return len;
  }
  int m = 0;
  while ((1u << m) < k) m++;
  // Five symbols give m = 3 and three short ones: lengths 2, 2, 2, 3, 3, which fill the code space
  // exactly.
  size_t shortOnes = (1u << m) - k;  // these take m - 1 bits
  for (size_t i = 0; i < k; i++) len[used[i]] = i < shortOnes ? m - 1 : m;
  return len;
}

// Counts through the codes until it meets `sym`: lengths 1, 2, 3, 3 give 0, 10, 110, 111. A symbol
// of length 0 writes nothing, so callers pass only symbols that have a code.
inline void PutCode(BitOut* out, const std::vector<int>& len, int sym) {
  // Canonical codes: by length, then symbol.
  uint32_t code = 0;
  for (int l = 1; l <= 16; l++) {
    for (size_t s = 0; s < len.size(); s++) {
      if (len[s] != l) continue;
      if (static_cast<int>(s) == sym) {
        out->Put(code, l);
        return;
      }
      code++;
    }
    code <<= 1;
  }
}

// -lh3-: blocks of random sizes, each with its own tables (sent or fixed).
inline std::vector<uint8_t> EncodeLh3(const std::string& data, unsigned seed) {
  // The seed fixes the block sizes and table kinds, so the same data and seed give the same
  // stream.
  std::mt19937 rng(seed);
  std::vector<lzh::Token> tokens = Tokens(data, 8192, 256);
  std::vector<int> fixedLen(128);
  static const int kSteps[] = {1, 1, 3, 6, 13, 31, 78};
  // The repeated 1 in kSteps raises the length twice at entry 1, so the lengths run 2, 4, 4, 5 and
  // on up to 9.
  for (int i = 0, l = 2, step = 0; i < 128; i++) {
    while (step < 7 && kSteps[step] == i) l++, step++;
    fixedLen[i] = l;
  }
  BitOut out;
  for (size_t at = 0; at < tokens.size();) {
    size_t n = 1 + rng() % 3000;
    if (n > tokens.size() - at) n = tokens.size() - at;
    std::vector<uint32_t> cf(286), pf(128);
    for (size_t i = at; i < at + n; i++) {
      cf[CharOf(tokens[i]) < 285 ? CharOf(tokens[i]) : 285]++;
      if (tokens[i].length) pf[(tokens[i].distance - 1) >> 6]++;
    }
    std::vector<int> cl = Lengths(cf, rng() % 2), pl = Lengths(pf, rng() % 2);
    out.Put(static_cast<uint32_t>(n), 16);
    int cUsed = 0, pUsed = 0, cOnly = 0, pOnly = 0;
    for (int i = 0; i < 286; i++)
      if (cf[i]) cUsed++, cOnly = i;
    for (int i = 0; i < 128; i++)
      if (pf[i]) pUsed++, pOnly = i;
    // Three lengths of 1 cannot occur in a real table, so they mark a block with a single symbol,
    // whose number follows. Its characters then cost no code bits.
    if (cUsed == 1) {
      for (int i = 0; i < 3; i++) out.Put(0x10, 5);
      out.Put(static_cast<uint32_t>(cOnly), 9);
    } else {
      for (int l : cl) l ? out.Put(0x10u | static_cast<uint32_t>(l - 1), 5) : out.Bit(0);
    }
    // A block without matches has no position table to send and takes the fixed one; others take
    // it about one time in three.
    bool fixed = pUsed == 0 || rng() % 3 == 0;
    if (fixed) {
      out.Bit(0);
      pl = fixedLen;
    } else if (pUsed == 1) {
      out.Bit(1);
      for (int i = 0; i < 3; i++) out.Put(1, 4);
      out.Put(static_cast<uint32_t>(pOnly), 7);
    } else {
      out.Bit(1);
      for (int l : pl) out.Put(static_cast<uint32_t>(l), 4);
    }
    for (size_t i = at; i < at + n; i++) {
      int c = CharOf(tokens[i]);
      if (cUsed > 1) PutCode(&out, cl, c < 285 ? c : 285);
      if (c >= 285) out.Put(static_cast<uint32_t>(c - 285), 8);
      if (tokens[i].length) {
        uint32_t p = tokens[i].distance - 1;
        // A lone position symbol is left out only when its table was sent; under the fixed table
        // it still needs its code.
        if (fixed || pUsed > 1) PutCode(&out, pl, static_cast<int>(p >> 6));
        out.Put(p & 63, 6);
      }
    }
    at += n;
  }
  return out.Finish();
}

}  // namespace oldtest
