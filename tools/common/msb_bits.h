// Bits of a compressed stream in memory, most significant bit of each byte first: the
// reader of LZH -lh1- to -lh7-, -lh2-/-lh3- and ARJ methods 1 to 4. (Streams read low
// bit first are the ZIP reader's, zipfmt/zip_bit_reader.h; the LZH self-extracting stub
// keeps its own small copy, as it links the C library alone.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

class MsbBitReader {
 public:
  MsbBitReader(const uint8_t* p, size_t n) : p_(p), n_(n) { Fill(); }

  // The next 16 bits without taking them (zeros past the end).
  uint32_t Peek16() const { return static_cast<uint32_t>(buf_ >> 48); }
  // Takes `k` bits (at most 25).
  void Skip(int k) {
    buf_ <<= k;
    count_ -= k;
    if (count_ < 32) Fill();
  }
  // The next `k` bits (at most 25); zeros past the end, see Overrun.
  uint32_t Get(int k) {
    if (k == 0) return 0;
    uint32_t v = static_cast<uint32_t>(buf_ >> (64 - k));
    Skip(k);
    return v;
  }
  // The next `k` bits only when the stream still holds them all: for decoders whose
  // stream is broken exactly when a code needs bits past its end.
  bool Take(int k, uint32_t* v) {
    if (Consumed() + static_cast<uint64_t>(k) > static_cast<uint64_t>(n_) * 8) return false;
    *v = Get(k);
    return true;
  }
  // More than two bytes' worth taken beyond the end: the stream ran out.
  bool Overrun() const { return Consumed() > static_cast<uint64_t>(n_) * 8 + 16; }

 private:
  uint64_t Consumed() const { return static_cast<uint64_t>(pos_) * 8 - static_cast<uint64_t>(count_); }
  void Fill() {
    while (count_ <= 56) {
      uint64_t b = pos_ < n_ ? p_[pos_] : 0;
      pos_++;
      buf_ |= b << (56 - count_);
      count_ += 8;
    }
  }

  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  uint64_t buf_ = 0;
  int count_ = 0;
};

}  // namespace common
