// PackBits run-length coding (TIFF compression 32773), one row per call when writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

void PackBitsEncode(const uint8_t* data, size_t n, std::vector<uint8_t>& out);
// Returns the bytes produced (at most capacity); stops at the end of the input.
size_t PackBitsDecode(const uint8_t* data, size_t size, uint8_t* out, size_t capacity);

}  // namespace imaging
