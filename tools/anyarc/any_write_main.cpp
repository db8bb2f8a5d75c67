#include "any_write_main.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "any_archive.h"
#include "any_listing.h"
#include "any_writer.h"
#include "common/dos_args.h"
#include "common/member_names.h"
#include "common/response_file.h"

namespace anyarc {

namespace {

std::string Shown(const std::string& s) { return common::PrintableName(s); }

void WriteUsage() {
  std::fprintf(stderr,
               "usage: anyarc a [-l<0-9>] archive names | @list   add files (folders with their contents)\n"
               "       anyarc d archive names | @list             delete members\n"
               "A new archive's kind comes from its name: %s.\n"
               "An existing one keeps its kind; it is rewritten beside itself and replaced when whole.\n",
               KindExtensions());
}

std::string HostBaseName(const std::string& host) {
  std::string h = host;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  const size_t slash = h.rfind('/');
  return slash == std::string::npos ? h : h.substr(slash + 1);
}

// A folder's files (sorted, hidden ones too), stored below `stored`.
void AddTree(const std::string& host, const std::string& stored, std::vector<NewFile>* out) {
  DIR* d = ::opendir(host.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* de = ::readdir(d)) {
    const std::string n = de->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string h = host + "/" + n;
    struct stat st;
    if (::lstat(h.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) AddTree(h, stored + n + "/", out);
    else if (S_ISREG(st.st_mode)) out->push_back({h, stored + n});
  }
}

}  // namespace

int WriteMain(int argc, char** argv) {
  const char command = static_cast<char>(argv[1][0] | 0x20);
  int level = -1;
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.size() == 3 && a[0] == '-' && (a[1] == 'l' || a[1] == 'L') && a[2] >= '0' && a[2] <= '9') {
      level = a[2] - '0';
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "anyarc: unknown option %s\n", Shown(a).c_str());
      WriteUsage();
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2) {
    WriteUsage();
    return 2;
  }
  const std::string& archiveArg = args[0];
  std::string archiveHost;
  if (common::ArgToHostPath(archiveArg, &archiveHost) != 0) {
    std::fprintf(stderr, "anyarc: bad archive path %s\n", Shown(archiveArg).c_str());
    return 3;
  }
  // Names from the command line and list files.
  std::vector<std::string> names;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!common::IsResponseArg(args[i], '@')) {
      names.push_back(args[i]);
      continue;
    }
    std::string rh;
    common::ResponseFile rf;
    if (common::ArgToHostPath(args[i].substr(1), &rh) != 0 || common::ReadResponseFile(rh, &rf) != 0) {
      std::fprintf(stderr, "anyarc: cannot read list file %s\n", Shown(args[i].substr(1)).c_str());
      return 4;
    }
    for (const std::string& p : rf.problems) std::fprintf(stderr, "anyarc: %s: %s\n", Shown(args[i].substr(1)).c_str(), p.c_str());
    names.insert(names.end(), rf.names.begin(), rf.names.end());
  }

  struct stat ast;
  const bool exists = ::stat(archiveHost.c_str(), &ast) == 0;
  RewritePlan plan;
  plan.level = level;
  Contents contents;
  Names listing;
  if (exists) {
    if (!S_ISREG(ast.st_mode)) {
      std::fprintf(stderr, "anyarc: %s is not a file\n", Shown(archiveArg).c_str());
      return 3;
    }
    const std::string err = ReadContents(archiveHost, &contents);
    plan.kind = err.empty() ? KindOfArchive(archiveHost) : WriteKind::kNone;
    if (!err.empty() || plan.kind == WriteKind::kNone) {
      std::fprintf(stderr, "anyarc: %s: %s; left unchanged\n", Shown(archiveArg).c_str(),
                   err.empty() ? "an archive of a kind that is only read here" : Shown(err).c_str());
      return 3;
    }
    listing = ListingNames(contents);
  } else if (command == 'd') {
    std::fprintf(stderr, "anyarc: %s not found\n", Shown(archiveArg).c_str());
    return 3;
  } else {
    plan.kind = KindFromName(archiveHost);
    if (plan.kind == WriteKind::kNone) {
      std::fprintf(stderr, "anyarc: %s: a new archive's name ends in one of %s; not created\n",
                   Shown(archiveArg).c_str(), KindExtensions());
      return 3;
    }
  }
  plan.keep.assign(contents.members.size(), true);
  // The member a name stands for: a listing name (the browser's) or a full name.
  auto memberOf = [&](const std::string& n) -> int {
    const int k = common::FindMemberByListingName(listing.fullNames, listing.listingNames, n);
    if (k >= 0) return static_cast<int>(listing.files[static_cast<size_t>(k)]);
    for (size_t i = 0; i < contents.members.size(); ++i)
      if (contents.members[i].name == n || contents.members[i].name == n + "/") return static_cast<int>(i);
    return -1;
  };
  int missing = 0;
  if (command == 'd') {
    size_t gone = 0;
    for (const std::string& n : names) {
      const int i = memberOf(n);
      if (i < 0) {
        std::fprintf(stderr, "anyarc: no member %s\n", Shown(n).c_str());
        ++missing;
        continue;
      }
      if (plan.keep[static_cast<size_t>(i)]) ++gone;
      plan.keep[static_cast<size_t>(i)] = false;
      std::printf("  Deleting: %s\r\n", Shown(contents.members[static_cast<size_t>(i)].name).c_str());
    }
    if (gone == 0) {
      std::fprintf(stderr, "anyarc: nothing deleted; %s left unchanged\n", Shown(archiveArg).c_str());
      return 1;
    }
    bool fileLeft = false;
    for (size_t i = 0; i < contents.members.size(); ++i)
      if (plan.keep[i] && !contents.members[i].directory) fileLeft = true;
    if (!fileLeft) {  // the last file went: so does the archive, as with the ZIP archiver
      if (::unlink(archiveHost.c_str()) != 0) {
        std::fprintf(stderr, "anyarc: cannot remove %s\n", Shown(archiveArg).c_str());
        return 3;
      }
      std::printf("Archive %s removed: no members left\r\n", Shown(archiveArg).c_str());
      return missing ? 1 : 0;
    }
  } else {
    std::set<std::string> storedTaken;
    for (const std::string& n : names) {
      std::string host;
      struct stat st;
      if (common::ArgToHostPath(n, &host) != 0 || ::stat(host.c_str(), &st) != 0) {
        std::fprintf(stderr, "anyarc: no file %s\n", Shown(n).c_str());
        ++missing;
        continue;
      }
      if (exists && st.st_dev == ast.st_dev && st.st_ino == ast.st_ino) continue;  // never itself
      std::vector<NewFile> files;
      if (S_ISDIR(st.st_mode)) {
        AddTree(host, HostBaseName(host) + "/", &files);
      } else if (S_ISREG(st.st_mode)) {
        // A copy the main program retrieved comes back under the member's own name.
        std::string stored = HostBaseName(host);
        size_t cut = n.find_last_of("\\/:");
        const int replaced = exists ? memberOf(cut == std::string::npos ? n : n.substr(cut + 1)) : -1;
        if (replaced >= 0) stored = contents.members[static_cast<size_t>(replaced)].name;
        files.push_back({host, stored});
      } else {
        std::fprintf(stderr, "anyarc: %s is not a plain file, skipped\n", Shown(n).c_str());
        ++missing;
        continue;
      }
      for (NewFile& f : files) {
        if (!storedTaken.insert(f.stored).second) continue;
        for (size_t i = 0; i < contents.members.size(); ++i)
          if (contents.members[i].name == f.stored) plan.keep[i] = false;
        std::printf("  Adding: %s\r\n", Shown(f.stored).c_str());
        plan.add.push_back(std::move(f));
      }
    }
    if (plan.add.empty()) {
      std::fprintf(stderr, "anyarc: nothing to add; %s %s\n", Shown(archiveArg).c_str(),
                   exists ? "left unchanged" : "not created");
      return missing ? 1 : 3;
    }
  }
  const std::string err = Rewrite(archiveHost, plan);
  if (!err.empty()) {
    std::fprintf(stderr, "anyarc: %s; %s %s\n", Shown(err).c_str(), Shown(archiveArg).c_str(),
                 exists ? "left unchanged" : "not created");
    return 3;
  }
  std::fflush(stdout);
  return missing ? 1 : 0;
}

}  // namespace anyarc
