// Encoders: run packing, and the 9-to-12/13-bit LZW of crunching and squashing. The
// LZW writer keeps a copy of the reader's state (its next free code and code width)
// so that every code goes out in exactly the width and group the reader expects.
#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>

#include "arc/arc_codec.h"

namespace arc {

namespace {

constexpr uint8_t kDle = 0x90;

class LzwWriter {
 public:
  explicit LzwWriter(std::vector<uint8_t>* out) : out_(out) {}

  void Put(int code, int nBits) {
    if (nBits != groupBits_) {
      FlushGroup(true);
      groupBits_ = nBits;
    }
    uint32_t v = static_cast<uint32_t>(code) << (offset_ & 7);
    uint8_t* p = group_ + (offset_ >> 3);
    p[0] |= static_cast<uint8_t>(v);
    p[1] |= static_cast<uint8_t>(v >> 8);
    p[2] |= static_cast<uint8_t>(v >> 16);
    offset_ += nBits;
    if (offset_ == nBits * 8) FlushGroup(true);
  }
  // A reset code makes the reader start a new group.
  void EndGroup() { FlushGroup(true); }
  void Finish() { FlushGroup(false); }

 private:
  // whole: the reader has read the full group of groupBits_ bytes
  void FlushGroup(bool whole) {
    if (offset_ > 0) {
      size_t n = whole ? static_cast<size_t>(groupBits_) : static_cast<size_t>((offset_ + 7) / 8);
      out_->insert(out_->end(), group_, group_ + n);
    }
    std::memset(group_, 0, sizeof group_);
    offset_ = 0;
  }

  std::vector<uint8_t>* out_;
  uint8_t group_[16] = {};  // eight codes of up to 13 bits, and room for the last one's spill
  int offset_ = 0;
  int groupBits_ = 9;
};

// Open-addressing table of (prefix code, character) -> code. Entries carry the
// generation they were made in, so a reset costs nothing.
class StringTable {
 public:
  static constexpr int kSlots = 1 << 15;
  StringTable() : key_(new uint32_t[kSlots]()), code_(new uint16_t[kSlots]), gen_(new uint32_t[kSlots]()) {}
  void Reset() { ++generation_; }
  // Slot for the key: the entry holding it, or the empty slot where it belongs.
  int Slot(uint32_t key, bool* found) const {
    uint32_t h = (key * 2654435761u) >> 17;
    for (;;) {
      if (gen_[h] != generation_) {
        *found = false;
        return static_cast<int>(h);
      }
      if (key_[h] == key) {
        *found = true;
        return static_cast<int>(h);
      }
      h = (h + 1) & (kSlots - 1);
    }
  }
  uint16_t Code(int slot) const { return code_[slot]; }
  void Set(int slot, uint32_t key, uint16_t code) {
    key_[slot] = key;
    code_[slot] = code;
    gen_[slot] = generation_;
  }

 private:
  std::unique_ptr<uint32_t[]> key_;
  std::unique_ptr<uint16_t[]> code_;
  std::unique_ptr<uint32_t[]> gen_;
  uint32_t generation_ = 1;
};

}  // namespace

std::vector<uint8_t> PackRuns(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size + size / 64 + 16);
  size_t i = 0;
  while (i < size) {
    uint8_t c = data[i];
    size_t run = 1;
    while (i + run < size && data[i + run] == c && run < 255) ++run;
    if (c == kDle) {
      // each escaped 0x90 stands alone: a repeat never follows it
      out.push_back(kDle);
      out.push_back(0);
      i += 1;
      continue;
    }
    if (run >= 3) {
      out.push_back(c);
      out.push_back(kDle);
      out.push_back(static_cast<uint8_t>(run));
    } else {
      for (size_t k = 0; k < run; ++k) out.push_back(c);
    }
    i += run;
  }
  return out;
}

std::vector<uint8_t> SqueezeHuffman(const uint8_t* data, size_t size) {
  constexpr int kEnd = 256;         // the end mark
  constexpr int kMaxCodeBits = 24;  // codes are kept in 32-bit words
  uint64_t count[257] = {};
  for (size_t i = 0; i < size; ++i) ++count[data[i]];
  count[kEnd] = 1;
  struct Node {
    int left, right;  // leaves are 0..256, internal nodes from 257 on
  };
  std::vector<Node> nodes;
  std::vector<uint32_t> code(257, 0);
  std::vector<int> length(257, 0);
  int root;
  for (;;) {
    nodes.assign(257, {-1, -1});
    using Item = std::pair<uint64_t, int>;  // weight, node (ties: the lower node first)
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int c = 0; c <= kEnd; ++c)
      if (count[c]) queue.push({count[c], c});
    while (queue.size() > 1) {
      Item a = queue.top();
      queue.pop();
      Item b = queue.top();
      queue.pop();
      nodes.push_back({a.second, b.second});
      queue.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
    }
    root = queue.top().second;
    if (root <= kEnd) {  // a lone symbol still needs one node above it
      nodes.push_back({root, root});
      root = static_cast<int>(nodes.size()) - 1;
    }
    int deepest = 0;
    std::vector<std::pair<int, std::pair<uint32_t, int>>> stack = {{root, {0u, 0}}};
    while (!stack.empty()) {
      auto [n, cl] = stack.back();
      stack.pop_back();
      if (n <= kEnd) {
        code[n] = cl.first;
        length[n] = cl.second;
        deepest = std::max(deepest, cl.second);
        continue;
      }
      if (cl.second >= kMaxCodeBits) {
        deepest = kMaxCodeBits + 1;
        break;
      }
      stack.push_back({nodes[n].left, {cl.first, cl.second + 1}});
      stack.push_back({nodes[n].right, {cl.first | (1u << cl.second), cl.second + 1}});
    }
    if (deepest <= kMaxCodeBits) break;
    for (uint64_t& c : count)  // flatten the counts until the codes fit
      if (c) c = (c + 1) / 2;
  }
  // the reader starts at node 0: number the internal nodes breadth first from the root
  std::vector<int> index(nodes.size(), -1);
  std::vector<int> order = {root};
  index[root] = 0;
  for (size_t k = 0; k < order.size(); ++k)
    for (int child : {nodes[order[k]].left, nodes[order[k]].right})
      if (child > kEnd && index[child] < 0) {
        index[child] = static_cast<int>(order.size());
        order.push_back(child);
      }
  std::vector<uint8_t> out;
  auto put16 = [&](int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  put16(static_cast<int>(order.size()));
  for (int n : order)
    for (int child : {nodes[n].left, nodes[n].right}) put16(child > kEnd ? index[child] : -(child + 1));
  uint64_t acc = 0;
  int bits = 0;
  auto emit = [&](int c) {
    acc |= static_cast<uint64_t>(code[c]) << bits;
    bits += length[c];
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < size; ++i) emit(data[i]);
  emit(kEnd);
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

std::vector<uint8_t> CrunchLzw(const uint8_t* data, size_t size, int maxBits) {
  constexpr int kClear = 256, kFirst = 257;
  constexpr uint64_t kCheckGap = 10000;
  const int maxMax = 1 << maxBits;
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 64);
  if (size == 0) return out;
  LzwWriter writer(&out);
  static thread_local StringTable table;
  table.Reset();

  int encFree = kFirst;          // next code this side assigns
  int decFree = kFirst;          // the reader's next free code when it reads a code
  bool decAdds = false;          // the reader adds an entry after the code it reads
  int nBits = 9, maxCode = 511;  // the reader's width
  auto emit = [&](int code) {
    if (decFree > maxCode) {
      ++nBits;
      maxCode = nBits == maxBits ? maxMax : (1 << nBits) - 1;
    }
    writer.Put(code, nBits);
    if (decAdds && decFree < maxMax) ++decFree;
    decAdds = true;
  };

  uint64_t inCount = 0, checkpoint = kCheckGap;
  uint64_t ratio = 0;
  int ent = data[0];
  inCount = 1;
  for (size_t i = 1; i < size; ++i) {
    uint8_t c = data[i];
    ++inCount;
    uint32_t key = (static_cast<uint32_t>(ent) << 8) | c;
    bool found;
    int slot = table.Slot(key, &found);
    if (found) {
      ent = table.Code(slot);
      continue;
    }
    emit(ent);
    ent = c;
    if (encFree < maxMax) {
      table.Set(slot, key, static_cast<uint16_t>(encFree++));
    } else if (inCount >= checkpoint) {
      // full table: reset when the ratio stops improving
      checkpoint = inCount + kCheckGap;
      uint64_t bytesOut = out.size() + 1;
      uint64_t r = (inCount << 8) / bytesOut;
      if (r > ratio) {
        ratio = r;
      } else {
        ratio = 0;
        table.Reset();
        emit(kClear);
        writer.EndGroup();
        encFree = kFirst;
        decFree = kFirst - 1;
        nBits = 9;
        maxCode = 511;
      }
    }
  }
  emit(ent);
  writer.Finish();
  return out;
}

namespace {

// Large members whose samples (start, middle, end) shrink by neither method are
// stored without a full pass of each encoder: random or already packed data.
bool LooksIncompressible(const uint8_t* data, size_t size) {
  constexpr size_t kSlice = 16384;
  if (size < 16 * kSlice) return false;
  for (int k = 0; k < 4; ++k) {
    const uint8_t* slice = data + (size - kSlice) / 3 * k;
    if (CrunchLzw(slice, kSlice, 13).size() < kSlice * 97 / 100) return false;
    if (PackRuns(slice, kSlice).size() < kSlice * 97 / 100) return false;
  }
  return true;
}

}  // namespace

Encoded EncodeBest(const uint8_t* data, size_t size, EncodeChoice choice) {
  Encoded best;
  best.method = 2;
  if (choice == EncodeChoice::kStoreOnly || size < 3 || LooksIncompressible(data, size)) {
    best.bytes.assign(data, data + size);
    return best;
  }
  // The smallest form wins, the earlier method on a tie (stored, then 3, 4, 8, 9).
  // Each loser is let go as soon as it lost, so that few forms are held at once.
  size_t bestSize = size;
  auto take = [&](uint8_t method, std::vector<uint8_t>* bytes) {
    if (bytes->size() < bestSize) {
      best.method = method;
      best.bytes = std::move(*bytes);
      bestSize = best.bytes.size();
    }
    std::vector<uint8_t>().swap(*bytes);
  };
  std::vector<uint8_t> packed = PackRuns(data, size);
  std::vector<uint8_t> squeezed = SqueezeHuffman(packed.data(), packed.size());
  std::vector<uint8_t> crunched = CrunchLzw(packed.data(), packed.size(), 12);
  crunched.insert(crunched.begin(), 12);
  take(3, &packed);
  take(4, &squeezed);
  take(8, &crunched);
  std::vector<uint8_t> squashed = CrunchLzw(data, size, 13);
  take(9, &squashed);
  if (best.method == 2) best.bytes.assign(data, data + size);
  return best;
}

}  // namespace arc
