// The 7z container's own bytes: the signature header at the start, the header that
// describes the packed stream and the members, and the small header that stands in for
// a packed header.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace anyarc::sevenz {

struct FileRecord {
  std::string name;        // UTF-8, "/" separated
  uint64_t size = 0;       // bytes in the solid stream; 0 for empty files and folders
  uint32_t crc = 0;        // CRC32 of those bytes
  bool directory = false;
  uint32_t attributes = 0;  // Attributes() of its mode
  bool hasTime = false;
  uint64_t fileTime = 0;    // FileTime() of its modification time
};

// How the solid stream was packed: stored, or LZMA2 with this dictionary property.
struct Coder {
  bool store = false;
  uint8_t dictionaryProperty = 0;
};

constexpr size_t kSignatureHeaderSize = 32;

// Windows attributes with the Unix mode in the upper half, as 7z keeps them.
uint32_t Attributes(mode_t mode);
// 100 ns ticks since 1601, from a Unix time.
uint64_t FileTime(int64_t seconds, uint32_t nanoseconds);
// UTF-16LE of a name; a byte that is not part of valid UTF-8 is taken as Latin-1.
std::string Utf16Le(const std::string& utf8);

// The header of `files` in order, whose streams make one solid stream of `unpackedSize`
// bytes packed into `packedSize` bytes just after the signature header.
std::string MainHeader(const std::vector<FileRecord>& files, uint64_t unpackedSize, uint64_t packedSize,
                       const Coder& coder);
// The header that says the real one is packed (LZMA2) at `packPos` after the signature
// header, in `packedSize` bytes, `rawSize` and `rawCrc` when unpacked.
std::string EncodedHeader(uint64_t packPos, uint64_t packedSize, uint64_t rawSize, uint32_t rawCrc,
                          uint8_t dictionaryProperty);
// The 32 bytes at the start, pointing at the next header.
std::string SignatureHeader(uint64_t nextHeaderOffset, uint64_t nextHeaderSize, uint32_t nextHeaderCrc);

uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace anyarc::sevenz
