// The self-extracting program: extracts the archive appended to its own file into the
// current directory. "-l" lists, "-o" overwrites existing files; nothing is asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/extract_policy.h"
#include "common/member_names.h"
#include "common/sfx_area.h"
#include "common/sfx_stub.h"
#include "zip_archive.h"
#include "zip_extract.h"
#include "zip_members.h"

DROVER_SFX_AREA();

int main(int argc, char** argv) {
  bool list = false, overwrite = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-l")) list = true;
    else if (!std::strcmp(argv[i], "-o")) overwrite = true;
    else { std::fprintf(stderr, "usage: %s [-l] [-o]\n", argv[0]); return 2; }
  }
  std::string self = common::SelfExecutablePath(), error;
  std::vector<uint8_t> head;
  bool flat = false;
  if (common::LoadStub(self, &head) == 0) {
    size_t b, e;
    if (common::FindSfxArea(head, &b, &e) && std::memcmp(head.data() + b + 64, "FLAT", 4) == 0) flat = true;
  }
  zipfmt::Archive a;
  if (zipfmt::ReadArchive(self, &a, &error) != 0) {
    std::fprintf(stderr, "%s: no archive inside: %s\n", argv[0], common::PrintableName(error).c_str());
    return 3;
  }
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  if (list) {
    std::string t = zipfmt::FormatListing(a, view, self);
    std::fwrite(t.data(), 1, t.size(), stdout);
    return 0;
  }
  int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 3;
  int problems = 0;
  if (!flat)
    for (const auto& en : a.entries)
      if (en.IsDirectory()) {
        common::SafeMemberPath dir = common::SanitizeMemberName(en.name, true);
        if (!dir.rel.empty()) common::MakeDirsUnder(".", dir.rel);
      }
  for (size_t k = 0; k < view.files.size(); ++k) {
    const zipfmt::Entry& e = a.entries[view.files[k]];
    std::string rel = view.listingNames[k];
    if (!flat) {
      common::SafeMemberPath safe = common::SanitizeMemberName(view.fullNames[k]);
      if (safe.fixes) std::fprintf(stderr, "warning: %s\n", common::SanitizeWarning(view.fullNames[k], safe).c_str());
      rel = safe.rel;
    }
    common::Refusal refusal = common::Refusal::kNone;
    if (zipfmt::ExtractToFile(fd, e, ".", rel, overwrite, false, &error, &refusal) != 0) {
      if (refusal == common::Refusal::kExists)
        std::fprintf(stderr, "%s exists, not overwritten (-o overwrites)\n", common::PrintableName(rel).c_str());
      else
        std::fprintf(stderr, "%s\n", common::PrintableName(error).c_str());
      ++problems;
      continue;
    }
    std::string out = "./" + rel;
    // Unix permissions kept by the archive (execute bits), without set-id bits.
    if ((e.versionMadeBy >> 8) == 3 && (e.externalAttr >> 16) != 0)
      ::chmod(out.c_str(), (e.externalAttr >> 16) & 0777);
    std::printf("  Extracting: %s\n", common::PrintableName(rel).c_str());
  }
  ::close(fd);
  return problems ? 1 : 0;
}
