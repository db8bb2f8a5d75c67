// Shrink, reduce and implode, decoded from streams written here by small encoders that
// follow the same format description, and fed garbage, which must end cleanly.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "zip_legacy.h"

namespace {

// Bits fill acc from bit 0 upwards, and a byte leaves when eight are there. Put(5, 3) sets bits 0
// and 2, a following Put(1, 1) sets bit 3, and Done() then gives the byte 0x0D.
struct BitOut {
  std::string out;
  uint64_t acc = 0;
  int n = 0;
  void Put(uint32_t v, int count) {  // LSB first
    for (int i = 0; i < count; ++i) {
      acc |= static_cast<uint64_t>((v >> i) & 1u) << n;
      if (++n == 8) out.push_back(static_cast<char>(acc)), acc = 0, n = 0;
    }
  }
  // Pads the last byte with zero bits. It does not reset the state, so call it once, after the
  // last Put.
  std::string Done() {
    if (n) out.push_back(static_cast<char>(acc));
    return out;
  }
};

using Decoder = std::function<int(const zipfmt::ByteSource&, const zipfmt::ByteSink&, std::string*)>;

// Feeds the decoder from a string and collects its output. What was written before a failure is
// returned as well, so callers must look at *rc to tell success.
std::string Decode(const std::string& in, const Decoder& d, int* rc) {
  size_t pos = 0;
  std::string out;
  std::string error;
  *rc = d(
      [&](uint8_t* b, size_t max) {
        // At the end of the input k is 0, which is how the decoder learns that nothing is left.
        size_t k = std::min(max, in.size() - pos);
        std::copy(in.begin() + pos, in.begin() + pos + k, b);
        pos += k;
        return k;
      },
      [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); return true; },
      &error);
  return out;
}

std::string Sample() {
  // The fixed seed gives the same data on each run, so a failure can be repeated.
  std::mt19937 rnd(3);
  std::string s;
  // "\x90" is 144, the escape byte of the reduce format. Having it among the words puts it into
  // the 8000-byte part too, which ends long before the random tail.
  const char* words[] = {"the ", "shrink ", "reduce ", "implode ", "\x90", "aaaaaaaaaaaaaaaaaaaaaa", "\r\n"};
  while (s.size() < 60000) s += words[rnd() % 7];
  for (int i = 0; i < 3000; ++i) s += static_cast<char>(rnd() & 0xFF);
  return s;
}

// Plain LZW without clearing. The first byte is read before the loop, so data must not be empty.
std::string Shrink(const std::string& data) {
  BitOut b;
  std::map<std::pair<int, int>, int> dict;
  int next = 257, size = 9;
  // The width grows just before a code that needs it: with size 9, code 512 is sent as 256 and 1
  // in 9 bits each, then 512 in 10 bits.
  auto emit = [&](int code) {
    while (code >= (1 << size)) b.Put(256, size), b.Put(1, size), ++size;
    b.Put(static_cast<uint32_t>(code), size);
  };
  int w = static_cast<uint8_t>(data[0]);
  for (size_t i = 1; i < data.size(); ++i) {
    int c = static_cast<uint8_t>(data[i]);
    auto it = dict.find({w, c});
    if (it != dict.end()) { w = it->second; continue; }
    emit(w);
    // Codes stop at 8191, the largest that fits in 13 bits. After that the table stays as it is
    // and coding goes on with it.
    if (next < 8192) dict[{w, c}] = next++;
    w = c;
  }
  // The loop emits a string only when the next byte breaks it, so the last one is still pending
  // here.
  emit(w);
  return b.Done();
}


// An encoder that keeps the decoder's own table (entries added one code late, partial
// clears every `clearEvery` codes), so the clearing is exercised as the decoder sees it.
std::string ShrinkWithClears(const std::string& data, int clearEvery) {
  const int kCodes = 8192;
  std::vector<int> parent(kCodes, 0);
  std::vector<bool> used(kCodes, false);
  for (int c = 0; c < 256; ++c) used[c] = true;
  std::map<std::pair<int, int>, int> link;  // (code, next byte) -> code
  std::vector<int> firstByte(kCodes, 0);
  for (int c = 0; c < 256; ++c) firstByte[c] = c;
  BitOut b;
  int size = 9, freeCode = 257, prev = -1, emitted = 0;
  auto emit = [&](int code) {
    while (code >= (1 << size)) b.Put(256, size), b.Put(1, size), ++size;
    b.Put(static_cast<uint32_t>(code), size);
  };
  size_t i = 0;
  while (i < data.size()) {
    int w = static_cast<uint8_t>(data[i++]);
    // Follows the links as far as the data allows, so w ends as the code of the longest string
    // known at this point.
    while (i < data.size()) {
      auto it = link.find({w, static_cast<uint8_t>(data[i])});
      if (it == link.end()) break;
      w = it->second;
      ++i;
    }
    emit(w);
    // The first code has no predecessor and adds no entry. For "abab" the codes are a, b, 257:
    // entry 257 (a, b) is made only after b has been sent.
    if (prev >= 0 && freeCode < kCodes) {
      int fb = firstByte[w];
      parent[freeCode] = prev;
      used[freeCode] = true;
      firstByte[freeCode] = firstByte[prev];
      // The same pair can come up twice: "aaaa" makes 257 and then 258 for (a, a). The link then
      // leads to the newer code, while both numbers stay used.
      link[{prev, fb}] = freeCode;
      while (freeCode < kCodes && used[freeCode]) ++freeCode;
    }
    prev = w;
    if (++emitted % clearEvery == 0) {
      b.Put(256, size), b.Put(2, size);
      std::vector<bool> hasChild(kCodes, false);
      // Marking is finished before anything is cleared, so only entries that were leaves at the
      // start go. If 300 builds on 290, this clear drops 300 and keeps 290. Single bytes are never
      // cleared and need no mark.
      for (int c = 257; c < kCodes; ++c)
        if (used[c] && parent[c] > 256) hasChild[parent[c]] = true;
      for (int c = 257; c < kCodes; ++c)
        if (used[c] && !hasChild[c]) used[c] = false, parent[c] = 0;
      // Links to freed codes must go, or the search above would send a number the decoder no
      // longer knows.
      for (auto it = link.begin(); it != link.end();)
        it = used[it->second] ? std::next(it) : link.erase(it);
      // Freed numbers are handed out again from the lowest up. The code width is not lowered.
      freeCode = 257;
      while (freeCode < kCodes && used[freeCode]) ++freeCode;
    }
  }
  return b.Done();
}

// Works in two passes: matches first turn the data into a byte stream, then each byte of that
// stream is coded by its predecessor's follower set.
std::string Reduce(const std::string& data, int factor) {
  // The expanded stream: literals (144 doubled as 144 0) and matches 144 V [extra] C.
  std::vector<int> stream;
  // V holds the length in its low 8 - factor bits and the high part of the distance above them.
  // Factor 1 gives lengths up to 127 and distances up to 512, factor 4 gives 15 and 4096.
  const int lenMask = 0x7F >> (factor - 1), maxDist = (1 << factor) * 256;
  for (size_t i = 0; i < data.size();) {
    int bestLen = 0, bestDist = 0;
    for (int d = 1; d <= maxDist && d <= static_cast<int>(i); ++d) {
      int l = 0;
      while (i + l < data.size() && l < lenMask + 3 + 255 && data[i + l] == data[i + l - d]) ++l;
      // A match whose V would be 0, such as length 3 at distance 10, is passed over, because 144 0
      // already means a literal 144.
      int v = (((d - 1) >> 8) << (8 - factor)) | std::min(l - 3, lenMask);
      if (l > bestLen && l >= 3 && v != 0) bestLen = l, bestDist = d;
    }
    if (bestLen >= 3) {
      int l3 = bestLen - 3;
      // With factor 1, length 140 at distance 300 becomes 144 255 10 43: l3 is 137, so V is 128 +
      // 127, the extra byte is 137 - 127, and 43 is the low byte of 299.
      int v = (((bestDist - 1) >> 8) << (8 - factor)) | std::min(l3, lenMask);
      stream.push_back(144);
      stream.push_back(v);
      if (l3 >= lenMask) stream.push_back(l3 - lenMask);
      stream.push_back((bestDist - 1) & 0xFF);
      i += bestLen;
    } else {
      int c = static_cast<uint8_t>(data[i++]);
      stream.push_back(c);
      if (c == 144) stream.push_back(0);
    }
  }
  // Follower sets: the two most frequent successors of each byte.
  std::vector<std::map<int, int>> freq(256);
  for (size_t i = 1; i < stream.size(); ++i) freq[stream[i - 1]][stream[i]]++;
  std::vector<std::vector<int>> sets(256);
  for (int j = 0; j < 256; ++j) {
    std::vector<std::pair<int, int>> v;
    for (auto [c, n] : freq[j]) v.push_back({n, c});
    // Most frequent first, and on equal counts the higher byte value first, so the sets do not
    // depend on chance.
    std::sort(v.rbegin(), v.rend());
    for (size_t k = 0; k < v.size() && k < 2; ++k) sets[j].push_back(v[k].second);
  }
  BitOut b;
  // The sets are written from 255 down to 0, and all of them come before the first coded byte.
  for (int j = 255; j >= 0; --j) {
    b.Put(static_cast<uint32_t>(sets[j].size()), 6);
    for (int c : sets[j]) b.Put(static_cast<uint32_t>(c), 8);
  }
  int last = 0;
  for (int c : stream) {
    const auto& f = sets[last];
    // An empty set has no flag bit, just the byte. Otherwise 1 announces a plain byte and 0 an
    // index, for which one bit is enough because a set has at most two members.
    if (f.empty()) {
      b.Put(static_cast<uint32_t>(c), 8);
    } else {
      auto it = std::find(f.begin(), f.end(), c);
      if (it == f.end()) b.Put(1, 1), b.Put(static_cast<uint32_t>(c), 8);
      else b.Put(0, 1), b.Put(static_cast<uint32_t>(it - f.begin()), 1);
    }
    last = c;
  }
  return b.Done();
}

// Two trees (no literal tree), 4 KB dictionary; every length and distance symbol 6 bits.
std::string Implode(const std::string& data) {
  BitOut b;
  // Each tree is four bytes, each standing for 16 codes of 6 bits, which makes 64 symbols.
  for (int t = 0; t < 2; ++t) {
    b.Put(3, 8);
    for (int k = 0; k < 4; ++k) b.Put((15 << 4) | 5, 8);
  }
  // Symbol 0 thus goes out as six 1 bits and symbol 63 as six 0 bits.
  auto sym = [&](int s) {  // the complement of the canonical code, first bit first
    for (int i = 5; i >= 0; --i) b.Put(((s >> i) & 1) ^ 1, 1);
  };
  for (size_t i = 0; i < data.size();) {
    int bestLen = 0, bestDist = 0;
    for (int d = 1; d <= 4096 && d <= static_cast<int>(i); ++d) {
      int l = 0;
      while (i + l < data.size() && l < 2 + 63 + 255 && data[i + l] == data[i + l - d]) ++l;
      if (l > bestLen) bestLen = l, bestDist = d;
    }
    if (bestLen >= 2) {
      b.Put(0, 1);
      // Distance 1000 is stored as 999: the low six bits, 39, go out plainly and the rest, 15, as
      // a symbol.
      b.Put(static_cast<uint32_t>((bestDist - 1) & 63), 6);
      sym((bestDist - 1) >> 6);
      int l = bestLen - 2;
      // Symbol 63 says that a length byte follows, even when that byte is 0. Length 100 gives l =
      // 98, sent as symbol 63 and the byte 35.
      if (l >= 63) sym(63), b.Put(static_cast<uint32_t>(l - 63), 8);
      else sym(l);
      i += bestLen;
    } else {
      b.Put(1, 1);
      b.Put(static_cast<uint8_t>(data[i++]), 8);
    }
  }
  return b.Done();
}

TEST(LegacyMethods, RoundTrips) {
  std::string data = Sample();
  int rc;
  std::string packed = Shrink(data);
  EXPECT_LT(packed.size(), data.size());
  EXPECT_EQ(Decode(packed, [&](auto& i, auto& o, auto* e) { return zipfmt::Unshrink(i, data.size(), o, e); }, &rc), data);
  EXPECT_EQ(rc, 0);
  // The short interval clears a small table often, the long one lets it grow further between
  // clears.
  for (int every : {300, 2000}) {
    std::string cleared = ShrinkWithClears(data, every);
    EXPECT_EQ(Decode(cleared, [&](auto& i, auto& o, auto* e) { return zipfmt::Unshrink(i, data.size(), o, e); }, &rc), data)
        << "clear every " << every;
    EXPECT_EQ(rc, 0);
  }
  std::string part = data.substr(0, 8000);  // the reduce and implode encoders search naively
  for (int factor = 1; factor <= 4; ++factor) {
    std::string r = Reduce(part, factor);
    EXPECT_EQ(Decode(r, [&](auto& i, auto& o, auto* e) { return zipfmt::Unreduce(i, factor, part.size(), o, e); }, &rc), part)
        << "factor " << factor;
    EXPECT_EQ(rc, 0);
  }
  std::string imp = Implode(part);
  // Flags 0 must match what Implode writes: two trees and the 4 KB dictionary.
  EXPECT_EQ(Decode(imp, [&](auto& i, auto& o, auto* e) { return zipfmt::Explode(i, 0, part.size(), o, e); }, &rc), part);
  EXPECT_EQ(rc, 0);
  // Cut short: an error, not a hang.
  Decode(packed.substr(0, packed.size() / 2), [&](auto& i, auto& o, auto* e) { return zipfmt::Unshrink(i, data.size(), o, e); }, &rc);
  EXPECT_NE(rc, 0);
}

// Some junk may decode without an error, so rc is not checked. What counts is that each call
// returns and writes no more than the claimed size.
TEST(LegacyMethods, GarbageEndsCleanly) {
  std::mt19937 rnd(11);
  for (int round = 0; round < 200; ++round) {
    std::string junk(static_cast<size_t>(rnd() % 3000), '\0');
    for (char& c : junk) c = static_cast<char>(rnd());
    int rc;
    uint64_t claim = 100000;
    std::string a = Decode(junk, [&](auto& i, auto& o, auto* e) { return zipfmt::Unshrink(i, claim, o, e); }, &rc);
    std::string b = Decode(junk, [&](auto& i, auto& o, auto* e) { return zipfmt::Unreduce(i, 1 + round % 4, claim, o, e); }, &rc);
    // round & 6 runs through 0, 2, 4 and 6, so each combination of the two flag bits is tried.
    std::string c = Decode(junk, [&](auto& i, auto& o, auto* e) { return zipfmt::Explode(i, static_cast<uint16_t>(round & 6), claim, o, e); }, &rc);
    EXPECT_LE(a.size(), claim);
    EXPECT_LE(b.size(), claim);
    EXPECT_LE(c.size(), claim);
  }
}

}  // namespace
