// CRC-32 (the one of ZIP, ARJ and gzip: polynomial 0xEDB88320, reflected).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// Continues a CRC: start with crc = 0; feed the previous result for the next block.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
// The CRC of two blocks one after the other, from the CRC of each and the second's size.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize);

}  // namespace common
