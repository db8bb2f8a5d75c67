/*
 * Computes the checksum one byte at a time through a 256-entry table filled during static
 * initialization; passing an earlier result back as crc continues the sum over the next block, and
 * size 0 returns crc unchanged.
 */
#include "arc/arc_crc16.h"

#include <array>

namespace arc {

namespace {
std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}
const std::array<uint16_t, 256> kTable = MakeTable();
}  // namespace

uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
  return crc;
}

}  // namespace arc
