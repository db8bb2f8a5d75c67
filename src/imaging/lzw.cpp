/*
 * Turns LZW code streams into bytes and bytes into code streams, for GIF and TIFF alike. The
 * decoder pulls codes from a bit reader and rebuilds the string table in local arrays, so calls
 * share nothing. The encoder keeps its table and unwritten bits between calls, which is why a
 * stream must run through Begin, then Put as often as needed, then End. Both sides count table
 * entries to decide when codes widen; the counts must stay in step, or the rest of the stream is
 * misread.
 */
#include "imaging/lzw.h"

#include <cstring>

namespace imaging {
namespace {

constexpr int kMaxCodes = 4096;

class BitSource {
 public:
  BitSource(const uint8_t* data, size_t size, bool msbFirst)
      : data_(data), size_(size), msb_(msbFirst) {}
  // -1 when the data is used up.
  int Read(int width) {
    // Codes cross byte borders, so bytes are loaded until enough bits wait. Leftover bits too few
    // for a code are lost at the end.
    while (count_ < width) {
      if (pos_ >= size_) return -1;
      if (msb_)
        acc_ = (acc_ << 8) | data_[pos_++];
      else
        acc_ |= static_cast<uint64_t>(data_[pos_++]) << count_;
      count_ += 8;
    }
    int code;
    if (msb_) {
      // Used bits stay in acc_ above count_; the mask hides them and later shifts push them out.
      code = static_cast<int>((acc_ >> (count_ - width)) & ((1u << width) - 1));
    } else {
      code = static_cast<int>(acc_ & ((1u << width) - 1));
      acc_ >>= width;
    }
    count_ -= width;
    return code;
  }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
  bool msb_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

}  // namespace

LzwDecodeResult LzwDecode(LzwFlavour flavour, int minCodeSize, const uint8_t* data,
                          size_t size, uint8_t* out, size_t capacity) {
  LzwDecodeResult r;
  // Above 8 bits (GIF allows up to 11) the literals beyond 255 name no byte: a
  // stream that uses one is broken.
  if (minCodeSize < 1 || minCodeSize > 11) {
    r.broken = true;
    return r;
  }
  const bool tiff = flavour == LzwFlavour::kTiff;
  const int early = tiff ? 1 : 0;
  const int clear = 1 << minCodeSize, end = clear + 1;
  uint16_t prefix[kMaxCodes];
  uint16_t length[kMaxCodes];
  uint8_t suffix[kMaxCodes], first[kMaxCodes];
  uint8_t stack[kMaxCodes];
  for (int i = 0; i < clear; ++i) {
    prefix[i] = 0;
    length[i] = 1;
    suffix[i] = first[i] = static_cast<uint8_t>(i);
  }
  BitSource bits(data, size, tiff);
  int width = minCodeSize + 1, next = clear + 2, prev = -1;
  size_t pos = 0;

  // Follows the prefix links from the last byte back to the first, so the string fills from its
  // end. A string longer than the space left is built in stack and cut.
  auto output = [&](int code) {
    int len = length[code];
    uint8_t* dst;
    bool direct = capacity - pos >= static_cast<size_t>(len);
    dst = direct ? out + pos : stack;
    for (int i = len - 1, c = code; i >= 0; --i) {
      dst[i] = suffix[c];
      c = prefix[c];
    }
    if (direct) {
      pos += len;
    } else {
      size_t n = capacity - pos;
      std::memcpy(out + pos, stack, n);
      pos += n;
    }
  };

  while (pos < capacity) {
    int code = bits.Read(width);
    if (code < 0) break;
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) {
      r.ended = true;
      break;
    }
    if (code < clear && code > 255) {
      r.broken = true;
      break;
    }
    // The first code after a clear has no predecessor, so it must be a literal and adds no entry.
    if (prev < 0) {
      if (code > clear) {
        r.broken = true;
        break;
      }
      output(code);
      prev = code;
      continue;
    }
    // The new entry is the previous string plus this one's first byte. A full table takes no more,
    // but its codes stay usable until a clear.
    if (code < next) {
      if (next < kMaxCodes) {
        prefix[next] = static_cast<uint16_t>(prev);
        suffix[next] = first[code];
        first[next] = first[prev];
        length[next] = static_cast<uint16_t>(length[prev] + 1);
        ++next;
      }
      output(code);
    } else if (code == next && next < kMaxCodes) {
      // The code names the entry being made now, so that string ends with its own first byte: with
      // 8-bit literals, codes 97, 258 after a clear give 97, then 97 97.
      prefix[next] = static_cast<uint16_t>(prev);
      suffix[next] = first[prev];
      first[next] = first[prev];
      length[next] = static_cast<uint16_t>(length[prev] + 1);
      ++next;
      output(code);
    } else {
      r.broken = true;
      break;
    }
    prev = code;
    // From 9 bits, GIF widens when next reaches 512, TIFF at 511.
    if (next + early >= (1 << width) && width < 12) ++width;
  }
  r.produced = pos;
  return r;
}

LzwEncoder::LzwEncoder(LzwFlavour flavour, int minCodeSize)
    : flavour_(flavour),
      minCodeSize_(minCodeSize),
      clear_(1 << minCodeSize),
      end_((1 << minCodeSize) + 1),
      // TIFF readers expect a clear before the table's last two codes are taken.
      limit_(flavour == LzwFlavour::kTiff ? kMaxCodes - 2 : kMaxCodes),
      child_(static_cast<size_t>(kMaxCodes) << 8, 0) {
  used_.reserve(kMaxCodes);
}

void LzwEncoder::ResetTable() {
  // Clears the slots in use rather than all 1048576.
  for (uint32_t slot : used_) child_[slot] = 0;
  used_.clear();
  next_ = clear_ + 2;
}

void LzwEncoder::Emit(int code) {
  // The reader adds its table entry one code later than we do, so the width grows
  // when our count passes the power of two (TIFF: reaches it).
  if (flavour_ == LzwFlavour::kTiff) {
    if (next_ >= (1 << width_) && width_ < 12) ++width_;
    bits_ = (bits_ << width_) | static_cast<uint64_t>(code);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      bitCount_ -= 8;
      out_->push_back(static_cast<uint8_t>(bits_ >> bitCount_));
    }
  } else {
    if (next_ > (1 << width_) && width_ < 12) ++width_;
    bits_ |= static_cast<uint64_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      out_->push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }
}

void LzwEncoder::Begin(std::vector<uint8_t>* out) {
  out_ = out;
  bits_ = 0;
  bitCount_ = 0;
  ResetTable();
  width_ = minCodeSize_ + 1;
  prefix_ = -1;
  Emit(clear_);
}

void LzwEncoder::Put(const uint8_t* data, size_t n) {
  const int mask = clear_ - 1;
  size_t i = 0;
  if (prefix_ < 0 && n > 0) prefix_ = data[i++] & mask;
  for (; i < n; ++i) {
    int c = data[i] & mask;
    uint32_t slot = (static_cast<uint32_t>(prefix_) << 8) | static_cast<uint32_t>(c);
    uint16_t found = child_[slot];
    if (found) {
      prefix_ = found - 1;
      continue;
    }
    Emit(prefix_);
    child_[slot] = static_cast<uint16_t>(next_ + 1);
    used_.push_back(slot);
    ++next_;
    if (next_ >= limit_) {
      // The reader still expects the old width here, so the clear code goes out before the reset.
      // c then starts the next string.
      Emit(clear_);
      ResetTable();
      width_ = minCodeSize_ + 1;
    }
    prefix_ = c;
  }
}

void LzwEncoder::End() {
  if (prefix_ >= 0) {
    Emit(prefix_);
    ++next_;  // the reader adds an entry for the last code before it reads the end code
  }
  Emit(end_);
  if (bitCount_ > 0) {
    // The padding zeros are low bits in TIFF, high bits in GIF.
    if (flavour_ == LzwFlavour::kTiff)
      out_->push_back(static_cast<uint8_t>(bits_ << (8 - bitCount_)));
    else
      out_->push_back(static_cast<uint8_t>(bits_));
  }
  bits_ = 0;
  bitCount_ = 0;
  prefix_ = -1;
}

}  // namespace imaging
