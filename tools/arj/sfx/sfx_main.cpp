// The self-extracting program's stub: finds the archive appended to its own file and
// extracts every member, with its directories, into the current directory.
#include <cstdio>

#include "arj/arj_archive.h"
#include "common/extract_policy.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_area.h"
#include "common/sfx_stub.h"
#include "common/host_files.h"
#include "common/member_select.h"

DROVER_SFX_AREA();

int main() {
  std::vector<uint8_t> self;
  if (common::ReadWholeFile(common::SelfExecutablePath(), &self) != 0) {
    std::fprintf(stderr, "cannot read this program's file\n");
    return 2;
  }
  // StubEnd gives the offset where the stub stops; the bytes after it are copied, so parsing
  // starts at the archive itself.
  std::vector<uint8_t> bytes(self.begin() + common::StubEnd(self), self.end());
  arj::Archive a;
  std::string err = arj::ParseArchive(bytes, true, &a);
  if (!err.empty()) {
    std::fprintf(stderr, "damaged archive: %s\n", err.c_str());
    return 2;
  }
  int rc = 0;
  for (const arj::Member& m : a.members) {
    // Members of other types are passed over silently and leave the exit code alone.
    if (m.fileType != arj::kBinary && m.fileType != arj::kText) continue;
    common::SafeMemberPath safe = common::SanitizeMemberName(m.name);
    if (safe.fixes) std::fprintf(stderr, "warning: %s\n", common::SanitizeWarning(m.name, safe).c_str());
    const std::string& rel = safe.rel;
    // The stamp keeps the DOS date in its high 16 bits and the time in its low: 0x1A6B6000 splits
    // into 0x1A6B (11 March 1993) and 0x6000 (12:00).
    int64_t mtime = common::DosToUnixTime(static_cast<uint16_t>(m.stamp >> 16),
                                         static_cast<uint16_t>(m.stamp));
    // WriteMember hands ExtractMember the sink, so the member is decoded as it is written.
    err = common::WriteMember("./", rel, true, mtime, false, [&](const common::Sink& sink) {
      return arj::ExtractMember(bytes, m, sink);
    });
    if (!err.empty()) {
      std::fprintf(stderr, "%s: %s\n", common::PrintableName(m.name).c_str(), err.c_str());
      // One failed member makes the exit code 1, but the rest are still extracted.
      rc = 1;
      continue;
    }
    std::printf("Extracting %s\n", common::PrintableName(rel).c_str());
  }
  return rc;
}
