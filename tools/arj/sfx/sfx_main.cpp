// The self-extracting program's stub: finds the archive appended to its own file and
// extracts every member, with its directories, into the current directory.
#include <cstdio>

#include "arj/arj_archive.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_area.h"
#include "common/sfx_stub.h"
#include "lha/host_files.h"
#include "lha/member_select.h"

DROVER_SFX_AREA();

int main() {
  std::vector<uint8_t> self;
  if (archio::ReadWholeFile(tools::SelfExecutablePath(), &self) != 0) {
    std::fprintf(stderr, "cannot read this program's file\n");
    return 2;
  }
  std::vector<uint8_t> bytes(self.begin() + archio::StubEnd(self), self.end());
  arj::Archive a;
  std::string err = arj::ParseArchive(bytes, true, &a);
  if (!err.empty()) {
    std::fprintf(stderr, "damaged archive: %s\n", err.c_str());
    return 2;
  }
  int rc = 0;
  for (const arj::Member& m : a.members) {
    if (m.fileType != arj::kBinary && m.fileType != arj::kText) continue;
    std::string path;
    if (!tools::JoinUnderTarget("./", m.name, &path)) {
      std::fprintf(stderr, "refused member name: %s\n", archio::Printable(m.name).c_str());
      rc = 1;
      continue;
    }
    std::string rel = tools::NormalizeMemberName(m.name);
    size_t slash = rel.rfind('/');
    archio::MemberOutput out;
    if ((slash != std::string::npos && !archio::MakeDirsUnder("./", rel.substr(0, slash))) ||
        out.Open(path) != 0) {
      std::fprintf(stderr, "cannot create %s\n", archio::Printable(rel).c_str());
      rc = 1;
      continue;
    }
    err = arj::ExtractMember(bytes, m, [&](const uint8_t* p, size_t n) { return out.Write(p, n); });
    int64_t mtime = tools::DosToUnixTime(static_cast<uint16_t>(m.stamp >> 16),
                                         static_cast<uint16_t>(m.stamp));
    if (err.empty() && out.Commit(mtime) != 0) err = "write failed";
    if (!err.empty()) {
      std::fprintf(stderr, "%s: %s\n", archio::Printable(m.name).c_str(), err.c_str());
      rc = 1;
      continue;
    }
    std::printf("Extracting %s\n", archio::Printable(rel).c_str());
  }
  return rc;
}
