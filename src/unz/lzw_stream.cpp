#include "unz/lzw_stream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace unz {

namespace {

constexpr size_t kPiece = 64 * 1024;

// The compressed bytes one at a time, read in pieces with the progress asked before each.
class ByteSource {
 public:
  ByteSource(const Reader& read, const Progress& progress) : read_(read), progress_(progress) {}
  // The next byte, or -1 at the end (failure() tells an end from a stop or an error).
  int Next() {
    if (at_ == size_ && !Refill()) return -1;
    return static_cast<uint8_t>(buf_[at_++]);
  }
  Result failure() const { return failure_; }

 private:
  bool Refill() {
    if (ended_) return false;
    if (progress_ && !progress_(consumed_)) return Stop(Result::kStopped);
    const int64_t got = read_(buf_.data(), buf_.size());
    if (got < 0) return Stop(Result::kReadError);
    if (got == 0) {
      ended_ = true;
      return false;
    }
    consumed_ += got;
    at_ = 0, size_ = static_cast<size_t>(got);
    return true;
  }
  bool Stop(Result why) {
    failure_ = why;
    ended_ = true;
    return false;
  }
  const Reader& read_;
  const Progress& progress_;
  std::vector<char> buf_ = std::vector<char>(kPiece);
  size_t at_ = 0, size_ = 0;
  int64_t consumed_ = 0;
  bool ended_ = false;
  Result failure_ = Result::kDone;
};

class Output {
 public:
  explicit Output(const Writer& write) : write_(write) { buf_.reserve(kPiece); }
  bool Put(const uint8_t* bytes, size_t n) {
    buf_.insert(buf_.end(), bytes, bytes + n);
    return buf_.size() < kPiece || Flush();
  }
  bool Flush() {
    if (buf_.empty()) return true;
    if (!write_(reinterpret_cast<const char*>(buf_.data()), buf_.size())) return false;
    written_ += static_cast<int64_t>(buf_.size());
    buf_.clear();
    return true;
  }
  int64_t written() const { return written_; }

 private:
  const Writer& write_;
  std::vector<uint8_t> buf_;
  int64_t written_ = 0;
};

}  // namespace

// Codes are packed low bit first in groups of `bits` bytes (eight codes): when the
// width grows or the table is cleared, the writer pads out the group it is in, so
// the reader skips the rest of it too.
Outcome DecompressLzw(const Reader& read, const Writer& write, const Progress& progress) {
  ByteSource in(read, progress);
  Output out(write);
  const auto finish = [&](Result result) {
    if (result == Result::kDone && in.failure() != Result::kDone) result = in.failure();
    if (!out.Flush()) result = Result::kWriteError;
    return Outcome{result, out.written()};
  };
  if (in.Next() != 0x1F || in.Next() != 0x9D) return finish(Result::kDamaged);
  const int flags = in.Next();
  if (flags < 0 || (flags & 0x60) != 0) return finish(Result::kDamaged);
  int maxBits = flags & 0x1F;
  if (maxBits < 9 || maxBits > 16) return finish(Result::kDamaged);
  if (maxBits == 9) maxBits = 10;  // compress never uses 9 bits alone
  const bool blockMode = (flags & 0x80) != 0;

  std::vector<uint16_t> prefix(1u << 16);
  std::vector<uint8_t> suffix(1u << 16);
  std::vector<uint8_t> stack;
  stack.reserve(1u << 16);
  int bits = 9;
  unsigned mask = 0x1FF, end = blockMode ? 256 : 255;
  unsigned rem = 0, left = 0;  // unused bits of the last byte read, and how many
  int chunk = 0;               // bytes left in the current group

  const auto skipGroup = [&] {
    rem = left = 0;
    for (; chunk > 0; --chunk)
      if (in.Next() < 0) return false;
    return true;
  };

  // The first code is a byte of its own; it makes no table entry.
  int b = in.Next();
  if (b < 0) return finish(Result::kDone);  // the header alone: an empty text
  unsigned code = static_cast<unsigned>(b);
  b = in.Next();
  if (b < 0 || (b & 1) != 0) return finish(Result::kDamaged);
  unsigned prev = code;
  uint8_t final = static_cast<uint8_t>(code);
  rem = static_cast<unsigned>(b) >> 1;
  left = 7;
  chunk = bits - 2;
  if (!out.Put(&final, 1)) return finish(Result::kWriteError);

  for (;;) {
    if (end >= mask && bits < maxBits) {
      if (!skipGroup()) return finish(Result::kDone);
      ++bits;
      mask = mask << 1 | 1;
    }
    if (chunk == 0) chunk = bits;
    b = in.Next();
    if (b < 0) return finish(Result::kDone);  // the codes end on a byte
    code = rem | static_cast<unsigned>(b) << left;
    left += 8;
    --chunk;
    if (static_cast<unsigned>(bits) > left) {
      b = in.Next();
      if (b < 0) return finish(Result::kDamaged);  // half a code
      code |= static_cast<unsigned>(b) << left;
      left += 8;
      --chunk;
    }
    code &= mask;
    left -= static_cast<unsigned>(bits);
    rem = static_cast<unsigned>(b) >> (8 - left);

    if (code == 256 && blockMode) {
      if (!skipGroup()) return finish(Result::kDone);
      bits = 9;
      mask = 0x1FF;
      end = 255;
      continue;
    }
    const unsigned current = code;
    stack.clear();
    if (code > end) {
      // Only the entry about to be made may be used early (its string is the last
      // one and its own first byte).
      if (code != end + 1 || prev > end) return finish(Result::kDamaged);
      stack.push_back(final);
      code = prev;
    }
    while (code >= 256) {
      stack.push_back(suffix[code]);
      code = prefix[code];
    }
    stack.push_back(static_cast<uint8_t>(code));
    final = static_cast<uint8_t>(code);
    if (end < mask) {
      ++end;
      prefix[end] = static_cast<uint16_t>(prev);
      suffix[end] = final;
    }
    prev = current;
    std::reverse(stack.begin(), stack.end());
    if (!out.Put(stack.data(), stack.size())) return finish(Result::kWriteError);
  }
}

}  // namespace unz
