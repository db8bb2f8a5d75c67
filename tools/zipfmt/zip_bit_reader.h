// Bits of a compressed stream, lowest bit first, read from a byte source in large
// pieces: the reader of the deflate64 and of the old DOS-era methods.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zip_inflate64.h"  // ByteSource

namespace zipfmt {

class BitReader {
 public:
  explicit BitReader(const ByteSource& src) : src_(src), buf_(65536) {}
  // The next `need` bits (at most 32); false when the source has run dry.
  bool Bits(int need, uint32_t* value) {
    while (count_ < need) {
      if (pos_ == len_) {
        len_ = src_(buf_.data(), buf_.size());
        pos_ = 0;
        if (len_ == 0) return false;
      }
      bits_ |= static_cast<uint64_t>(buf_[pos_++]) << count_;
      count_ += 8;
    }
    *value = static_cast<uint32_t>(bits_ & ((1ull << need) - 1));
    bits_ >>= need;
    count_ -= need;
    return true;
  }
  void AlignToByte() {
    bits_ >>= (count_ & 7);
    count_ -= count_ & 7;
  }

 private:
  const ByteSource& src_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0, len_ = 0;
  uint64_t bits_ = 0;
  int count_ = 0;
};

}  // namespace zipfmt
