// The stub's reading of the archive behind it: where it starts, and its member headers
// (levels 0, 1 and 2), in C library terms only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/crc16.h"

constexpr size_t kSfxNameMax = 1024;

struct SfxMember {
  char name[kSfxNameMax];  // "/" between directories; NUL-ended
  bool nameUnusable;       // too long, or a NUL inside
  char method[6];          // "-lh5-" and NUL
  uint64_t packedSize, originalSize;
  int64_t mtime;           // seconds since 1970
  uint16_t crc;
  size_t dataOffset;
};

// Offset just past the ELF program at the start of `b`; 0 when it is not one.
size_t SfxProgramEnd(const uint8_t* b, size_t n);

// Parses the header at `pos`. Returns NULL and fills *m and *next; "" at the end
// marker; otherwise the fault.
const char* SfxParseHeader(const uint8_t* b, size_t n, size_t pos, SfxMember* m, size_t* next);

// The offset of the first member header at or after `from`, or n when none parses.
size_t SfxFindArchive(const uint8_t* b, size_t n, size_t from);

