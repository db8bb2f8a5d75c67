// LZH archive files: header levels 0 to 3 read, level 2 written. Members keep
// their raw bytes so that delete and update copy untouched members as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/crc16.h"
#include "common/host_files.h"
#include "lzh/lz_huffman.h"

namespace lzh {

struct Member {
  std::string name;        // full name, "/" between directories
  std::string method;      // "-lh5-"
  std::string comment;     // an Amiga file comment, stored after a NUL in the name
  uint64_t packedSize = 0;
  uint64_t originalSize = 0;
  // A MacBinary wrapper around the data: only its data fork is extracted (the listing
  // shows the stored size, as other readers do).
  uint64_t macBinarySkip = 0;  // bytes before the data fork, 0 without a wrapper
  uint64_t dataFork = 0;
  uint8_t os = 0;              // system id of level 1 to 3 headers, 0 when none
  int64_t mtime = 0;       // seconds since 1970
  uint8_t attributes = 0x20;
  uint16_t crc = 0;
  int level = 0;
  size_t headerOffset = 0;  // raw header + data: [headerOffset, dataOffset + packedSize)
  size_t dataOffset = 0;
  bool IsDirectory() const { return method == "-lhd-"; }
};

struct Archive {
  size_t start = 0;  // offset of the first header (after a self-extracting stub)
  std::vector<Member> members;
};

// Parses the archive in `bytes`. Returns "" or the reason it is unusable. With
// `scan`, the first header is searched (a self-extracting program).
std::string ParseArchive(const common::Bytes& bytes, bool scan, Archive* out);

// One level-2 header for `m` (name, method, sizes, mtime, crc, attributes).
std::vector<uint8_t> MakeHeader(const Member& m);

// Compresses `data` into a member named `name`: -lh5-, or -lh0- when that is not
// smaller. Appends header and data to `out`.
void AppendMember(const std::string& name, int64_t mtime, const common::Bytes& data,
                  std::vector<uint8_t>* out);

// Decodes a member's data (any method liblhasa knows) into `sink`, checking its CRC.
// Returns "" or the reason it failed.
std::string ExtractMember(const common::Bytes& bytes, const Member& m, const Sink& sink);

// For a member from a Macintosh: when its data is a MacBinary file, extracts its data
// fork alone (sets macBinarySkip and dataFork).
void UnwrapMacBinary(const common::Bytes& bytes, Member* m);

}  // namespace lzh
