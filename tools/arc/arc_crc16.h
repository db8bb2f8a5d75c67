// The member checksum of ARC archives: CRC-16 with polynomial 0xA001 (reflected),
// starting from 0, over the original bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arc {

uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size);

}  // namespace arc
