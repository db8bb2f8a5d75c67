#include "zip_archive.h"
#include "zip_crypt.h"
#include "common/name_codepage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "common/member_names.h"
#include "zip_bytes.h"

namespace zipfmt {

namespace {

struct Mapping {
  int fd = -1;
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  ~Mapping() {
    if (data) ::munmap(const_cast<uint8_t*>(data), size);
    if (fd >= 0) ::close(fd);
  }
};

int Fail(std::string* error, const std::string& text) {
  *error = text;
  return 1;
}

// Sizes and offset from the ZIP64 extra field, for the fields that hold 0xFFFFFFFF.
void ApplyZip64(std::string_view extra, Entry* e, bool sizeMax, bool compMax, bool offMax) {
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    auto p = reinterpret_cast<const uint8_t*>(extra.data()) + i;
    uint16_t id = Get16(p), len = Get16(p + 2);
    if (i + 4 + len > extra.size()) return;
    if (id == 1) {
      size_t k = 4;
      if (sizeMax && k + 8 <= 4u + len) e->size = Get64(p + k), k += 8;
      if (compMax && k + 8 <= 4u + len) e->compressedSize = Get64(p + k), k += 8;
      if (offMax && k + 8 <= 4u + len) e->localOffset = Get64(p + k), k += 8;
      return;
    }
    i += 4u + len;
  }
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

bool UnicodePathName(std::string_view extra, std::string_view storedName, std::string* utf8) {
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    auto p = reinterpret_cast<const uint8_t*>(extra.data()) + i;
    uint16_t id = Get16(p), len = Get16(p + 2);
    if (i + 4 + len > extra.size()) return false;
    if (id == 0x7075) {
      if (len < 6 || p[4] != 1) return false;
      uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(storedName.data()),
                                                 static_cast<uInt>(storedName.size())));
      std::string_view name(reinterpret_cast<const char*>(p + 9), len - 5u);
      if (Get32(p + 5) != crc || !ValidUtf8(name) || name.find('\0') != std::string_view::npos) return false;
      *utf8 = std::string(name);
      return true;
    }
    i += 4u + len;
  }
  return false;
}

std::string MethodName(const Entry& e) {
  switch (e.method) {
    case kStored: return "Stored";
    case kShrunk: return "Shrunk";
    case 2: case 3: case 4: case 5: return "Reduce";
    case kImploded: return "Implod";
    case kDeflated: {
      int level = (e.flags >> 1) & 3;
      return level == 1 ? "DeflX" : level == 2 ? "DeflF" : level == 3 ? "DeflS" : "DeflN";
    }
    case kDeflate64: return "Defl64";
    case kBzip2: return "BZip2";
    case kLzma: return "LZMA";
    case kZstd: return "Zstd";
    case kXz: return "XZ";
    case kPpmd: return "PPMd";
    case kAes: return "AES";
    default: return "Unk" + std::to_string(e.method % 1000);
  }
}

bool CanExtract(const Entry& e) {
  const uint16_t m = DataMethod(e);
  return m <= kImploded || m == kDeflated || m == kDeflate64 || m == kBzip2 || m == kLzma || m == kXz || m == kZstd;
}

namespace {

// What the first pass keeps of every central record: enough for the checks, the order
// in the file and the names, without building a member record.
struct Raw {
  uint64_t pos, local;
  uint64_t end;  // where its data ends; after the overlap check, where its record ends
};

// The code page of names without the UTF-8 flag: the user's (through the environment),
// else the DOS one.
constexpr int kDosCodePage = 437;

int RunCodePage() {
  static const int page = common::NameCodePage(kDosCodePage);
  return page;
}

// Names made on DOS, OS/2 or Windows are in a code page; others are their bytes (UTF-8
// as a rule), read through a code page only when the user chose one and they are not UTF-8.
bool NamesInCodePage(const Entry& e) {
  const int host = e.versionMadeBy >> 8;
  if (host == 0 || host == 6 || host == 10 || host == 11 || host == 14) return true;
  static const bool chosen = common::NameCodePage(-1) > 0;
  return chosen && !common::IsUtf8(e.name);
}

// Numbers of a central record into `en` (names and extra fields only with `withText`).
void ParseCentral(const uint8_t* c, uint64_t shift, bool withText, Entry* en) {
  en->versionMadeBy = Get16(c + 4);
  en->versionNeeded = Get16(c + 6);
  en->flags = Get16(c + 8);
  en->method = Get16(c + 10);
  en->dosTime = Get16(c + 12);
  en->dosDate = Get16(c + 14);
  en->crc = Get32(c + 16);
  en->compressedSize = Get32(c + 20);
  en->size = Get32(c + 24);
  uint16_t nameLen = Get16(c + 28), extraLen = Get16(c + 30), cmtLen = Get16(c + 32);
  en->internalAttr = Get16(c + 36);
  en->externalAttr = Get32(c + 38);
  en->localOffset = Get32(c + 42);
  const char* text = reinterpret_cast<const char*>(c + 46);
  std::string_view extra(text + nameLen, extraLen);
  if (withText) {
    en->name = std::string(text, nameLen);
    std::string utf8;
    if (extraLen && UnicodePathName(extra, en->name, &utf8)) {
      en->storedName = std::move(en->name), en->name = std::move(utf8);
    } else if (!(en->flags & 0x800) && NamesInCodePage(*en)) {
      // A DOS or Windows name in its code page: UTF-8 here, its own bytes kept for rewrites.
      std::string converted = common::NameToUtf8(en->name, RunCodePage());
      if (converted != en->name) en->storedName = std::move(en->name), en->name = std::move(converted);
    }
    if (extraLen) en->centralExtra = std::string(extra);
    if (cmtLen) en->comment = std::string(text + nameLen + extraLen, cmtLen);
  }
  ApplyZip64(extra, en, en->size == 0xFFFFFFFFu, en->compressedSize == 0xFFFFFFFFu,
             en->localOffset == 0xFFFFFFFFu);
  en->localOffset += shift;
}

// Picking a few records of a large directory: every file member's name is offered as
// the directory is read (in record order); then `choose` gives the records to build,
// given each offered name's record and a way to read any record's name again.
struct Selector {
  std::function<void(std::string_view name)> offer;
  std::function<std::vector<size_t>(const std::vector<uint32_t>& records,
                                    const std::function<std::string(size_t record)>& nameOf)> choose;
  // Instead of records kept: each record handed out, `passes` times over.
  int passes = 0;
  std::function<void(int pass, const Entry& e)> visit;
};

// Whether extra fields hold a Unicode path field (0x7075), fitting or not.
bool HasUnicodePathField(std::string_view extra) {
  for (size_t i = 0; i + 4 <= extra.size();) {
    auto p = reinterpret_cast<const uint8_t*>(extra.data()) + i;
    if (Get16(p) == 0x7075) return true;
    i += 4u + Get16(p + 2);
  }
  return false;
}

// A member's name as listed: the Unicode path field's when it has a fitting one.
std::string ListedName(const uint8_t* c) {
  uint16_t nameLen = Get16(c + 28), extraLen = Get16(c + 30);
  std::string_view name(reinterpret_cast<const char*>(c + 46), nameLen);
  std::string utf8;
  if (extraLen && UnicodePathName(std::string_view(name.data() + nameLen, extraLen), name, &utf8)) return utf8;
  // The same reading of a code-page name as ParseCentral's.
  Entry e;
  e.versionMadeBy = Get16(c + 4);
  e.flags = Get16(c + 8);
  e.name = std::string(name);
  if (!(e.flags & 0x800) && NamesInCodePage(e)) return common::NameToUtf8(e.name, RunCodePage());
  return e.name;
}

// Pages of a large directory are let go once read when a few members are picked, so
// it never sits in memory whole.
constexpr uint64_t kPage = 4096, kRelease = 1 << 20;

// Lets the pages before `pos` go once more than kRelease of them are held.
void ReleaseBefore(const uint8_t* d, uint64_t pos, uint64_t* released) {
  if (pos - *released < kRelease + kPage) return;
  const uint64_t upTo = pos & ~(kPage - 1);
  ::madvise(const_cast<uint8_t*>(d + *released), upTo - *released, MADV_DONTNEED);
  *released = upTo;
}

// Maps the file for reading. Returns 0, or 1 with *error.
int MapFile(const std::string& hostPath, Mapping* m, std::string* error) {
  m->fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (m->fd < 0) return Fail(error, "cannot open " + hostPath);
  struct stat st;
  if (::fstat(m->fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "not a file: " + hostPath);
  m->size = static_cast<uint64_t>(st.st_size);
  if (m->size == 0) return Fail(error, "empty file, not a ZIP archive");
  if (m->size < 22) return Fail(error, "too short for a ZIP archive");
  void* p = ::mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE, m->fd, 0);
  if (p == MAP_FAILED) return Fail(error, "cannot read " + hostPath);
  m->data = static_cast<const uint8_t*>(p);
  return 0;
}

// Where the central directory lies, as the end records say.
struct Directory {
  uint64_t count = 0;  // records
  uint64_t start = 0;  // first record
  uint64_t end = 0;    // the end record (or the ZIP64 one) that follows the last
  uint64_t shift = 0;  // a program in front whose offsets were not adjusted
};

// End record: the last signature whose comment ends at the end of the file wins; else
// the last one at all (trailing junk). -1 when there is none.
int64_t FindEndRecord(const uint8_t* d, uint64_t size) {
  const uint64_t lowest = size > 65557 ? size - 65557 : 0;
  int64_t loose = -1;
  for (int64_t i = static_cast<int64_t>(size) - 22; i >= static_cast<int64_t>(lowest); --i) {
    if (d[i] == 0x50 && Get32(d + i) == kEndSig) {
      if (static_cast<uint64_t>(i) + 22 + Get16(d + i + 20) == size) return i;
      if (loose < 0) loose = i;
    }
  }
  return loose;
}

// Reads the end records into *dir and the archive comment into out. Returns 0, or 1
// with *error.
int ReadEndRecords(const uint8_t* d, uint64_t size, Directory* dir, Archive* out, std::string* error) {
  const int64_t endPos = FindEndRecord(d, size);
  if (endPos < 0) return Fail(error, "not a ZIP archive (no end of central directory)");
  const uint8_t* e = d + endPos;
  uint64_t disk = Get16(e + 4), cdDisk = Get16(e + 6);
  uint64_t diskCount = Get16(e + 8), count = Get16(e + 10), cdSize = Get32(e + 12), cdOffset = Get32(e + 16);
  uint16_t commentLen = Get16(e + 20);
  if (static_cast<uint64_t>(endPos) + 22 + commentLen > size)
    return Fail(error, "truncated archive (comment runs past the end)");
  out->comment.assign(reinterpret_cast<const char*>(e + 22), commentLen);
  uint64_t directoryEnd = static_cast<uint64_t>(endPos);
  if (endPos >= 76 && Get32(e - 20) == kEnd64LocSig) {
    // The ZIP64 record: where its locator says, or just before the locator when a
    // program in front shifted everything.
    uint64_t said = Get64(e - 20 + 8), actual = static_cast<uint64_t>(endPos) - 20 - 56;
    uint64_t at = said + 56 <= static_cast<uint64_t>(endPos) - 20 && Get32(d + said) == kEnd64Sig ? said : actual;
    if (Get32(d + at) == kEnd64Sig) {
      const uint8_t* z = d + at;
      // It holds the true values of the fields the classic record could not; a field
      // the classic record does hold must say the same.
      bool lies = false;
      auto take = [&lies](uint64_t* field, uint64_t max, uint64_t wide) {
        if (*field == max) *field = wide;
        else if (*field != wide) lies = true;
      };
      take(&disk, 0xFFFF, Get32(z + 16));
      take(&cdDisk, 0xFFFF, Get32(z + 20));
      take(&diskCount, 0xFFFF, Get64(z + 24));
      take(&count, 0xFFFF, Get64(z + 32));
      take(&cdSize, 0xFFFFFFFFu, Get64(z + 40));
      take(&cdOffset, 0xFFFFFFFFu, Get64(z + 48));
      if (lies) return Fail(error, "the two end records disagree (damaged)");
      directoryEnd = at;
    }
  }
  if (disk != 0 || cdDisk != 0 || diskCount != count)
    return Fail(error, "multi-volume archives are not supported");
  if (cdSize > directoryEnd) return Fail(error, "central directory lies about its size");
  const uint64_t cdStart = directoryEnd - cdSize;
  if (cdStart < cdOffset) return Fail(error, "central directory lies about its position");
  if (count > cdSize / 46 + 1 && count != 0) return Fail(error, "central directory lies about its entry count");
  dir->count = count, dir->start = cdStart, dir->end = directoryEnd, dir->shift = cdStart - cdOffset;
  return 0;
}

// Record n of the directory, at `pos`: its fields into *en (no names), what the checks
// need of it into *raw. Returns 0, or 1 with *error.
int CheckRecord(const uint8_t* d, const Directory& dir, uint64_t n, uint64_t pos, Entry* en, Raw* raw,
                std::string* error) {
  if (pos + 46 > dir.end || Get32(d + pos) != kCentralSig)
    return Fail(error, "central directory damaged at entry " + std::to_string(n + 1));
  const uint8_t* c = d + pos;
  uint16_t nameLen = Get16(c + 28), extraLen = Get16(c + 30), cmtLen = Get16(c + 32);
  if (pos + 46 + nameLen + extraLen + cmtLen > dir.end)
    return Fail(error, "central directory damaged at entry " + std::to_string(n + 1));
  ParseCentral(c, dir.shift, false, en);
  // The record must lie before the directory; its own header is checked when the
  // member is decoded, so a listing reads nothing but the directory.
  if (en->localOffset + 30 + nameLen > dir.start || en->compressedSize > dir.start - en->localOffset - 30 - nameLen)
    return Fail(error, "truncated or lying archive: " +
                           std::string(reinterpret_cast<const char*>(c + 46), nameLen) +
                           " runs past the directory");
  *raw = {pos, en->localOffset, en->localOffset + 30 + nameLen + en->compressedSize};
  return 0;
}

uint64_t RecordSize(const uint8_t* c) { return 46u + Get16(c + 28) + Get16(c + 30) + Get16(c + 32); }

// After the last record, at `pos`: no further one. Returns 0, or 1 with *error.
int CheckDirectoryEnd(const uint8_t* d, const Directory& dir, uint64_t pos, std::string* error) {
  if (pos != dir.end && pos + 4 <= dir.end && Get32(d + pos) == kCentralSig)
    return Fail(error, "central directory lies about its entry count");
  return 0;
}

// The first pass over the directory: every record checked and kept in *all; names
// offered to `select` (and their records in *fileRecords). Returns 0, or 1 with *error.
int ScanDirectory(const uint8_t* d, const Directory& dir, const Selector* select, std::vector<Raw>* all,
                  std::vector<uint32_t>* fileRecords, std::string* error) {
  all->clear();
  all->reserve(static_cast<size_t>(dir.count));
  uint64_t pos = dir.start;
  uint64_t released = dir.start & ~(kPage - 1);
  Entry en;
  for (uint64_t n = 0; n < dir.count; ++n) {
    Raw raw;
    if (CheckRecord(d, dir, n, pos, &en, &raw, error) != 0) return 1;
    const uint8_t* c = d + pos;
    uint16_t nameLen = Get16(c + 28), extraLen = Get16(c + 30), cmtLen = Get16(c + 32);
    all->push_back(raw);
    if (select && select->offer) {
      std::string_view name(reinterpret_cast<const char*>(c + 46), nameLen);
      if (name.empty() || (name.back() != '/' && name.back() != '\\')) {
        // Names with high bytes may be read through a code page, and a Unicode path
        // field may stand in for any name: ListedName knows how. A plain name without
        // such a field is its own bytes, offered without a copy.
        const bool plain = std::all_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
        const std::string_view extra(name.data() + nameLen, extraLen);
        if (!plain || HasUnicodePathField(extra)) select->offer(ListedName(c));
        else select->offer(name);
        fileRecords->push_back(static_cast<uint32_t>(n));
      }
    }
    if (select) ReleaseBefore(d, pos, &released);
    pos += 46u + nameLen + extraLen + cmtLen;
  }
  return CheckDirectoryEnd(d, dir, pos, error);
}

// Members must not share bytes: overlapping records are the trick of a zip bomb. A
// record ends where the next one (in file order) or the directory begins; each Raw's
// end becomes that. Sets out->prefixSize. Returns 0, or 1 with *error.
int CheckOverlaps(const uint8_t* d, uint64_t cdStart, std::vector<Raw>* all, Archive* out, std::string* error) {
  auto nameOf = [d](const Raw& r) { return ListedName(d + r.pos); };
  auto byOffset = [](const Raw& a, const Raw& b) { return a.local < b.local; };
  auto check = [&](Raw& x, const Raw* next) {
    uint64_t to = next ? next->local : cdStart;
    if (to < x.end)
      return Fail(error, "overlapping members " + nameOf(x) + " and " +
                             (next ? nameOf(*next) : std::string("the directory")));
    x.end = to;
    return 0;
  };
  if (std::is_sorted(all->begin(), all->end(), byOffset)) {  // usually in file order
    for (size_t i = 0; i < all->size(); ++i)
      if (check((*all)[i], i + 1 < all->size() ? &(*all)[i + 1] : nullptr) != 0) return 1;
    out->prefixSize = all->empty() ? cdStart : all->front().local;
  } else {
    std::vector<uint32_t> order(all->size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return byOffset((*all)[a], (*all)[b]); });
    for (size_t i = 0; i < order.size(); ++i)
      if (check((*all)[order[i]], i + 1 < order.size() ? &(*all)[order[i + 1]] : nullptr) != 0) return 1;
    out->prefixSize = (*all)[order.front()].local;
  }
  return 0;
}

// Each record handed to the selector's visit, `passes` times over.
void VisitRecords(const uint8_t* d, const Directory& dir, const std::vector<Raw>& all, const Selector& select) {
  Entry one;
  for (int pass = 0; pass < select.passes; ++pass) {
    uint64_t released = dir.start & ~(kPage - 1);
    for (const Raw& r : all) {
      one.storedName.clear(), one.centralExtra.clear(), one.comment.clear();
      ParseCentral(d + r.pos, dir.shift, true, &one);
      one.recordEnd = r.end;
      select.visit(pass, one);
      ReleaseBefore(d, r.pos, &released);
    }
  }
}

// The visit of a directory whose records are in file order, as writers make them,
// without a record kept: the checks of ScanDirectory and CheckOverlaps in one walk (a
// record ends where the next begins), then each record handed out, `passes` times
// over. Returns 0, 1 with *error, or 2 when the records are out of file order (the
// kept way must check those).
int VisitInFileOrder(const uint8_t* d, const Directory& dir, const Selector& select, Archive* out,
                     std::string* error) {
  uint64_t pos = dir.start, released = dir.start & ~(kPage - 1);
  Entry en;
  Raw prev{};
  std::string overlap;  // the first overlap, told once every record passed its own checks
  for (uint64_t n = 0; n < dir.count; ++n) {
    Raw r;
    if (CheckRecord(d, dir, n, pos, &en, &r, error) != 0) return 1;
    if (n == 0) out->prefixSize = r.local;
    else if (r.local < prev.local) return 2;
    else if (r.local < prev.end && overlap.empty())
      overlap = "overlapping members " + ListedName(d + prev.pos) + " and " + ListedName(d + r.pos);
    prev = r;
    ReleaseBefore(d, pos, &released);
    pos += RecordSize(d + pos);
  }
  if (CheckDirectoryEnd(d, dir, pos, error) != 0) return 1;
  if (dir.count == 0) out->prefixSize = dir.start;
  else if (dir.start < prev.end && overlap.empty())
    overlap = "overlapping members " + ListedName(d + prev.pos) + " and the directory";
  if (!overlap.empty()) return Fail(error, overlap);
  Entry one, next;
  for (int pass = 0; pass < select.passes; ++pass) {
    pos = dir.start, released = dir.start & ~(kPage - 1);
    for (uint64_t n = 0; n < dir.count; ++n) {
      one.storedName.clear(), one.centralExtra.clear(), one.comment.clear();
      ParseCentral(d + pos, dir.shift, true, &one);
      const uint64_t following = pos + RecordSize(d + pos);
      if (n + 1 < dir.count) ParseCentral(d + following, dir.shift, false, &next);
      one.recordEnd = n + 1 < dir.count ? next.localOffset : dir.start;
      select.visit(pass, one);
      ReleaseBefore(d, pos, &released);
      pos = following;
    }
  }
  return 0;
}

// Reads and checks the directory; builds member records for every record, or only for
// those `select` names (in record order).
int ReadCore(const std::string& hostPath, const Selector* select, Archive* out, std::string* error) {
  Mapping m;
  *out = Archive();
  out->hostPath = hostPath;
  const int mapped = MapFile(hostPath, &m, error);
  out->fileSize = m.size;  // known once the file could be looked at, also when it is refused
  if (mapped != 0) return 1;
  const uint8_t* d = m.data;
  Directory dir;
  if (ReadEndRecords(d, m.size, &dir, out, error) != 0) return 1;
  out->centralOffset = dir.start;
  if (select && select->visit) {
    const int rc = VisitInFileOrder(d, dir, *select, out, error);
    if (rc != 2) return rc;
  }
  std::vector<Raw> all;
  std::vector<uint32_t> fileRecords;  // with a selector: the record of each offered name
  if (ScanDirectory(d, dir, select, &all, &fileRecords, error) != 0) return 1;
  if (CheckOverlaps(d, dir.start, &all, out, error) != 0) return 1;
  if (select && select->visit) {
    VisitRecords(d, dir, all, *select);
    return 0;
  }
  std::vector<size_t> keep;
  if (select) keep = select->choose(fileRecords, [&](size_t record) { return ListedName(d + all[record].pos); });
  const size_t kept = select ? keep.size() : all.size();
  out->entries.reserve(kept);
  for (size_t k = 0; k < kept; ++k) {
    const Raw& r = all[select ? keep[k] : k];
    Entry full;
    ParseCentral(d + r.pos, dir.shift, true, &full);
    full.recordEnd = r.end;
    out->entries.push_back(std::move(full));
  }
  return 0;
}

}  // namespace

int ReadArchive(const std::string& hostPath, Archive* out, std::string* error) {
  return ReadCore(hostPath, nullptr, out, error);
}

int ReadArchiveFor(const std::string& hostPath, const std::vector<std::string>& wanted,
                   Archive* out, std::vector<Lookup>* found, std::string* error) {
  found->assign(wanted.size(), Lookup());
  std::vector<size_t> recordOf(wanted.size(), 0), keep;
  // Only the members that could hold a wanted listing name are kept and followed.
  common::ListingNameIndex index(wanted);
  Selector select;
  select.offer = [&](std::string_view name) { index.Offer(name); };
  select.choose = [&](const std::vector<uint32_t>& records, const std::function<std::string(size_t)>& nameOf) {
    std::vector<std::string> all;  // every listing name, made only when one must be told
    std::vector<std::string> allNames;
    for (size_t w = 0; w < wanted.size(); ++w) {
      std::string listingName;
      int k = index.Find(w, &listingName);
      if (k == -2) {
        if (all.empty()) {
          for (uint32_t r : records) allNames.push_back(nameOf(r));
          all = common::MakeListingNames(allNames);
        }
        k = common::FindMemberByListingName(allNames, all, wanted[w]);
        if (k >= 0) listingName = all[static_cast<size_t>(k)];
      }
      if (k < 0) continue;
      (*found)[w].listingName = std::move(listingName);
      recordOf[w] = records[static_cast<size_t>(k)];
      (*found)[w].entry = 0;
      keep.push_back(recordOf[w]);
    }
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    return keep;
  };
  if (ReadCore(hostPath, &select, out, error) != 0) return 1;
  for (size_t w = 0; w < wanted.size(); ++w)
    if ((*found)[w].entry >= 0)
      (*found)[w].entry = static_cast<int>(std::lower_bound(keep.begin(), keep.end(), recordOf[w]) - keep.begin());
  return 0;
}

int VisitArchive(const std::string& hostPath, int passes, const std::function<void(int, const Entry&)>& visit,
                 Archive* out, std::string* error) {
  Selector select;
  select.passes = passes;
  select.visit = visit;
  return ReadCore(hostPath, &select, out, error);
}

int LocateData(int fd, Entry* e, std::string* error) {
  uint8_t h[30];
  ssize_t n = ::pread(fd, h, sizeof h, static_cast<off_t>(e->localOffset));
  if (n != static_cast<ssize_t>(sizeof h) || Get32(h) != kLocalSig)
    return Fail(error, e->name + ": no member header where the directory says (damaged)");
  uint16_t nameLen = Get16(h + 26), extraLen = Get16(h + 28);
  e->dataOffset = e->localOffset + 30 + nameLen + extraLen;
  if (e->dataOffset > e->recordEnd || e->compressedSize > e->recordEnd - e->dataOffset)
    return Fail(error, e->name + ": data runs into the next member (damaged)");
  // The member's own header must tell the same story as the directory (unless the
  // sizes follow the data, bit 3): a difference is damage or a trick.
  std::string extra(extraLen, '\0');
  if (extraLen > 0) {
    if (::pread(fd, extra.data(), extraLen, static_cast<off_t>(e->localOffset + 30 + nameLen)) != extraLen)
      return Fail(error, e->name + ": member header damaged");
    // Fields must fit (a few bytes of padding after the last are common).
    size_t i = 0;
    while (i + 4 <= extra.size()) {
      size_t len = Get16(reinterpret_cast<const uint8_t*>(extra.data()) + i + 2);
      if (i + 4 + len > extra.size()) return Fail(error, e->name + ": member header's extra fields damaged");
      i += 4 + len;
    }
  }
  bool same = Get16(h + 8) == e->method;
  if (same && !(Get16(h + 6) & 8)) {
    uint64_t comp = Get32(h + 18), size = Get32(h + 22);
    if (comp == 0xFFFFFFFFu || size == 0xFFFFFFFFu) {
      Entry local;
      local.size = size, local.compressedSize = comp;
      ApplyZip64(extra, &local, size == 0xFFFFFFFFu, comp == 0xFFFFFFFFu, false);
      comp = local.compressedSize, size = local.size;
    }
    same = Get32(h + 14) == e->crc && comp == e->compressedSize && size == e->size;
  }
  if (!same) return Fail(error, e->name + ": member header and directory disagree (damaged)");
  return 0;
}

}  // namespace zipfmt
