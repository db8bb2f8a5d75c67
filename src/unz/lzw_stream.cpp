#include "unz/lzw_stream.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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

// Codes are packed low bit first in groups of `bits` bytes (eight codes): when the
// width grows or the table is cleared, the writer pads out the group it is in, so
// the reader skips the rest of it too. Each step gives nothing to go on, or the
// result the stream ends with.
class LzwDecoder {
 public:
  LzwDecoder(const Reader& read, const Writer& write, const Progress& progress) : in_(read, progress), out_(write) {}
  Outcome Run() {
    std::optional<Result> ended = Start();
    while (!ended) ended = Step();
    return Finish(*ended);
  }

 private:
  Outcome Finish(Result result) {
    if (result == Result::kDone && in_.failure() != Result::kDone) result = in_.failure();
    if (!out_.Flush()) result = Result::kWriteError;
    return Outcome{result, out_.written()};
  }

  // The header, then the first code: a byte of its own, making no table entry.
  std::optional<Result> Start() {
    if (in_.Next() != 0x1F || in_.Next() != 0x9D) return Result::kDamaged;
    const int flags = in_.Next();
    if (flags < 0 || (flags & 0x60) != 0) return Result::kDamaged;
    maxBits_ = flags & 0x1F;
    if (maxBits_ < 9 || maxBits_ > 16) return Result::kDamaged;
    if (maxBits_ == 9) maxBits_ = 10;  // compress never uses 9 bits alone
    blockMode_ = (flags & 0x80) != 0;
    end_ = blockMode_ ? 256 : 255;
    prefix_.resize(1u << 16);
    suffix_.resize(1u << 16);
    stack_.resize((1u << 16) + 2);
    int b = in_.Next();
    if (b < 0) return Result::kDone;  // the header alone: an empty text
    const unsigned code = static_cast<unsigned>(b);
    b = in_.Next();
    if (b < 0 || (b & 1) != 0) return Result::kDamaged;
    prev_ = code;
    final_ = static_cast<uint8_t>(code);
    rem_ = static_cast<unsigned>(b) >> 1;
    left_ = 7;
    chunk_ = bits_ - 2;
    if (!out_.Put(&final_, 1)) return Result::kWriteError;
    return std::nullopt;
  }

  std::optional<Result> Step() {
    if (end_ >= mask_ && bits_ < maxBits_) {
      if (!SkipGroup()) return Result::kDone;
      ++bits_;
      mask_ = mask_ << 1 | 1;
    }
    unsigned code = 0;
    if (const std::optional<Result> ended = ReadCode(code)) return ended;
    if (code == 256 && blockMode_) {
      if (!SkipGroup()) return Result::kDone;
      bits_ = 9;
      mask_ = 0x1FF;
      end_ = 255;
      return std::nullopt;
    }
    return Expand(code);
  }

  bool SkipGroup() {
    rem_ = left_ = 0;
    for (; chunk_ > 0; --chunk_)
      if (in_.Next() < 0) return false;
    return true;
  }

  std::optional<Result> ReadCode(unsigned& code) {
    // Kept in locals while bytes are read: a refill may run between them.
    unsigned left = left_;
    int chunk = chunk_ == 0 ? bits_ : chunk_;
    int b = in_.Next();
    if (b < 0) return Result::kDone;  // the codes end on a byte
    code = rem_ | static_cast<unsigned>(b) << left;
    left += 8;
    --chunk;
    if (static_cast<unsigned>(bits_) > left) {
      b = in_.Next();
      if (b < 0) return Result::kDamaged;  // half a code
      code |= static_cast<unsigned>(b) << left;
      left += 8;
      --chunk;
    }
    code &= mask_;
    left -= static_cast<unsigned>(bits_);
    rem_ = static_cast<unsigned>(b) >> (8 - left);
    left_ = left;
    chunk_ = chunk;
    return std::nullopt;
  }

  // A code's string out, and the table's next entry made. The string is spelled from
  // its last byte back; an entry's prefix is always an earlier entry, so it fits.
  std::optional<Result> Expand(unsigned code) {
    const unsigned current = code;
    uint8_t* const last = stack_.data() + stack_.size();
    uint8_t* first = last;
    if (code > end_) {
      // Only the entry about to be made may be used early (its string is the last
      // one and its own first byte).
      if (code != end_ + 1 || prev_ > end_) return Result::kDamaged;
      *--first = final_;
      code = prev_;
    }
    const uint16_t* const prefix = prefix_.data();
    const uint8_t* const suffix = suffix_.data();
    while (code >= 256) {
      if (first == stack_.data() + 1) return Result::kDamaged;
      *--first = suffix[code];
      code = prefix[code];
    }
    *--first = static_cast<uint8_t>(code);
    final_ = static_cast<uint8_t>(code);
    if (end_ < mask_) {
      ++end_;
      prefix_[end_] = static_cast<uint16_t>(prev_);
      suffix_[end_] = final_;
    }
    prev_ = current;
    if (!out_.Put(first, static_cast<size_t>(last - first))) return Result::kWriteError;
    return std::nullopt;
  }

  ByteSource in_;
  Output out_;
  int maxBits_ = 16;
  bool blockMode_ = false;
  std::vector<uint16_t> prefix_;
  std::vector<uint8_t> suffix_;
  std::vector<uint8_t> stack_;
  int bits_ = 9;
  unsigned mask_ = 0x1FF, end_ = 255;
  unsigned rem_ = 0, left_ = 0;  // unused bits of the last byte read, and how many
  int chunk_ = 0;                // bytes left in the current group
  unsigned prev_ = 0;
  uint8_t final_ = 0;
};

}  // namespace

Outcome DecompressLzw(const Reader& read, const Writer& write, const Progress& progress) {
  return LzwDecoder(read, write, progress).Run();
}

}  // namespace unz
