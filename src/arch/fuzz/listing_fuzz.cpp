// Any bytes as an archiver's listing, for every kind: the parser and the entries it
// builds never fail, and every entry is 13 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "arch/archive_listing.h"

// Feeds arbitrary bytes through the listing parser and the entry builder, for each archiver kind
// listed, with and without the self-extracting flag and in three sort modes, and aborts when a
// count or an entry length is wrong.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  // Each line-end character ends a line, so "a\r\nb" gives "a", an empty line and "b", and empty
  // input still gives one empty line.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (arch::ArchiverKind k : {arch::ArchiverKind::kArc, arch::ArchiverKind::kArce, arch::ArchiverKind::kArj,
                               arch::ArchiverKind::kLha, arch::ArchiverKind::kPak, arch::ArchiverKind::kPkzip,
                               arch::ArchiverKind::kAny}) {
    for (bool sfx : {false, true}) {
      arch::FullNames fullNames;
      const std::vector<std::string> names = arch::ParseListing(k, sfx, lines, &fullNames);
      for (int sort : {0, 1, 2}) {
        const std::vector<std::string> entries = arch::BuildEntries("zip", names, sort);
        // BuildEntries puts one entry of its own beside those made from the names.
        if (entries.size() != names.size() + 1) std::abort();
        for (const std::string& e : entries) {
          if (e.size() != 13) std::abort();
          arch::EntryMemberName(e);
          arch::EntryFullName(fullNames, e);
        }
      }
    }
  }
  return 0;
}
