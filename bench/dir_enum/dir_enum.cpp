// Enumerates a host folder through the DOS layer the way the directory list reads it:
// find-first/find-next over "*.*" with mask 0x27 (files) and then 0x13 (folders),
// printing the number of entries seen. Usage: bench_dir_enum FOLDER [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [ROUNDS]\n", argv[0]);
    return 2;
  }
  int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  dos::SetDriveMap(std::string("C=") + argv[1], argv[1]);
  long files = 0, dirs = 0, aliases = 0;
  for (int r = 0; r < rounds; ++r) {
    files = dirs = aliases = 0;
    dos::FindData f;
    for (int e = dos::FindFirst("*.*", 0x27, &f); e == 0; e = dos::FindNext(&f)) {
      ++files;
      aliases += f.name.find('~') != std::string::npos;
    }
    for (int e = dos::FindFirst("*.*", 0x13, &f); e == 0; e = dos::FindNext(&f))
      if (f.attributes & dos::kAttrDirectory) ++dirs;
  }
  std::printf("%ld files, %ld folders, %ld aliases\n", files, dirs, aliases);
  return 0;
}
