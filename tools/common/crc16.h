// CRC-16 (the one of ARC and LZH members and LZH headers: polynomial 0xA001,
// reflected). Plain C underneath: the LZH self-extracting stub links it too.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace common {

// Continues a CRC: start with crc = 0; feed the previous result for the next block.
uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size);

}  // namespace common
