/*
 * Wraps zlib's CRC-32 for blocks of any size_t length and for joining two finished CRCs.
 */
#include "crc32.h"

#include <zlib.h>

namespace common {

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const Bytef*>(data);
  uLong c = crc;
  while (size > 0) {  // zlib takes 32-bit lengths
    // At most 1 GiB a step: 2.5 GiB goes as 1, 1 and 0.5.
    uInt chunk = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
    c = crc32(c, p, chunk);
    p += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(c);
}

uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize) {
  return static_cast<uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

}  // namespace common
