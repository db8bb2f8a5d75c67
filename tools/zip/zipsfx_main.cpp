// The self-extracting program: extracts the archive appended to its own file into the
// current directory. "-l" lists, "-o" overwrites existing files; nothing is asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_area.h"
#include "common/sfx_stub.h"
#include "zip_archive.h"
#include "zip_extract.h"
#include "zip_members.h"

// Reads the running executable itself as a ZIP archive, then either prints a listing or writes the
// members below the current directory. The member view is built once and serves both the listing
// and the extraction. A failed member is reported and counted, and the loop goes on to the next
// one.
DROVER_SFX_AREA();

namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the directory before each slash, outermost first, and leaves the part after the last
// slash alone: "a/b/c.txt" gives "a", then "a/b". The scan starts at 1 so that a leading slash
// never yields an empty name.
bool MakeParents(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string d = path.substr(0, i);
    // mkdir also fails when the directory is already there, so only a failure that leaves no
    // directory counts.
    if (::mkdir(d.c_str(), 0755) != 0 && !IsDir(d)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false, overwrite = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-l")) list = true;
    else if (!std::strcmp(argv[i], "-o")) overwrite = true;
    else { std::fprintf(stderr, "usage: %s [-l] [-o]\n", argv[0]); return 2; }
  }
  std::string self = tools::SelfExecutablePath(), error;
  std::vector<uint8_t> head;
  bool flat = false;
  if (tools::LoadStub(self, &head) == 0) {
    size_t b, e;
    if (tools::FindSfxArea(head, &b, &e) && std::memcmp(head.data() + b + 64, "FLAT", 4) == 0) flat = true;
  }
  zipfmt::Archive a;
  if (zipfmt::ReadArchive(self, &a, &error) != 0) {
    std::fprintf(stderr, "%s: no archive inside: %s\n", argv[0], tools::ShownName(error).c_str());
    return 3;
  }
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  // Listing wins over -o and returns before anything is written.
  if (list) {
    std::string t = zipfmt::FormatListing(a, view, self);
    std::fwrite(t.data(), 1, t.size(), stdout);
    return 0;
  }
  int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 3;
  int problems = 0;
  if (!flat)
    for (const auto& en : a.entries) {
      // The added slash makes MakeParents create the last component too, so empty directories are
      // kept.
      std::string out;
      if (en.IsDirectory() && tools::JoinUnderTarget(".", en.name, &out)) MakeParents(out + "/");
    }
  for (size_t k = 0; k < view.files.size(); ++k) {
    // view.files holds indexes into a.entries, while the two name lists are indexed by k itself.
    const zipfmt::Entry& e = a.entries[view.files[k]];
    std::string rel(flat ? view.listingNames[k] : view.fullNames[k]), out;
    if (!tools::JoinUnderTarget(".", rel, &out)) {
      std::fprintf(stderr, "%s: name leaves this directory, refused\n", tools::ShownName(e.name).c_str());
      ++problems;
      continue;
    }
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as existing.
    if (::lstat(out.c_str(), &st) == 0 && !overwrite) {
      std::fprintf(stderr, "%s exists, not overwritten (-o overwrites)\n", tools::ShownName(rel).c_str());
      ++problems;
      continue;
    }
    if (!MakeParents(out) || zipfmt::ExtractToFile(fd, e, out, false, &error) != 0) {
      std::fprintf(stderr, "%s\n", tools::ShownName(error.empty() ? "cannot write " + rel : error).c_str());
      ++problems;
      continue;
    }
    // Unix permissions kept by the archive (execute bits), without set-id bits.
    if ((e.versionMadeBy >> 8) == 3 && (e.externalAttr >> 16) != 0)
      ::chmod(out.c_str(), (e.externalAttr >> 16) & 0777);
    std::printf("  Extracting: %s\n", tools::ShownName(rel).c_str());
  }
  ::close(fd);
  // 1 means at least one member was refused, kept back or failed; 2 and 3 are returned before any
  // extraction.
  return problems ? 1 : 0;
}
