// Enumerates a host folder through the DOS layer the way the directory list reads it:
// find-first/find-next over "*.*" with mask 0x27 (files) and then 0x13 (folders),
// printing the number of entries seen. With "lookup" it then finds every file again
// by its DOS name (as choosing a file does) and reports the time per lookup, which
// for aliases is the cost of resolving them back to their host entries.
// Usage: bench_dir_enum FOLDER [ROUNDS] [lookup]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [ROUNDS] [lookup]\n", argv[0]);
    return 2;
  }
  int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  bool lookup = argc > 3 && std::strcmp(argv[3], "lookup") == 0;
  dos::SetDriveMap(std::string("C=") + argv[1], argv[1]);
  long files = 0, dirs = 0, aliases = 0;
  std::vector<std::string> names;
  for (int r = 0; r < rounds; ++r) {
    files = dirs = aliases = 0;
    names.clear();
    dos::FindData f;
    for (int e = dos::FindFirst("*.*", 0x27, &f); e == 0; e = dos::FindNext(&f)) {
      ++files;
      aliases += f.name.find('~') != std::string::npos;
      names.push_back(f.name);
    }
    for (int e = dos::FindFirst("*.*", 0x13, &f); e == 0; e = dos::FindNext(&f))
      if (f.attributes & dos::kAttrDirectory) ++dirs;
  }
  std::printf("%ld files, %ld folders, %ld aliases\n", files, dirs, aliases);
  if (lookup) {
    auto start = std::chrono::steady_clock::now();
    long found = 0;
    for (const std::string& n : names) {
      dos::FindData f;
      uint8_t a;
      found += dos::FindFirst(n, 0x27, &f) == 0 && dos::GetAttributes(n, &a) == 0;
      dos::FindClose(&f);
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("lookups: %ld of %zu found, %.1f us each\n", found, names.size(), us / double(names.size()));
  }
  return 0;
}
