/*
 * Locates an LZH archive in a byte buffer and reads its member headers, levels 0 to 2, without
 * decoding data. SfxProgramEnd measures a leading ELF program, and SfxFindArchive tries
 * SfxParseHeader at each offset that looks like a header. SfxParseHeader gives nullptr when it has
 * filled in a member and a text otherwise, the archive's end included, so callers must compare
 * with nullptr. After a success, *next is the position for the following call.
 */
#include "lzh/sfx/sfx_archive.h"

#include <string.h>
#include <time.h>

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Get(const uint8_t* b, size_t n, uint64_t off, int bytes) {
  if (off + bytes > n) return 0;
  uint64_t v = 0;
  // Starts at the last byte so that the first ends up lowest: bytes 34 12 give 0x1234.
  for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | b[off + i];
  return v;
}

int64_t DosStampToUnix(uint32_t stamp) {
  // The date is the upper half: 0x5A21 is year 45 + 1980, month 1, day 1. Seconds are stored
  // halved, and mktime reads the fields as local time.
  uint16_t date = static_cast<uint16_t>(stamp >> 16), time = static_cast<uint16_t>(stamp);
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  // An all-zero stamp has month 0 and day 0 and ends here instead of being normalised by mktime
  // into an earlier date.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1) return 315532800;  // 1980-01-01
  return static_cast<int64_t>(mktime(&tm));
}

// Compared letter by letter: the method text must not appear in the stub's own bytes,
// where a reader searching for the archive would take it for a header.
bool LooksLikeMethod(const uint8_t* p) {
  return p[0] == '-' && p[1] == 'l' && (p[2] == 'h' || p[2] == 'z') && p[4] == '-';
}

// Appends `len` bytes of a name part to m->name, "\" and 0xFF turned into "/".
void AppendName(SfxMember* m, size_t* used, const uint8_t* s, size_t len) {
  for (size_t i = 0; i < len; i++) {
    // Keeps one byte for the closing NUL. On overflow the part that fits remains, still terminated
    // because SfxParseHeader zeroed the struct.
    if (*used + 1 >= kSfxNameMax) {
      m->nameUnusable = true;
      return;
    }
    char c = static_cast<char>(s[i]);
    if (c == '\\' || s[i] == 0xFF) c = '/';
    m->name[(*used)++] = c;
  }
  m->name[*used] = 0;
}

// The pointers refer to the caller's buffer. Headers may come in any order, so the name is joined
// only after all have been read.
struct Parts {
  const uint8_t* file;
  size_t fileLen;
  const uint8_t* dir;
  size_t dirLen;
  bool has64;  // a 64-bit size header (0x42) stands for the 32-bit fields
  uint64_t packed64;
};

// Walks the extended headers from `pos` whose first size is `size`; false when they
// run past `end`.
bool ReadExtensions(const uint8_t* b, size_t pos, size_t size, size_t end, Parts* parts,
                    SfxMember* m, size_t* after, size_t* crcAt) {
  int guard = 0;
  while (size != 0) {
    // A size covers the type byte, the data and the two bytes of the next size, hence at least 3
    // and size - 3 bytes of data.
    if (size < 3 || pos + size > end || ++guard > 1000) return false;
    const uint8_t* e = b + pos;
    size_t dataLen = size - 3;
    if (e[0] == 0x00 && dataLen >= 2 && crcAt) *crcAt = pos + 1;
    if (e[0] == 0x01) {
      parts->file = e + 1;
      parts->fileLen = dataLen;
    }
    if (e[0] == 0x02) {
      parts->dir = e + 1;
      parts->dirLen = dataLen;
    }
    if (e[0] == 0x54 && dataLen >= 4) m->mtime = Get32(e + 1);
    if (e[0] == 0x42 && dataLen >= 16) {
      parts->has64 = true;
      parts->packed64 = Get(e, 17, 1, 8);
      m->originalSize = Get(e, 17, 9, 8);
    }
    pos += size;
    size = Get16(e + size - 2);
  }
  *after = pos;
  return true;
}

}  // namespace

size_t SfxProgramEnd(const uint8_t* b, size_t n) {
  // Accepts 64-bit little-endian ELF only; 0 means no such program, or one that claims to reach
  // past the buffer.
  if (n < 64 || memcmp(b, "\x7f" "ELF", 4) != 0 || b[4] != 2 || b[5] != 1) return 0;
  uint64_t phoff = Get(b, n, 0x20, 8), shoff = Get(b, n, 0x28, 8);
  uint64_t phent = Get(b, n, 0x36, 2), phnum = Get(b, n, 0x38, 2);
  uint64_t shent = Get(b, n, 0x3A, 2), shnum = Get(b, n, 0x3C, 2);
  uint64_t end = 64;
  auto grow = [&](uint64_t v) {
    if (v > end) end = v;
  };
  grow(phoff + phent * phnum);
  grow(shoff + shent * shnum);
  for (uint64_t i = 0; i < phnum; i++) {
    uint64_t p = phoff + i * phent;
    grow(Get(b, n, p + 8, 8) + Get(b, n, p + 32, 8));
  }
  for (uint64_t i = 0; i < shnum; i++) {
    uint64_t s = shoff + i * shent;
    // Such a section, .bss for one, states a size but occupies nothing in the file; counting it
    // could put the end too far.
    if (Get(b, n, s + 4, 4) == 8) continue;  // no bits in the file
    grow(Get(b, n, s + 24, 8) + Get(b, n, s + 32, 8));
  }
  return end <= n ? static_cast<size_t>(end) : 0;
}

const char* SfxParseHeader(const uint8_t* b, size_t n, size_t pos, SfxMember* m, size_t* next) {
  if (pos >= n || b[pos] == 0) return "";
  if (pos + 22 > n) return "truncated header";
  const uint8_t* h = b + pos;
  if (!LooksLikeMethod(h + 2)) return "bad header";
  memset(m, 0, sizeof *m);
  memcpy(m->method, h + 2, 5);
  int level = h[20];
  uint64_t packed = Get32(h + 7);
  m->originalSize = Get32(h + 11);
  Parts parts = {nullptr, 0, nullptr, 0, false, 0};
  size_t dataStart = 0;
  if (level == 0 || level == 1) {
    // Byte 0 leaves out itself and the checksum byte, hence + 2; the sum below starts after those
    // two for the same reason.
    size_t basic = static_cast<size_t>(h[0]) + 2;
    if (pos + basic > n) return "truncated header";
    uint8_t sum = 0;
    for (size_t i = 2; i < basic; i++) sum = static_cast<uint8_t>(sum + h[i]);
    if (sum != h[1]) return "bad header checksum";
    size_t nameLen = h[21];
    if (basic < 22 + nameLen + 2 + (level == 1 ? 3 : 0)) return "bad header";
    parts.file = h + 22;
    parts.fileLen = nameLen;
    m->crc = Get16(h + 22 + nameLen);
    m->mtime = DosStampToUnix(Get32(h + 15));
    size_t after = pos + basic;
    if (level == 1) {
      if (!ReadExtensions(b, after, Get16(h + basic - 2), n, &parts, m, &after, nullptr))
        return "truncated header";
      // In level 1 the packed size includes the extended headers: 1000 with 40 bytes of them
      // leaves 960 bytes of data.
      size_t extTotal = after - (pos + basic);
      if (packed < extTotal) return "bad header";
      packed -= extTotal;
    }
    dataStart = after;
  } else if (level == 2) {
    size_t total = Get16(h);
    if (total < 26 || pos + total > n) return "truncated header";
    m->mtime = Get32(h + 15);
    m->crc = Get16(h + 21);
    size_t after = 0, crcAt = 0;
    if (!ReadExtensions(b, pos + 26, Get16(h + 24), pos + total, &parts, m, &after, &crcAt))
      return "bad header";
    // The stored CRC was made with its own two bytes as zero, so the sum runs over the part
    // before, two zeros and the part after. Without a common header nothing is compared.
    if (crcAt) {
      static const uint8_t zero[2] = {0, 0};
      uint16_t c = common::Crc16(0, h, crcAt - pos);
      c = common::Crc16(c, zero, 2);
      c = common::Crc16(c, b + crcAt + 2, pos + total - crcAt - 2);
      if (c != Get16(b + crcAt)) return "bad header CRC";
    }
    // Uses the total size, not the end of the extensions, so a padding byte after them is skipped.
    dataStart = pos + total;
  } else {
    return "unsupported header level";
  }
  size_t used = 0;
  m->name[0] = 0;
  if (parts.dir && parts.dirLen > 0) {
    AppendName(m, &used, parts.dir, parts.dirLen);
    if (used > 0 && m->name[used - 1] != '/') AppendName(m, &used, reinterpret_cast<const uint8_t*>("/"), 1);
  }
  AppendName(m, &used, parts.file, parts.fileLen);
  if (memchr(m->name, 0, used) != nullptr) m->nameUnusable = true;  // a NUL inside: unusable
  if (parts.has64) packed = parts.packed64;
  m->packedSize = packed;
  m->dataOffset = dataStart;
  // Subtracting rather than adding keeps a huge 64-bit size from wrapping past the test.
  if (dataStart > n || packed > n - dataStart) return "member data beyond the end of the file";
  *next = dataStart + packed;
  return nullptr;
}

size_t SfxFindArchive(const uint8_t* b, size_t n, size_t from) {
  // Static, so all calls share it: searches must not run in parallel.
  static SfxMember probe;
  size_t next;
  for (size_t p = from; p + 22 <= n; p++) {
    if (!LooksLikeMethod(b + p + 2)) continue;
    // A method text alone is not enough: the full parse must also succeed, with its checksums and
    // data range. A result of n means nothing was found.
    if (SfxParseHeader(b, n, p, &probe, &next) == nullptr) return p;
  }
  return n;
}
