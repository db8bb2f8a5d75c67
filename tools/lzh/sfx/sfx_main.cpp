// The self-extracting program's stub: finds the archive appended to its own file and
// extracts every member, with its directories, into the current directory. It uses the
// C library alone, so that the program stays small and its archive begins within the
// first 64 KiB, where other LZH readers look for it.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/sfx_area.h"
#include "lzh/sfx/sfx_archive.h"
#include "lzh/sfx/sfx_output.h"
#include "lzh/sfx/unlzh.h"

DROVER_SFX_AREA();

namespace {

struct CrcSink {
  SfxOutput* out;
  uint16_t crc;
};

int CrcWrite(void* ctx, const uint8_t* data, size_t size) {
  CrcSink* s = static_cast<CrcSink*>(ctx);
  s->crc = common::Crc16(s->crc, data, size);
  return SfxWrite(s->out, data, size);
}

// Position-code count and its bit width of a method this stub decodes; false for
// stored members and methods it does not know.
bool LzhParams(const char* method, int* np, int* pbit) {
  if (method[2] != 'h') return false;
  switch (method[3]) {
    case '4': case '5': *np = 14; *pbit = 4; return true;
    case '6': *np = 16; *pbit = 5; return true;
    case '7': *np = 17; *pbit = 5; return true;
    default: return false;
  }
}

bool IsStored(const char* m) { return (m[2] == 'h' && m[3] == '0') || (m[2] == 'z' && m[3] == '4'); }
bool IsDirectory(const char* m) { return m[2] == 'h' && m[3] == 'd'; }

void PrintName(const char* what, const char* name) {
  char shown[kSfxNameMax];
  size_t i = 0;
  for (; name[i] && i + 1 < sizeof shown; i++) {
    unsigned char u = static_cast<unsigned char>(name[i]);
    shown[i] = u < 0x20 || u == 0x7F ? '?' : name[i];
  }
  shown[i] = 0;
  fprintf(what[0] == 'E' ? stdout : stderr, "%s%s\n", what, shown);
}

// Extracts one member; 0, or 1 after reporting why it failed.
int ExtractOne(const uint8_t* b, const SfxMember& m) {
  char path[kSfxNameMax + 8];
  unsigned fixes = 0;
  if (m.nameUnusable) {
    PrintName("refused member: name too long or holding a NUL: ", m.name);
    return 1;
  }
  if (!SfxSafePath(m.name, IsDirectory(m.method), path, sizeof path, &fixes)) {
    PrintName("refused member: name too long: ", m.name);
    return 1;
  }
  if (fixes) {
    PrintName("warning: unsafe name made safe: ", m.name);
    PrintName("warning: extracted as ", path);
  }
  if (IsDirectory(m.method)) {
    if (path[0] == 0 || SfxMakeDirs(path, true)) return 0;
    PrintName("cannot create ", path);
    return 1;
  }
  int np = 0, pbit = 0;
  bool stored = IsStored(m.method), lh1 = m.method[2] == 'h' && m.method[3] == '1';
  if (!stored && !lh1 && !LzhParams(m.method, &np, &pbit)) {
    fprintf(stderr, "%s: method %s is not supported here\n", path, m.method);
    return 1;
  }
  // A member larger than the room left is refused before anything is written.
  struct statvfs fs;
  if (statvfs(".", &fs) == 0 && m.originalSize > static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize) {
    PrintName("not enough disk space for ", path);
    return 1;
  }
  SfxOutput out;
  if (!SfxMakeDirs(path, false)) {
    PrintName("cannot create (a file or link stands in its path): ", path);
    return 1;
  }
  int opened = SfxOpen(&out, path);
  if (opened != 0) {
    PrintName(opened == kSfxReadOnly     ? "access denied (read-only file): "
              : opened == kSfxIsDirectory ? "a directory of that name exists: "
                                          : "cannot create ",
              path);
    return 1;
  }
  CrcSink sink = {&out, 0};
  const char* err = nullptr;
  if (stored) {
    if (m.packedSize != m.originalSize) err = "broken compressed data";
    else if (!CrcWrite(&sink, b + m.dataOffset, m.packedSize)) err = "write failed";
  } else {
    const uint8_t* in = b + m.dataOffset;
    int rc = lh1 ? Unlh1(in, m.packedSize, m.originalSize, CrcWrite, &sink)
                 : Unlzh(in, m.packedSize, m.originalSize, np, pbit, CrcWrite, &sink);
    if (rc == kUnlzhBroken) err = "broken compressed data";
    if (rc == kUnlzhSinkFailed) err = "write failed";
  }
  if (!err && sink.crc != m.crc) err = "CRC error";
  if (err) {
    SfxAbandon(&out);
    fprintf(stderr, "%s: %s\n", path, err);
    return 1;
  }
  if (SfxCommit(&out, m.mtime) != 0) {
    fprintf(stderr, "%s: write failed\n", path);
    return 1;
  }
  PrintName("Extracting ", path);
  return 0;
}

}  // namespace

int main() {
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    fprintf(stderr, "cannot read this program's file\n");
    return 2;
  }
  size_t n = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) {
    fprintf(stderr, "cannot read this program's file\n");
    return 2;
  }
  const uint8_t* b = static_cast<const uint8_t*>(map);
  static SfxMember m;
  size_t next = 0;
  size_t start = SfxProgramEnd(b, n);
  if (SfxParseHeader(b, n, start, &m, &next) != nullptr) start = SfxFindArchive(b, n, start);
  // Every header is checked before anything is written: a damaged archive leaves the
  // directory as it was.
  size_t count = 0;
  const char* err = nullptr;
  for (size_t pos = start; (err = SfxParseHeader(b, n, pos, &m, &next)) == nullptr; pos = next)
    count++;
  if (err[0] != 0 || count == 0) {
    fprintf(stderr, "damaged archive: %s\n", err[0] != 0 ? err : "no members");
    return 2;
  }
  int rc = 0;
  for (size_t pos = start; SfxParseHeader(b, n, pos, &m, &next) == nullptr; pos = next)
    rc |= ExtractOne(b, m);
  return rc;
}
