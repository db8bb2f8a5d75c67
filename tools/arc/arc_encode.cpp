// Encoders: run packing, and the 9-to-12/13-bit LZW of crunching and squashing. The
// LZW writer keeps a copy of the reader's state (its next free code and code width)
// so that every code goes out in exactly the width and group the reader expects.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>

#include "arc/arc_codec.h"

namespace arc {

namespace {

constexpr uint8_t kDle = 0x90;

class LzwWriter {
 public:
  explicit LzwWriter(ByteOut* out) : out_(out) {}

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
      out_->Append(group_, n);
    }
    std::memset(group_, 0, sizeof group_);
    offset_ = 0;
  }

  ByteOut* out_;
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

namespace {

// Packs from data[*at] on into out, until fewer than 3 bytes of room are left or the
// input ends; returns how many bytes were made.
size_t PackSome(const uint8_t* data, size_t size, size_t* at, uint8_t* out, size_t room) {
  size_t i = *at, n = 0;
  while (i < size && n + 3 <= room) {
    uint8_t c = data[i];
    if (c == kDle) {
      // each escaped 0x90 stands alone: a repeat never follows it
      out[n++] = kDle;
      out[n++] = 0;
      i += 1;
      continue;
    }
    size_t run = 1;
    while (i + run < size && data[i + run] == c && run < 255) ++run;
    if (run >= 3) {
      out[n++] = c;
      out[n++] = kDle;
      out[n++] = static_cast<uint8_t>(run);
    } else {
      for (size_t k = 0; k < run; ++k) out[n++] = c;
    }
    i += run;
  }
  *at = i;
  return n;
}

}  // namespace

void PackRuns(const uint8_t* data, size_t size, ByteOut* out) {
  uint8_t block[4096];
  for (size_t at = 0; at < size;) out->Append(block, PackSome(data, size, &at, block, sizeof block));
}

namespace {

// The bytes an encoder reads, one at a time: held ones, or the packed form of held
// ones made as they are read (so that it is never held itself).
class HeldBytes {
 public:
  HeldBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Next(uint8_t* b) {
    if (at_ == size_) return false;
    *b = data_[at_++];
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// Bytes written to the start of a file, read back a block at a time.
class SlotBytes {
 public:
  // *failed becomes true when the file cannot be read.
  SlotBytes(int fd, uint64_t size, bool* failed) : fd_(fd), size_(size), block_(new uint8_t[kBlock]), failed_(failed) {}
  bool Next(uint8_t* b) {
    if (pos_ == len_ && !Refill()) return false;
    *b = block_[pos_++];
    return true;
  }
 private:
  static constexpr size_t kBlock = 64 * 1024;
  bool Refill() {
    if (at_ == size_) return false;
    const size_t want = size_ - at_ < kBlock ? static_cast<size_t>(size_ - at_) : kBlock;
    ssize_t got;
    do got = ::pread(fd_, block_.get(), want, static_cast<off_t>(at_));
    while (got < 0 && errno == EINTR);
    if (got <= 0) return !(*failed_ = true);
    at_ += static_cast<uint64_t>(got), pos_ = 0, len_ = static_cast<size_t>(got);
    return true;
  }
  int fd_;
  uint64_t size_, at_ = 0;
  std::unique_ptr<uint8_t[]> block_;
  size_t pos_ = 0, len_ = 0;
  bool* failed_;
};

// `make()` gives the bytes to squeeze, from their start each time (they are read twice).
template <class MakeSource>
void SqueezeFrom(const MakeSource& make, ByteOut* out) {
  constexpr int kEnd = 256;         // the end mark
  constexpr int kMaxCodeBits = 24;  // codes are kept in 32-bit words
  uint64_t count[257] = {};
  uint8_t b;
  for (auto in = make(); in.Next(&b);) ++count[b];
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
      Item first = queue.top();
      queue.pop();
      Item second = queue.top();
      queue.pop();
      nodes.push_back({first.second, second.second});
      queue.push({first.first + second.first, static_cast<int>(nodes.size()) - 1});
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
  auto put16 = [&](int v) {
    out->Put(static_cast<uint8_t>(v & 0xFF));
    out->Put(static_cast<uint8_t>((v >> 8) & 0xFF));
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
      out->Put(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (auto in = make(); in.Next(&b);) emit(b);
  emit(kEnd);
  if (bits > 0) out->Put(static_cast<uint8_t>(acc));
}

template <class Source>
void CrunchFrom(Source& in, int maxBits, ByteOut* out) {
  constexpr int kClear = 256, kFirst = 257;
  constexpr uint64_t kCheckGap = 10000;
  const int maxMax = 1 << maxBits;
  uint8_t c;
  if (!in.Next(&c)) return;
  const uint64_t start = out->Size();  // the ratio counts this stream's bytes only
  LzwWriter writer(out);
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
  int ent = c;
  inCount = 1;
  while (in.Next(&c)) {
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
      uint64_t bytesOut = out->Size() - start + 1;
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
}

}  // namespace

void CrunchLzw(const uint8_t* data, size_t size, int maxBits, ByteOut* out) {
  HeldBytes in(data, size);
  CrunchFrom(in, maxBits, out);
}

void SqueezeHuffman(const uint8_t* data, size_t size, ByteOut* out) {
  SqueezeFrom([&] { return HeldBytes(data, size); }, out);
}

std::vector<uint8_t> PackRuns(const uint8_t* data, size_t size) {
  VectorOut out;
  out.bytes.reserve(size + size / 64 + 16);
  PackRuns(data, size, &out);
  out.Finish();
  return std::move(out.bytes);
}

std::vector<uint8_t> CrunchLzw(const uint8_t* data, size_t size, int maxBits) {
  VectorOut out;
  CrunchLzw(data, size, maxBits, &out);
  out.Finish();
  return std::move(out.bytes);
}

std::vector<uint8_t> SqueezeHuffman(const uint8_t* data, size_t size) {
  VectorOut out;
  SqueezeHuffman(data, size, &out);
  out.Finish();
  return std::move(out.bytes);
}

FileOut::FileOut(int fd) : fd_(fd) {
  if (::ftruncate(fd_, 0) != 0) fd_ = -1;
}

bool FileOut::Consume(const uint8_t* data, size_t size) {
  while (fd_ >= 0 && size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(at_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n, size -= static_cast<size_t>(n), at_ += static_cast<uint64_t>(n);
  }
  return fd_ >= 0;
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

Encoded EncodeBest(const uint8_t* data, size_t size, EncodeChoice choice, const int* slotFds) {
  Encoded best;
  best.method = 2;
  best.size = size;
  if (choice == EncodeChoice::kStoreOnly || size < 3 || LooksIncompressible(data, size)) {
    if (!slotFds) best.bytes.assign(data, data + size);
    return best;
  }
  // The smallest form wins, the earlier method on a tie (stored, then 3, 4, 8, 9).
  // Held, each loser is let go as soon as it lost; with slot files the packed form,
  // which squeezing and crunching read, goes to the third, and each other form to the
  // one of the first two that the best so far does not hold.
  bool failed = false;
  auto try_ = [&](uint8_t method, int slot, const std::function<void(ByteOut*)>& encode) {
    if (!slotFds) {
      VectorOut out;
      encode(&out);
      out.Finish();
      if (out.bytes.size() < best.size)
        best.method = method, best.size = out.bytes.size(), best.bytes = std::move(out.bytes);
      return;
    }
    if (slot < 0) slot = best.slot == 0 ? 1 : 0;
    FileOut out(slotFds[slot]);
    encode(&out);
    failed = !out.Finish() || failed;
    if (out.Size() < best.size) best.method = method, best.size = out.Size(), best.slot = slot;
  };
  constexpr int kPackedSlot = 2;
  std::vector<uint8_t> packed;  // held without slot files
  uint64_t packedSize = 0;
  if (slotFds) {
    FileOut out(slotFds[kPackedSlot]);
    PackRuns(data, size, &out);
    failed = !out.Finish();
    packedSize = out.Size();
    if (packedSize < best.size) best.method = 3, best.size = packedSize, best.slot = kPackedSlot;
  } else {
    packed = PackRuns(data, size);
    try_(3, -1, [&](ByteOut* out) { out->Append(packed.data(), packed.size()); });
  }
  // Squeezing and crunching read the packed form: held, or from its slot.
  auto packedBytes = [&] { return SlotBytes(slotFds[kPackedSlot], packedSize, &failed); };
  try_(4, -1, [&](ByteOut* out) {
    if (slotFds) SqueezeFrom(packedBytes, out);
    else SqueezeHuffman(packed.data(), packed.size(), out);
  });
  try_(8, -1, [&](ByteOut* out) {
    out->Put(12);
    if (slotFds) {
      SlotBytes in = packedBytes();
      CrunchFrom(in, 12, out);
    } else {
      CrunchLzw(packed.data(), packed.size(), 12, out);
    }
  });
  std::vector<uint8_t>().swap(packed);
  try_(9, -1, [&](ByteOut* out) { CrunchLzw(data, size, 13, out); });
  if (failed) {  // a slot file could not be written: the forms are made again, held
    return EncodeBest(data, size, choice, nullptr);
  }
  if (!slotFds && best.method == 2) best.bytes.assign(data, data + size);
  return best;
}

}  // namespace arc
