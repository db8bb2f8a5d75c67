// LZW coders of the two image formats that use it: GIF (codes packed from the low
// bit, variable minimum code size, width grows when the table reaches a power of two)
// and TIFF (codes packed from the high bit, 8-bit literals, width grows one code
// earlier). Codes are at most 12 bits wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

enum class LzwFlavour { kGif, kTiff };

struct LzwDecodeResult {
  size_t produced = 0;   // bytes written to the output
  bool broken = false;   // a code that names no table entry
  bool ended = false;    // the end code was read
};

// Decodes at most `capacity` bytes into `out`. Data after the end code is ignored; data
// that ends early gives fewer bytes than asked for. minCodeSize is 8 for TIFF, 2 to 11
// for GIF (literals above 255 are refused as broken).
LzwDecodeResult LzwDecode(LzwFlavour flavour, int minCodeSize, const uint8_t* data,
                          size_t size, uint8_t* out, size_t capacity);

// One coded stream: a clear code first, then the bytes Put, then the end code.
class LzwEncoder {
 public:
  LzwEncoder(LzwFlavour flavour, int minCodeSize);
  void Begin(std::vector<uint8_t>* out);  // starts a new stream appended to *out
  void Put(const uint8_t* data, size_t n);
  void End();                             // last code, end code, pad to a byte

 private:
  void Emit(int code);
  void ResetTable();

  LzwFlavour flavour_;
  int minCodeSize_;
  int clear_, end_, limit_;
  int next_ = 0, width_ = 0, prefix_ = -1;
  std::vector<uint16_t> child_;       // (prefix << 8 | byte) -> code + 1, 0 = none
  std::vector<uint32_t> used_;        // child_ slots to empty at the next clear
  std::vector<uint8_t>* out_ = nullptr;
  uint64_t bits_ = 0;
  int bitCount_ = 0;
};

}  // namespace imaging
