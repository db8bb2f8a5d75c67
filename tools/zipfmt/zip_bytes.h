// Little-endian field access for ZIP records.
#pragma once

#include <cstdint>
#include <string>

namespace zipfmt {

// Low byte first, so the bytes 50 4B give 0x4B50. The caller must guarantee two readable bytes,
// since nothing here checks a length.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift, because a plain int shifted by 24 could run into the
  // sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) {
  return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}
inline void Put16(std::string* s, uint16_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>(v >> 8));
}
// Low half first, to match Get32.
inline void Put32(std::string* s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}
inline void Put64(std::string* s, uint64_t v) {
  Put32(s, static_cast<uint32_t>(v & 0xFFFFFFFFu));
  Put32(s, static_cast<uint32_t>(v >> 32));
}

// Stored low byte first, so kLocalSig appears in a file as 50 4B 03 04.
constexpr uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
constexpr uint32_t kEnd64Sig = 0x06064b50, kEnd64LocSig = 0x07064b50, kDescriptorSig = 0x08074b50;

}  // namespace zipfmt
