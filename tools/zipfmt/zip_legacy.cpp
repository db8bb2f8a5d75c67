/*
 * Decodes three older ZIP methods: Unshrink rebuilds strings from a table of codes, Unreduce
 * undoes follower-set coding and then expands runs, and Explode reads literals and matches through
 * Shannon-Fano trees. Each pulls bits from a BitReader and writes through a History, which batches
 * output for the sink and serves back references. They stop once `size` bytes are out, because the
 * main loops look for no end marker, and input that ends earlier inside a loop is reported as
 * truncated after the final flush.
 */
#include "zip_legacy.h"

#include <algorithm>
#include <vector>

#include "zip_bit_reader.h"

namespace zipfmt {

namespace {

// Output with a history for back references; bytes before the start read as zero.
class History {
 public:
  // `window` must be a power of two, since positions are reduced with window - 1; a window of 1
  // gives mask 0.
  History(const ByteSink& sink, size_t window) : sink_(sink), w_(window, 0), mask_(window - 1) {}
  bool Put(uint8_t c) {
    w_[pos_ & mask_] = c;
    ++pos_;
    pending_.push_back(c);
    if (pending_.size() >= 65536) return Flush();
    return true;
  }
  // `dist` must be from 1 to the window size. The callers add 1 to what they read, and their
  // largest distance is 8192.
  uint8_t Back(uint64_t dist) const { return dist > pos_ ? 0 : w_[(pos_ - dist) & mask_]; }
  // Counts bytes still pending too, so the callers' size tests hold before a flush.
  uint64_t Count() const { return pos_; }
  bool Flush() {
    bool ok = pending_.empty() || sink_(pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }

 private:
  const ByteSink& sink_;
  std::vector<uint8_t> w_;
  size_t mask_;
  uint64_t pos_ = 0;
  std::vector<uint8_t> pending_;
};

int Fail(std::string* error, const char* text) {
  *error = text;
  return 1;
}

}  // namespace

// A code above 256 stands for the string of its parent plus one byte, so strings are found by
// walking the parents back to a plain byte and reversing the result.
int Unshrink(const ByteSource& src, uint64_t size, const ByteSink& sink, std::string* error) {
  constexpr int kCodes = 8192;
  std::vector<int> parent(kCodes, 0);   // a freed code forgets its parent
  std::vector<uint8_t> value(kCodes, 0);
  std::vector<bool> used(kCodes, false);
  for (int c = 0; c < 256; ++c) used[c] = true, value[c] = static_cast<uint8_t>(c);
  BitReader in(src);
  History out(sink, 1);  // no back references: a one-byte history will do
  int codeSize = 9, freeCode = 257;
  std::vector<uint8_t> str;
  auto expand = [&](int code) {
    str.clear();
    for (int c = code, guard = 0; ; c = parent[c]) {
      if (!used[c]) return false;  // a chain through a cleared code
      str.push_back(value[c]);
      if (c < 256) break;
      // A reused code number can close a loop of parents: if prev was just cleared and is the
      // lowest free code, it becomes its own parent. The guard ends such a walk.
      if (++guard > kCodes) return false;
    }
    std::reverse(str.begin(), str.end());
    return true;
  };
  uint32_t code;
  if (!in.Bits(codeSize, &code) || size == 0) return out.Flush() ? 0 : Fail(error, "stopped");
  if (code > 255) return Fail(error, "damaged data (first code)");
  if (!out.Put(static_cast<uint8_t>(code))) return Fail(error, "stopped");
  int prev = static_cast<int>(code);
  while (out.Count() < size) {
    if (!in.Bits(codeSize, &code)) break;
    if (code == 256) {
      uint32_t sub;
      if (!in.Bits(codeSize, &sub)) break;
      if (sub == 1) {
        // At 13 bits the largest code is 8191, so a code read from the stream always fits the
        // tables.
        if (codeSize < 13) ++codeSize;
      } else if (sub == 2) {  // partial clear: every code that is no parent goes
        // Parents are marked before anything is freed, so one pass removes only the leaves. If 258
        // extends 257 and nothing extends 258, 258 goes, 257 stays until a later clear, and 258
        // may become the next free code.
        std::vector<bool> hasChild(kCodes, false);
        for (int c = 257; c < kCodes; ++c)
          if (used[c] && parent[c] > 256) hasChild[parent[c]] = true;
        for (int c = 257; c < kCodes; ++c)
          if (!hasChild[c]) used[c] = false, parent[c] = 0;
        freeCode = 257;
        while (freeCode < kCodes && used[freeCode]) ++freeCode;
      } else {
        return Fail(error, "damaged data (control code)");
      }
      continue;
    }
    int c = static_cast<int>(code);
    // If prev stands for "ab", the new code must be "ab" plus its own first byte, "aba". The entry
    // added below, prev plus str[0], is then that same string.
    if (c > 256 && !used[c]) {  // the code being defined right now: prev + its first byte
      if (c != freeCode || !expand(prev)) return Fail(error, "damaged data (code)");
      str.push_back(str[0]);
    } else if (!expand(c)) {
      return Fail(error, "damaged data (code)");
    }
    for (uint8_t b : str)
      if (out.Count() < size && !out.Put(b)) return Fail(error, "stopped");
    // With the table full nothing is added until a partial clear frees codes.
    if (freeCode < kCodes) {
      parent[freeCode] = prev;
      value[freeCode] = str[0];
      used[freeCode] = true;
      while (freeCode < kCodes && used[freeCode]) ++freeCode;
    }
    prev = c;
  }
  if (!out.Flush()) return Fail(error, "stopped");
  return out.Count() == size ? 0 : Fail(error, "truncated data");
}

int Unreduce(const ByteSource& src, int factor, uint64_t size, const ByteSink& sink, std::string* error) {
  if (factor < 1 || factor > 4) return Fail(error, "bad reduction factor");
  BitReader in(src);
  std::vector<std::vector<uint8_t>> followers(256);
  // The sets are stored from byte 255 down to 0, each with up to 63 followers.
  for (int j = 255; j >= 0; --j) {
    uint32_t n;
    if (!in.Bits(6, &n)) return Fail(error, "truncated data (follower sets)");
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t b;
      if (!in.Bits(8, &b)) return Fail(error, "truncated data (follower sets)");
      followers[j].push_back(static_cast<uint8_t>(b));
    }
  }
  auto bitsFor = [](size_t n) {  // bits to tell n followers apart
    // At least one bit, even for a single follower; 3 followers take 2 bits, so index 3 can be
    // read and is refused below.
    int b = 1;
    while ((1u << b) < n) ++b;
    return b;
  };
  History out(sink, 8192);
  const uint32_t lenMask = 0x7Fu >> (factor - 1);
  uint8_t last = 0;
  int state = 0;
  uint32_t v = 0, len = 0;
  while (out.Count() < size) {
    uint32_t c, bit;
    const std::vector<uint8_t>& f = followers[last];
    if (f.empty()) {
      if (!in.Bits(8, &c)) break;
    } else {
      if (!in.Bits(1, &bit)) break;
      if (bit) {
        if (!in.Bits(8, &c)) break;
      } else {
        uint32_t i;
        if (!in.Bits(bitsFor(f.size()), &i)) break;
        if (i >= f.size()) return Fail(error, "damaged data (follower index)");
        c = f[i];
      }
    }
    // Set for length and distance bytes as well: each picks the follower set of the byte after it.
    last = static_cast<uint8_t>(c);
    // Byte 144 starts a sequence: 144, 0 is a literal 144; otherwise come v, an extra length byte
    // if the length bits are all ones, and the low distance byte.
    switch (state) {
      case 0:
        if (c != 144) {
          if (!out.Put(static_cast<uint8_t>(c))) return Fail(error, "stopped");
        } else {
          state = 1;
        }
        break;
      case 1:
        if (c == 0) {
          if (!out.Put(144)) return Fail(error, "stopped");
          state = 0;
        } else {
          v = c;
          len = c & lenMask;
          state = len == lenMask ? 2 : 3;
        }
        break;
      case 2:
        len += c;
        state = 3;
        break;
      default: {
        // The top `factor` bits of v are the high part of the distance. With factor 2, v 0x45 and
        // c 9: len is 5, dist is 256 + 9 + 1 = 266, and 8 bytes are copied.
        uint64_t dist = ((v >> (8 - factor)) << 8) + c + 1;
        for (uint32_t k = 0; k < len + 3 && out.Count() < size; ++k)
          if (!out.Put(out.Back(dist))) return Fail(error, "stopped");
        state = 0;
      }
    }
  }
  if (!out.Flush()) return Fail(error, "stopped");
  return out.Count() == size ? 0 : Fail(error, "truncated data");
}

namespace {

// A Shannon-Fano tree: the codes are the complements of canonical codes of the same
// lengths, read bit by bit.
struct Tree {
  std::vector<short> count = std::vector<short>(17, 0);
  std::vector<short> symbol;
};

// Each byte packs a repeat count and a code length, both less one: 0x35 means four symbols of
// length 6. The lengths must cover `symbols` exactly. `t` must be fresh, as the counts are added
// to it.
bool ReadTree(BitReader* in, int symbols, Tree* t) {
  uint32_t n;
  if (!in->Bits(8, &n)) return false;
  std::vector<short> length;
  for (uint32_t i = 0; i <= n; ++i) {
    uint32_t b;
    if (!in->Bits(8, &b)) return false;
    int cnt = static_cast<int>(b >> 4) + 1, len = static_cast<int>(b & 15) + 1;
    for (int k = 0; k < cnt; ++k) length.push_back(static_cast<short>(len));
  }
  if (static_cast<int>(length.size()) != symbols) return false;
  for (short l : length) t->count[l]++;
  int left = 1;
  for (int l = 1; l <= 16; ++l) {
    left = (left << 1) - t->count[l];
    if (left < 0) return false;
  }
  std::vector<short> offs(18, 0);
  for (int l = 1; l <= 16; ++l) offs[l + 1] = static_cast<short>(offs[l] + t->count[l]);
  t->symbol.assign(symbols, 0);
  for (int s = 0; s < symbols; ++s) t->symbol[offs[length[s]]++] = static_cast<short>(s);
  return true;
}

int DecodeTree(BitReader* in, const Tree& t) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= 16; ++len) {
    uint32_t b;
    if (!in->Bits(1, &b)) return -1;
    // Inverting each bit allows the canonical walk: with lengths 1, 2, 2, stream bits 0, 1 become
    // 1, 0 and select symbol[1].
    code |= static_cast<int>(b ^ 1);
    int count = t.count[len];
    if (code - count < first) return t.symbol[index + (code - first)];
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  return -2;
}

}  // namespace

int Explode(const ByteSource& src, uint16_t flags, uint64_t size, const ByteSink& sink, std::string* error) {
  BitReader in(src);
  bool bigDict = (flags & 2) != 0, literalTree = (flags & 4) != 0;
  Tree lit, len, dist;
  // The trees come in this order, the literal tree only when its flag is set; without it literals
  // are plain 8-bit values.
  if ((literalTree && !ReadTree(&in, 256, &lit)) || !ReadTree(&in, 64, &len) || !ReadTree(&in, 64, &dist))
    return Fail(error, "damaged data (trees)");
  const int lowBits = bigDict ? 7 : 6;
  const uint32_t minMatch = literalTree ? 3 : 2;
  History out(sink, 8192);
  while (out.Count() < size) {
    uint32_t bit;
    if (!in.Bits(1, &bit)) break;
    if (bit) {
      uint32_t c;
      if (literalTree) {
        int s = DecodeTree(&in, lit);
        if (s < 0) return Fail(error, "damaged data (literal)");
        c = static_cast<uint32_t>(s);
      } else if (!in.Bits(8, &c)) {
        break;
      }
      if (!out.Put(static_cast<uint8_t>(c))) return Fail(error, "stopped");
      continue;
    }
    uint32_t low;
    if (!in.Bits(lowBits, &low)) break;
    // The distance code precedes the length code in the stream, so these two reads must keep their
    // order.
    int high = DecodeTree(&in, dist);
    int l = DecodeTree(&in, len);
    if (high < 0 || l < 0) return Fail(error, "damaged data (match)");
    uint32_t length = static_cast<uint32_t>(l);
    // 63 announces one more length byte, so the longest match is 63 + 255 + 3 = 321.
    if (l == 63) {
      uint32_t more;
      if (!in.Bits(8, &more)) break;
      length += more;
    }
    length += minMatch;
    // With 6 low bits, high 2 and low 5 give 2 * 64 + 5 + 1 = 134.
    uint64_t d = ((static_cast<uint64_t>(high) << lowBits) | low) + 1;
    // The copy is cut off at `size`, so a last match that is too long adds no extra bytes.
    for (uint32_t k = 0; k < length && out.Count() < size; ++k)
      if (!out.Put(out.Back(d))) return Fail(error, "stopped");
  }
  if (!out.Flush()) return Fail(error, "stopped");
  return out.Count() == size ? 0 : Fail(error, "truncated data");
}

}  // namespace zipfmt
