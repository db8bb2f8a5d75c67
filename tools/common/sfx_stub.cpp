/*
 * Assembles a self-extracting program: the stub is loaded into memory, a marker is written into
 * its reserved area, and stub and archive are written out back to back. PlaceMarker changes only
 * the copy in memory, so it has to run before WriteSfxProgram.
 */
#include "sfx_stub.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sfx_area.h"

namespace common {

int LoadStub(const std::string& hostPath, std::vector<uint8_t>* stub) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return 2;
  stub->clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) stub->insert(stub->end(), buf, buf + n);
  bool err = std::ferror(f);
  std::fclose(f);
  return err ? 30 : 0;
}

bool FindSfxArea(const std::vector<uint8_t>& stub, size_t* begin, size_t* end) {
  const size_t tagLen = sizeof kSfxAreaTag;  // the NUL is part of the note name
  if (stub.size() < tagLen) return false;
  for (size_t i = 0; i + tagLen <= stub.size(); ++i) {
    if (stub[i] == 'D' && std::memcmp(&stub[i], kSfxAreaTag, tagLen) == 0) {
      // The first tag found decides; if the full area does not fit behind it, the search ends.
      if (i + tagLen + kSfxAreaSize > stub.size()) return false;
      *begin = i + tagLen;
      *end = i + tagLen + kSfxAreaSize;
      return true;
    }
  }
  return false;
}

// The offset counts from the start of the stub file, not of the area, and the marker must lie
// wholly inside the area.
bool PlaceMarker(std::vector<uint8_t>* stub, std::string_view marker, size_t offset) {
  size_t b, e;
  if (!FindSfxArea(*stub, &b, &e)) return false;
  if (offset < b || offset + marker.size() > e) return false;
  std::memcpy(stub->data() + offset, marker.data(), marker.size());
  return true;
}

int WriteSfxProgram(const std::string& hostOut, const std::vector<uint8_t>& stub,
                    const std::vector<uint8_t>& archive) {
  // Written beside the target and renamed at the end, so a failed write leaves an existing hostOut
  // as it was.
  std::string tmp = hostOut + ".tmp~";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  if (fd < 0) return 5;
  auto put = [&](const std::vector<uint8_t>& v) {
    size_t done = 0;
    while (done < v.size()) {
      ssize_t w = ::write(fd, v.data() + done, v.size() - done);
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
    }
    return true;
  };
  bool ok = put(stub) && put(archive);
  // close runs even after a failed write, and its result counts because some write errors show up
  // only there.
  ok = (::close(fd) == 0) && ok;
  // The mode given to open is cut by the umask and ignored for an existing file, hence the chmod.
  if (ok) ok = ::chmod(tmp.c_str(), 0755) == 0 && ::rename(tmp.c_str(), hostOut.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return 29;
  }
  return 0;
}

std::string SelfExecutablePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("/proc/self/exe");
}

}  // namespace common
