#include "lzh/lzh_archive.h"

#include <cstring>

#include "common/listing.h"
#include "common/name_codepage.h"

namespace lzh {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

int64_t DosStampToUnix(uint32_t stamp) {
  return common::DosToUnixTime(static_cast<uint16_t>(stamp >> 16), static_cast<uint16_t>(stamp));
}

bool LooksLikeMethod(const uint8_t* p) {
  bool lzh = p[1] == 'l' && (p[2] == 'h' || p[2] == 'z');
  // "-pms-" is no member: it marks the program in front of a self-extracting one.
  bool pmarc = p[1] == 'p' && p[2] == 'm' && p[3] != 's';
  return p[0] == '-' && (lzh || pmarc) && p[4] == '-';
}

// "." parts go and ".." takes back the part before it (none left: it goes too), the
// way other readers of these archives show such names. A leading "/" stays.
std::string ResolveDots(const std::string& name) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    std::string part = name.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != "." && !part.empty()) {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = !name.empty() && name[0] == '/' ? "/" : "";
  for (size_t k = 0; k < parts.size(); k++) out += (k ? "/" : "") + parts[k];
  if (!parts.empty() && name.back() == '/') out += '/';
  return out;
}

// Walks the extended headers from `pos` whose first size is `size`; fills the name
// parts. Returns false when they run past `end`.
bool ReadExtensions(const common::Bytes& b, size_t pos, size_t size, size_t end,
                    bool sizeIs32, std::string* file, std::string* dir, Member* m,
                    size_t* after, size_t* crcAt, uint64_t* packed64) {
  int guard = 0;
  while (size != 0) {
    size_t hdr = sizeIs32 ? 4 : 2;
    if (size < 1 + hdr || pos + size > end || ++guard > 1000) return false;
    const uint8_t* e = b.data() + pos;
    size_t dataLen = size - 1 - hdr;
    switch (e[0]) {
      case 0x00:
        if (dataLen >= 2 && crcAt) *crcAt = pos + 1;
        break;
      case 0x01: file->assign(reinterpret_cast<const char*>(e + 1), dataLen); break;
      case 0x02: {
        std::string d(reinterpret_cast<const char*>(e + 1), dataLen);
        for (char& c : d)
          if (static_cast<uint8_t>(c) == 0xFF || c == '\\') c = '/';
        if (!d.empty() && d.back() != '/') d.push_back('/');
        *dir = d;
        break;
      }
      case 0x40:
        if (dataLen >= 2) m->attributes = e[1];
        break;
      case 0x54:
        if (dataLen >= 4) m->mtime = Get32(e + 1);
        break;
      case 0x42:  // sizes of a member over 4 GiB: packed, then original, 64 bits each
        if (dataLen >= 16) {
          *packed64 = Get64(e + 1);
          m->originalSize = Get64(e + 9);
        }
        break;
      default: break;
    }
    size_t next = sizeIs32 ? Get32(e + size - 4) : Get16(e + size - 2);
    pos += size;
    size = next;
  }
  *after = pos;
  return true;
}

// Parses one header at `pos`. Returns "" and fills `m` and `*next`; "end" at the end
// marker; otherwise the fault.
std::string ParseOne(const common::Bytes& b, size_t pos, Member* m, size_t* next) {
  size_t n = b.size();
  if (pos >= n || b[pos] == 0) return "end";
  if (pos + 22 > n) return "truncated header";
  const uint8_t* h = b.data() + pos;
  if (!LooksLikeMethod(h + 2)) return "bad header";
  *m = Member{};
  m->method.assign(reinterpret_cast<const char*>(h + 2), 5);
  m->level = h[20];
  m->headerOffset = pos;
  uint64_t packed = Get32(h + 7);
  // A 64-bit size header, when there is one, stands for the 32-bit fields.
  uint64_t packed64 = UINT64_MAX;
  m->originalSize = Get32(h + 11);
  std::string file, dir;
  size_t dataStart = 0;
  if (m->level == 0 || m->level == 1) {
    size_t basic = static_cast<size_t>(h[0]) + 2;
    if (pos + basic > n) return "truncated header";
    uint8_t sum = 0;
    for (size_t i = 2; i < basic; i++) sum = static_cast<uint8_t>(sum + h[i]);
    if (sum != h[1]) return "bad header checksum";
    size_t nameLen = h[21];
    size_t minBasic = 22 + nameLen + 2 + (m->level == 1 ? 3 : 0);
    if (basic < minBasic) return "bad header";
    file.assign(reinterpret_cast<const char*>(h + 22), nameLen);
    m->crc = Get16(h + 22 + nameLen);
    if (m->level == 1) m->os = h[24 + nameLen];
    m->attributes = h[19];
    m->mtime = DosStampToUnix(Get32(h + 15));
    size_t after = pos + basic;
    if (m->level == 1) {
      size_t extSize = Get16(h + basic - 2);
      if (!ReadExtensions(b, after, extSize, n, false, &file, &dir, m, &after, nullptr,
                          &packed64))
        return "truncated header";
      size_t extTotal = after - (pos + basic);
      if (packed < extTotal) return "bad header";
      packed -= extTotal;
    }
    dataStart = after;
  } else if (m->level == 2 || m->level == 3) {
    // Level 3 counts in 32 bits: the header's total size at 24, the first extension's
    // size at 28.
    bool wide = m->level == 3;
    size_t first = wide ? 32 : 26;
    if (pos + first > n) return "truncated header";  // before any field past the 22 checked
    size_t total = wide ? Get32(h + 24) : Get16(h);
    if (wide && Get16(h) != 4) return "bad header";
    if (total < first) return "truncated header";
    m->mtime = Get32(h + 15);
    m->attributes = h[19];
    m->crc = Get16(h + 21);
    m->os = h[23];
    size_t after = 0, crcAt = 0;
    size_t extSize = wide ? Get32(h + 28) : Get16(h + 24);
    if (!ReadExtensions(b, pos + first, extSize, n, wide, &file, &dir, m, &after, &crcAt,
                        &packed64))
      return "truncated header";
    // OS-9/68k writes level-2 sizes 2 bytes short of the extensions they hold.
    bool shortBy2 = !wide && m->os == 'K' && after == pos + total + 2;
    if (after > pos + total && !shortBy2) return "bad header";
    size_t end = shortBy2 ? after : pos + total;
    if (end > n) return "truncated header";
    if (crcAt) {
      uint16_t stored = Get16(b.data() + crcAt);
      std::vector<uint8_t> copy(b.begin() + pos, b.begin() + end);
      copy[crcAt - pos] = copy[crcAt - pos + 1] = 0;
      if (common::Crc16(0, copy.data(), copy.size()) != stored) return "bad header CRC";
    }
    dataStart = end;
  } else {
    return "unsupported header level";
  }
  // Amiga archivers keep a file comment after a NUL in the name.
  size_t nul = file.find('\0');
  if (nul != std::string::npos) {
    m->comment = file.substr(nul + 1);
    file.erase(nul);
  }
  for (char& c : file)
    if (c == '\\' || static_cast<uint8_t>(c) == 0xFF) c = '/';
  // An Amiga archiver stores an empty directory as a -lh0- member without a file name.
  if (file.empty() && !dir.empty() && m->method == "-lh0-" && m->originalSize == 0 && packed == 0)
    m->method = "-lhd-";
  // No header level marks an encoding: UTF-8 names stay, others are in a code page.
  m->name = ResolveDots(common::StoredNameToUtf8(dir + file));
  if (packed64 != UINT64_MAX) packed = packed64;
  m->packedSize = packed;
  m->dataOffset = dataStart;
  if (dataStart > n || packed > n - dataStart) return "member data beyond the end of the file";
  *next = dataStart + packed;
  return "";
}

// The members of the archive whose first header is at `pos`: "" or the fault.
std::string ReadChain(const common::Bytes& bytes, size_t pos, Archive* out) {
  out->start = pos;
  out->members.clear();
  Member m;
  size_t next = 0;
  for (;;) {
    std::string r = ParseOne(bytes, pos, &m, &next);
    if (r == "end") return "";
    if (!r.empty()) return r;
    out->members.push_back(m);
    pos = next;
  }
}

// The next offset from `from` where a sound first header stands, or SIZE_MAX.
size_t FindHeader(const common::Bytes& bytes, size_t from) {
  Member m;
  size_t next = 0;
  for (size_t p = from; p + 22 <= bytes.size(); p++) {
    if (bytes[p + 2] != '-' || !LooksLikeMethod(bytes.data() + p + 2)) continue;
    if (ParseOne(bytes, p, &m, &next).empty()) return p;
  }
  return SIZE_MAX;
}

// The archive's end: one past its last member's data.
size_t ArchiveEnd(const Archive& a) {
  if (a.members.empty()) return a.start;
  const Member& last = a.members.back();
  return static_cast<size_t>(last.dataOffset + last.packedSize);
}

}  // namespace

std::string ParseArchive(const common::Bytes& bytes, bool scan, Archive* out) {
  *out = Archive{};
  Member m;
  size_t next = 0;
  // An empty archive is its end marker alone; an empty file, or a zero followed by more
  // bytes, holds no archive at all.
  if (bytes.empty()) return "no archive found";
  std::string first = ParseOne(bytes, 0, &m, &next);
  if (first == "end" && bytes.size() == 1) return "";
  if (first == "end" && !scan) return "no archive found";
  if (first.empty()) {
    std::string r = ReadChain(bytes, 0, out);
    if (!r.empty()) return r;
  } else {
    // A damaged archive is reported, not searched past: only a program in front of
    // the archive (a self-extracting one) sends the search on.
    if (first != "end" && (!scan || (bytes.size() >= 7 && LooksLikeMethod(bytes.data() + 2))))
      return first;
    size_t p = FindHeader(bytes, 1);
    if (p == SIZE_MAX) return "no archive found";
    std::string r = ReadChain(bytes, p, out);
    if (!r.empty()) return r;
    // A program may carry a small archive of its own (its usage text) before the one it
    // unpacks: the last sound archive in the file is the one.
    for (size_t q = FindHeader(bytes, ArchiveEnd(*out)); q != SIZE_MAX;
         q = FindHeader(bytes, q + 1)) {
      Archive later;
      if (!ReadChain(bytes, q, &later).empty() || later.members.empty()) continue;
      *out = later;
      q = ArchiveEnd(later) - 1;
    }
  }
  for (Member& mm : out->members)
    if (mm.os == 'm') UnwrapMacBinary(bytes, &mm);
  return "";
}

}  // namespace lzh
