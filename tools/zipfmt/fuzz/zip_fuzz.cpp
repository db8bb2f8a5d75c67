// Bytes as an archive (whole structure, every member decoded) or as the compressed data
// of one of the own decoders, chosen by the first byte: never a crash, never a hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zip_archive.h"
#include "zip_extract.h"
#include "zip_inflate64.h"
#include "zip_legacy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int mode = data[0] % 8;
  std::string error;
  if (mode < 4) {  // a whole archive, through a file as the programs read it
    int fd = memfd_create("zipfuzz", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) { close(fd); return 0; }
    zipfmt::Archive a;
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (zipfmt::ReadArchive(path, &a, &error) == 0) {
      for (const zipfmt::Entry& e : a.entries)
        if (e.size <= (16u << 20))  // bombs are stopped by the claim; keep runs short
          zipfmt::DecodeMember(fd, e, [](const uint8_t*, size_t) { return true; }, &error);
    }
    std::vector<zipfmt::Lookup> found;
    zipfmt::ReadArchiveFor(path, {"a.txt", "hello~1f.txt", "dd/a.txt"}, &a, &found, &error);
    close(fd);
    return 0;
  }
  size_t pos = 1;
  zipfmt::ByteSource in = [&](uint8_t* b, size_t max) {
    size_t k = size - pos < max ? size - pos : max;
    std::memcpy(b, data + pos, k);
    pos += k;
    return k;
  };
  uint64_t produced = 0;
  zipfmt::ByteSink out = [&](const uint8_t*, size_t n) {
    produced += n;
    return produced <= (4u << 20);
  };
  switch (mode) {
    case 4: zipfmt::Inflate64(in, out, &error); break;
    case 5: zipfmt::Unshrink(in, 1 << 20, out, &error); break;
    case 6: zipfmt::Unreduce(in, 1 + (size % 4), 1 << 20, out, &error); break;
    default: zipfmt::Explode(in, static_cast<uint16_t>(size & 6), 1 << 20, out, &error); break;
  }
  return 0;
}
