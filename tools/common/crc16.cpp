#include "common/crc16.h"

namespace common {

namespace {

struct Table {
  uint16_t v[256];
};

constexpr Table MakeTable() {
  Table t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    t.v[i] = c;
  }
  return t;
}

// Built by the compiler: no start-up code, nothing to guard.
constexpr Table kTable = MakeTable();

}  // namespace

uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kTable.v[(crc ^ data[i]) & 0xFF]);
  return crc;
}

}  // namespace common
