// ARJ archive files: main header, local headers, methods 0 to 4 read and written
// (methods 1 to 3 are one coding with three search efforts). Members keep their raw bytes so that a
// rewrite copies untouched members as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/host_files.h"
#include "lzh/lz_huffman.h"

namespace arj {

enum FileType : uint8_t { kBinary = 0, kText = 1, kComment = 2, kDirectory = 3, kVolume = 4 };
enum Flags : uint8_t { kGarbled = 0x01, kVolumeFlag = 0x04, kExtFile = 0x08, kPathSym = 0x10 };

struct Member {
  std::string name;  // "/" between directories
  std::string comment;
  uint8_t method = 0;
  uint8_t fileType = kBinary;
  uint8_t flags = 0;
  uint8_t hostOs = 0;
  uint32_t stamp = 0;  // DOS date << 16 | DOS time
  uint32_t packedSize = 0;
  uint32_t originalSize = 0;
  uint32_t crc = 0;
  uint16_t accessMode = 0x20;
  uint32_t volumeOffset = 0;  // kExtFile: where this part starts in the whole file
  size_t headerOffset = 0;  // raw bytes: [headerOffset, dataOffset + packedSize)
  size_t dataOffset = 0;
};

struct Archive {
  size_t start = 0;  // offset of the main header (after a self-extracting stub)
  std::string name;
  std::string comment;
  uint32_t created = 0;
  bool continues = false;  // a volume that the next one (".a01" ...) continues
  std::vector<Member> members;
};

// Parses the archive in `bytes`; with `scan` the main header is searched for (a
// self-extracting program). Returns "" or the reason the archive is unusable.
std::string ParseArchive(const common::Bytes& bytes, bool scan, Archive* out);

// The whole archive: main header, the raw member records, end marker.
std::vector<uint8_t> BuildArchive(const Archive& a, uint32_t modifiedStamp,
                                  const std::vector<std::vector<uint8_t>>& memberRecords);

// Raw bytes of an existing member record.
std::vector<uint8_t> RawMember(const common::Bytes& bytes, const Member& m);

// A new member record: `method` 0 stores, 1-3 compress (1 searching hardest), 4 is
// the fastest method; a compressed form that is not smaller is stored instead.
std::vector<uint8_t> MakeMember(const std::string& name, uint32_t stamp, uint16_t accessMode,
                                const common::Bytes& data, int method);

// Decodes a member into `sink`, checking its CRC. Returns "" or the reason; a member
// that continues in the next volume is refused (see ExtractAcrossVolumes).
std::string ExtractMember(const common::Bytes& bytes, const Member& m,
                          const lzh::Sink& sink);

// Decodes a member of volume `volume` (0: the archive itself) and, when it continues
// in the next volumes ("x.a01", "x.a02" ... beside `archivePath`), its parts there, in
// order. Returns "" or the reason: a volume that is missing or does not continue the
// member refuses it.
std::string ExtractAcrossVolumes(const std::string& archivePath, const common::Bytes& bytes,
                                 const Member& m, const lzh::Sink& sink, int volume = 0);

// The name of volume `n` (1 for the first continuation) of the archive at `path`.
std::string VolumeName(const std::string& path, int n);

// Method 4 alone (exposed for tests).
lzh::DecodeResult DecodeFastest(const uint8_t* in, size_t inSize, uint64_t originalSize,
                                const lzh::Sink& sink);

}  // namespace arj
