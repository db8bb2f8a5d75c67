// Both LZW flavours over arbitrary code streams; the first byte picks flavour and
// minimum code size.
#include <cstdint>
#include <cstddef>
#include <vector>

#include "imaging/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto flavour = data[0] & 1 ? imaging::LzwFlavour::kTiff : imaging::LzwFlavour::kGif;
  int minCode = flavour == imaging::LzwFlavour::kTiff ? 8 : 2 + (data[0] >> 1) % 7;
  std::vector<uint8_t> out(size * 64 + 16);
  imaging::LzwDecode(flavour, minCode, data + 1, size - 1, out.data(), out.size());
  return 0;
}
