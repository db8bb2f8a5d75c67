// Copies a host file or folder into a host folder through the DOS layer's tree copy
// (what F8 in the directory list runs), for timing against cp -a.
// Usage: bench_file_copy SOURCE TARGET_FOLDER
#include <cstdio>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_tree.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_file_copy SOURCE TARGET_FOLDER\n");
    return 2;
  }
  dos::InitDrives();
  std::string from, to;
  if (!dos::FromHostPath(argv[1], &from) || !dos::FromHostPath(argv[2], &to)) {
    std::fprintf(stderr, "bench_file_copy: a path outside the drive map\n");
    return 2;
  }
  const dos::TreeResult r = dos::CopyEntries({from}, to, {});
  if (r.error != 0 || r.stopped || r.intoItself) {
    std::fprintf(stderr, "bench_file_copy: error %d at %s\n", r.error, r.name.c_str());
    return 1;
  }
  return 0;
}
