// Decoders of the stowage methods. Each reads from a bounded input and writes into a
// ByteSink through an optional unpacking stage; every table index read from the
// stream is checked, so a broken stream ends with kBroken and never reads or writes
// out of bounds.
#include <cstring>

#include "arc/arc_codec.h"
#include "common/crc16.h"
#include "arc/arc_old_lzw.h"

namespace arc {

bool ByteSink::Flush() {
  if (fill_ == 0) return !failed_;
  crc_ = common::Crc16(crc_, buf_, fill_);
  if (!failed_ && !Consume(buf_, fill_)) failed_ = true;
  fill_ = 0;
  return !failed_;
}

namespace {

constexpr uint8_t kDle = 0x90;

// Undoes the run packing: 0x90 n repeats the last byte n-1 more times, 0x90 0 is a
// literal 0x90 (which, as in the original packer, does not become the repeated byte).
class Unpack {
 public:
  explicit Unpack(ByteSink* out) : out_(out) {}
  bool Put(uint8_t c) {
    if (inRun_) {
      inRun_ = false;
      if (c == 0) return out_->Put(kDle);
      for (int i = 1; i < c; ++i)
        if (!out_->Put(last_)) return false;
      return true;
    }
    if (c == kDle) {
      inRun_ = true;
      return true;
    }
    last_ = c;
    return out_->Put(c);
  }

 private:
  ByteSink* out_;
  bool inRun_ = false;
  uint8_t last_ = 0;
};

// No unpacking stage.
class Direct {
 public:
  explicit Direct(ByteSink* out) : out_(out) {}
  bool Put(uint8_t c) { return out_->Put(c); }

 private:
  ByteSink* out_;
};

DecodeStatus Finish(ByteSink* sink, bool streamOk) {
  sink->Flush();
  if (sink->Failed()) return DecodeStatus::kOutputFailed;
  if (sink->TooLong()) return DecodeStatus::kTooLong;
  return streamOk ? DecodeStatus::kOk : DecodeStatus::kBroken;
}

template <class Out>
bool CopyThrough(const uint8_t* data, size_t size, Out* out) {
  for (size_t i = 0; i < size; ++i)
    if (!out->Put(data[i])) return false;
  return true;
}

// Squeezed: node count, node table of (left, right) pairs (a negative value -(c+1) is
// the leaf of character c, 256 marks the end), then the code bits, low bit first.
template <class Out>
bool Unsqueeze(const uint8_t* data, size_t size, Out* out) {
  if (size < 2) return false;
  int nodes = data[0] | (data[1] << 8);
  if (nodes > 256 || size < 2 + static_cast<size_t>(nodes) * 4) return false;
  if (nodes == 0) return true;
  int16_t child[256][2];
  for (int i = 0; i < nodes; ++i)
    for (int k = 0; k < 2; ++k) {
      const uint8_t* p = data + 2 + i * 4 + k * 2;
      int16_t v = static_cast<int16_t>(p[0] | (p[1] << 8));
      if (v >= nodes || v < -257) return false;
      child[i][k] = v;
    }
  size_t pos = 2 + static_cast<size_t>(nodes) * 4;
  int node = 0;
  for (; pos < size; ++pos) {
    uint8_t byte = data[pos];
    for (int bit = 0; bit < 8; ++bit) {
      node = child[node][(byte >> bit) & 1];
      if (node < 0) {
        int c = -(node + 1);
        if (c == 256) return true;
        if (!out->Put(static_cast<uint8_t>(c))) return false;
        node = 0;
      }
    }
  }
  // the original squeezer may end the data without the end mark; the size check
  // after decoding catches a stream that was cut short
  return true;
}

// Methods 5 to 7: 12-bit codes, two codes in three bytes, high bits first; the stream
// simply ends with the data.
template <class Out>
bool OldCrunch(const uint8_t* data, size_t size, bool fastHash, Out* out) {
  OldLzwTable table(fastHash);
  size_t pos = 0;
  bool half = false;
  uint8_t saved = 0;
  auto next = [&](int* code) {
    if (!half) {
      if (pos + 2 > size) return false;
      *code = (data[pos] << 4) | (data[pos + 1] >> 4);
      saved = data[pos + 1] & 0x0F;
      pos += 2;
      half = true;
    } else {
      if (pos >= size) return false;
      *code = (saved << 8) | data[pos++];
      half = false;
    }
    return true;
  };
  uint8_t stack[OldLzwTable::kSize + 1];
  // Writes the string of `code` (and, for the one code not yet in the table, the
  // previous string and its first character); returns its first character.
  auto emit = [&](int code, int oldCode, uint8_t* first) {
    int depth = 0;
    uint8_t extra = 0;
    bool unknown = !table.Used(code);
    if (unknown) {
      if (oldCode < 0) return false;
      code = oldCode;
    }
    for (;;) {
      if (depth >= OldLzwTable::kSize) return false;
      stack[depth++] = table.Follower(code);
      uint16_t p = table.Pred(code);
      if (p == OldLzwTable::kNoPred) break;
      if (!table.Used(p)) return false;
      code = p;
    }
    *first = stack[depth - 1];
    if (unknown) extra = *first;
    while (depth > 0)
      if (!out->Put(stack[--depth])) return false;
    if (unknown && !out->Put(extra)) return false;
    return true;
  };
  int code;
  if (!next(&code)) return true;
  uint8_t first;
  if (!table.Used(code) || !emit(code, -1, &first)) return false;
  int oldCode = code;
  while (next(&code)) {
    if (!emit(code, oldCode, &first)) return false;
    if (!table.Full()) table.Add(static_cast<uint16_t>(oldCode), first);
    oldCode = code;
  }
  return true;
}

// Methods 8 and 9: codes of 9 up to maxBits bits, low bits first, read in groups of
// as many bytes as the code width (eight codes); a change of width or a reset code
// starts a new group. Code 256 resets the table.
template <class Out>
bool DynamicLzw(const uint8_t* data, size_t size, int maxBits, Out* out) {
  constexpr int kClear = 256, kFirst = 257;
  const int maxMax = 1 << maxBits;
  int nBits = 9;
  int maxCode = (1 << nBits) - 1;
  int freeEnt = kFirst;
  bool clearFlag = false;
  size_t pos = 0;
  uint8_t group[16] = {};  // one group, and room for reading past its last code
  int offset = 0, groupBits = 0;
  auto getCode = [&]() -> int {
    if (clearFlag || offset >= groupBits || freeEnt > maxCode) {
      if (freeEnt > maxCode) {
        ++nBits;
        maxCode = nBits == maxBits ? maxMax : (1 << nBits) - 1;
      }
      if (clearFlag) {
        nBits = 9;
        maxCode = (1 << nBits) - 1;
        clearFlag = false;
      }
      int n = 0;
      while (n < nBits && pos < size) group[n++] = data[pos++];
      if (n <= 0) return -1;
      offset = 0;
      groupBits = (n << 3) - (nBits - 1);
      if (offset >= groupBits) return -1;
    }
    const uint8_t* p = group + (offset >> 3);
    uint32_t v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    int code = static_cast<int>((v >> (offset & 7)) & ((1u << nBits) - 1));
    offset += nBits;
    return code;
  };
  static thread_local uint16_t prefix[8192];
  static thread_local uint8_t suffix[8192];
  static thread_local uint8_t stack[8192];
  for (int c = 0; c < 256; ++c) {
    prefix[c] = 0;
    suffix[c] = static_cast<uint8_t>(c);
  }
  int oldCode = getCode();
  if (oldCode == -1) return true;
  if (oldCode > 255) return false;
  uint8_t finChar = static_cast<uint8_t>(oldCode);
  if (!out->Put(finChar)) return false;
  int code;
  while ((code = getCode()) > -1) {
    if (code == kClear) {
      clearFlag = true;
      freeEnt = kFirst - 1;
      if ((code = getCode()) == -1) break;
    }
    int inCode = code;
    int depth = 0;
    if (code >= freeEnt) {
      if (code > freeEnt) return false;
      stack[depth++] = finChar;
      code = oldCode;
    }
    while (code >= 256) {
      if (depth >= 8191 || code >= freeEnt) return false;
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    finChar = suffix[code];
    stack[depth++] = finChar;
    while (depth > 0)
      if (!out->Put(stack[--depth])) return false;
    if (freeEnt < maxMax) {
      prefix[freeEnt] = static_cast<uint16_t>(oldCode);
      suffix[freeEnt] = finChar;
      ++freeEnt;
    }
    oldCode = inCode;
  }
  return true;
}

}  // namespace

bool CanDecode(uint8_t method) { return method >= 1 && method <= 9; }

const char* MethodName(uint8_t method) {
  switch (method) {
    case 1:
    case 2: return "Stored";
    case 3: return "Packed";
    case 4: return "Squeezed";
    case 5:
    case 6:
    case 7:
    case 8: return "Crunched";
    case 9: return "Squashed";
    case 10: return "Crushed";
    case 11: return "Distilled";
    default: return "Unknown";
  }
}

DecodeStatus DecodeMethod(uint8_t method, const uint8_t* data, size_t size, ByteSink* sink) {
  Direct direct(sink);
  Unpack unpack(sink);
  bool ok;
  switch (method) {
    case 1:
    case 2: ok = CopyThrough(data, size, &direct); break;
    case 3: ok = CopyThrough(data, size, &unpack); break;
    case 4: ok = Unsqueeze(data, size, &unpack); break;
    case 5: ok = OldCrunch(data, size, false, &direct); break;
    case 6: ok = OldCrunch(data, size, false, &unpack); break;
    case 7: ok = OldCrunch(data, size, true, &unpack); break;
    case 8:
      // the first byte names the widest code; only 12 was ever written
      ok = size >= 1 && data[0] == 12 && DynamicLzw(data + 1, size - 1, 12, &unpack);
      break;
    case 9: ok = DynamicLzw(data, size, 13, &direct); break;
    default: return DecodeStatus::kUnsupported;
  }
  return Finish(sink, ok);
}

}  // namespace arc
