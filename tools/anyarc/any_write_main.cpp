/*
 * Carries out the add and delete commands as a chain of steps that share a Request and a Target.
 * The arguments and list files fill the Request, the archive as it stands fills the Target, and
 * PlanAdd or PlanDelete then marks old members as dropped and collects new files. A step returns
 * kGoOn to let the next one run, or an exit code that ends the command. The archive itself is
 * touched only at the end, by Rewrite, or by PlanDelete when no file would remain.
 */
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

// Trailing slashes go first, so that "/home/docs/" gives "docs" and not an empty name.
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
  // readdir gives no fixed order; sorting makes the same folder give the same member order each
  // time.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string h = host + "/" + n;
    struct stat st;
    // lstat does not follow symbolic links, so a link is neither a folder nor a regular file here
    // and is left out. That also keeps a link to a parent folder from making the recursion
    // endless.
    if (::lstat(h.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) AddTree(h, stored + n + "/", out);
    else if (S_ISREG(st.st_mode)) out->push_back({h, stored + n, static_cast<uint64_t>(st.st_size)});
  }
}


// What the command line asks for.
struct Request {
  char command = 'a';
  int level = -1;
  std::string archiveArg;
  std::string archiveHost;
  std::vector<std::string> names;  // from the command line and list files
};

// The archive as it is now (when it exists) and the plan for the new one.
struct Target {
  // When exists is false, st, contents and listing stay empty, and the steps below rely on that:
  // no old member is found and none is kept.
  bool exists = false;
  struct stat st {};
  Contents contents;
  Names listing;
  RewritePlan plan;
  int missing = 0;  // names that matched nothing
};

// These are the process exit codes, so their values are part of the command's interface. kGoOn is
// negative to stay apart from them and must not leave WriteMain.
constexpr int kDone = 0;
constexpr int kSomeMissing = 1;
constexpr int kBadUsage = 2;
constexpr int kUnchanged = 3;
constexpr int kBadList = 4;
constexpr int kGoOn = -1;  // the step passed: the next one follows

// Options and the archive name; the rest are names or list files. kGoOn or an exit code.
int ParseArguments(int argc, char** argv, Request* req, std::vector<std::string>* rest) {
  // Setting bit 0x20 lowers an ASCII letter: 'D' (0x44) becomes 'd' (0x64). argv[1] must exist and
  // not be null.
  req->command = static_cast<char>(argv[1][0] | 0x20);
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Exactly one digit is taken: "-l5" gives level 5, while "-l10" falls through to the unknown
    // options. A lone "-" is a name, as both tests need more characters.
    if (a.size() == 3 && a[0] == '-' && (a[1] == 'l' || a[1] == 'L') && a[2] >= '0' && a[2] <= '9') {
      req->level = a[2] - '0';
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "anyarc: unknown option %s\n", Shown(a).c_str());
      WriteUsage();
      return kBadUsage;
    } else {
      args.push_back(a);
    }
  }
  // The archive and at least one name or list file are required.
  if (args.size() < 2) {
    WriteUsage();
    return kBadUsage;
  }
  req->archiveArg = args[0];
  if (common::ArgToHostPath(req->archiveArg, &req->archiveHost) != 0) {
    std::fprintf(stderr, "anyarc: bad archive path %s\n", Shown(req->archiveArg).c_str());
    return kUnchanged;
  }
  rest->assign(args.begin() + 1, args.end());
  return kGoOn;
}

// The names given and those of the list files ("@list").
int GatherNames(const std::vector<std::string>& args, Request* req) {
  for (const std::string& a : args) {
    if (!common::IsResponseArg(a, '@')) {
      req->names.push_back(a);
      continue;
    }
    std::string rh;
    common::ResponseFile rf;
    if (common::ArgToHostPath(a.substr(1), &rh) != 0 || common::ReadResponseFile(rh, &rf) != 0) {
      std::fprintf(stderr, "anyarc: cannot read list file %s\n", Shown(a.substr(1)).c_str());
      return kBadList;
    }
    // Problems within a list are only reported; the names that could be read are still used.
    for (const std::string& p : rf.problems) std::fprintf(stderr, "anyarc: %s: %s\n", Shown(a.substr(1)).c_str(), p.c_str());
    req->names.insert(req->names.end(), rf.names.begin(), rf.names.end());
  }
  return kGoOn;
}

// Reads the existing archive (it keeps its kind) or takes a new one's kind from its name.
int OpenTarget(const Request& req, Target* t) {
  // The stat result is kept because FilesOf compares its device and inode with those of each file
  // to add.
  t->exists = ::stat(req.archiveHost.c_str(), &t->st) == 0;
  t->plan.level = req.level;
  if (t->exists) {
    if (!S_ISREG(t->st.st_mode)) {
      std::fprintf(stderr, "anyarc: %s is not a file\n", Shown(req.archiveArg).c_str());
      return kUnchanged;
    }
    const std::string err = ReadContents(req.archiveHost, &t->contents);
    // Being readable is not enough: KindOfArchive looks at the content and gives kNone for a
    // format or compression that cannot be written back, and the archive is then refused before
    // anything is planned.
    t->plan.kind = err.empty() ? KindOfArchive(req.archiveHost) : WriteKind::kNone;
    if (!err.empty() || t->plan.kind == WriteKind::kNone) {
      std::fprintf(stderr, "anyarc: %s: %s; left unchanged\n", Shown(req.archiveArg).c_str(),
                   err.empty() ? "an archive of a kind that is only read here" : Shown(err).c_str());
      return kUnchanged;
    }
    t->listing = ListingNames(t->contents);
  } else if (req.command == 'd') {
    std::fprintf(stderr, "anyarc: %s not found\n", Shown(req.archiveArg).c_str());
    return kUnchanged;
  } else {
    t->plan.kind = KindFromName(req.archiveHost);
    if (t->plan.kind == WriteKind::kNone) {
      std::fprintf(stderr, "anyarc: %s: a new archive's name ends in one of %s; not created\n",
                   Shown(req.archiveArg).c_str(), KindExtensions());
      return kUnchanged;
    }
  }
  // Everything is kept until a plan says otherwise. keep runs parallel to contents.members, so an
  // index into one is valid in the other; for a new archive both are empty.
  t->plan.keep.assign(t->contents.members.size(), true);
  return kGoOn;
}

// The member a name stands for: a listing name (the browser's) or a full name; -1 for none.
int MemberOf(const Target& t, const std::string& n) {
  // k counts only the members that are not directories, so files turns it into an index into
  // contents.members: with files {0, 2, 5}, k = 1 means member 2.
  const int k = common::FindMemberByListingName(t.listing.fullNames, t.listing.listingNames, n);
  if (k >= 0) return static_cast<int>(t.listing.files[static_cast<size_t>(k)]);
  // The full scan also reaches directories, which the listing leaves out; "docs" finds a member
  // stored as "docs/".
  for (size_t i = 0; i < t.contents.members.size(); ++i)
    if (t.contents.members[i].name == n || t.contents.members[i].name == n + "/") return static_cast<int>(i);
  return -1;
}

// Clears keep for each member named. A name that matches nothing is counted in missing and does
// not stop the others.
int PlanDelete(const Request& req, Target* t) {
  size_t gone = 0;
  for (const std::string& n : req.names) {
    const int i = MemberOf(*t, n);
    if (i < 0) {
      std::fprintf(stderr, "anyarc: no member %s\n", Shown(n).c_str());
      ++t->missing;
      continue;
    }
    // Counted only on the first hit, so two names for one member do not count twice.
    if (t->plan.keep[static_cast<size_t>(i)]) ++gone;
    t->plan.keep[static_cast<size_t>(i)] = false;
    std::printf("  Deleting: %s\r\n", Shown(t->contents.members[static_cast<size_t>(i)].name).c_str());
  }
  if (gone == 0) {
    std::fprintf(stderr, "anyarc: nothing deleted; %s left unchanged\n", Shown(req.archiveArg).c_str());
    return kSomeMissing;
  }
  // One remaining file is enough to go on to the rewrite. Directories do not count: if "a/" and
  // "a/x.txt" are the members, deleting "a/x.txt" leaves no file and the archive is removed.
  for (size_t i = 0; i < t->contents.members.size(); ++i)
    if (t->plan.keep[i] && !t->contents.members[i].directory) return kGoOn;
  // The last file went: so does the archive, as with the ZIP archiver.
  if (::unlink(req.archiveHost.c_str()) != 0) {
    std::fprintf(stderr, "anyarc: cannot remove %s\n", Shown(req.archiveArg).c_str());
    return kUnchanged;
  }
  std::printf("Archive %s removed: no members left\r\n", Shown(req.archiveArg).c_str());
  return t->missing ? kSomeMissing : kDone;
}

// The files one name adds (a folder's with their contents); false when it is skipped.
bool FilesOf(const std::string& n, Target* t, std::vector<NewFile>* files) {
  std::string host;
  struct stat st;
  // stat follows links, so a link named directly adds the file or folder it points to, unlike a
  // link met inside a folder.
  if (common::ArgToHostPath(n, &host) != 0 || ::stat(host.c_str(), &st) != 0) {
    std::fprintf(stderr, "anyarc: no file %s\n", Shown(n).c_str());
    ++t->missing;
    return false;
  }
  // Device and inode are compared rather than paths, so the archive is recognised under another
  // spelling or through a link.
  if (t->exists && st.st_dev == t->st.st_dev && st.st_ino == t->st.st_ino) return false;  // never itself
  if (S_ISDIR(st.st_mode)) {
    AddTree(host, HostBaseName(host) + "/", files);
  } else if (S_ISREG(st.st_mode)) {
    // A copy the main program retrieved comes back under the member's own name.
    std::string stored = HostBaseName(host);
    // Only the part after the last separator or drive colon is looked up: "C:\TMP\A.TXT" is
    // matched as "A.TXT". A match gives the file the old member's full stored name, so it replaces
    // that member in its folder.
    const size_t cut = n.find_last_of("\\/:");
    const int replaced = t->exists ? MemberOf(*t, cut == std::string::npos ? n : n.substr(cut + 1)) : -1;
    if (replaced >= 0) stored = t->contents.members[static_cast<size_t>(replaced)].name;
    files->push_back({host, stored, static_cast<uint64_t>(st.st_size)});
  } else {
    std::fprintf(stderr, "anyarc: %s is not a plain file, skipped\n", Shown(n).c_str());
    ++t->missing;
    return false;
  }
  return true;
}

// Collects the new files and clears keep for the old members they replace, so that a stored name
// is not written twice.
int PlanAdd(const Request& req, Target* t) {
  std::set<std::string> storedTaken;
  for (const std::string& n : req.names) {
    std::vector<NewFile> files;
    if (!FilesOf(n, t, &files)) continue;
    for (NewFile& f : files) {
      // The first file with a stored name wins: of "a/x.txt" and "b/x.txt", both stored as
      // "x.txt", only the first is added.
      if (!storedTaken.insert(f.stored).second) continue;
      // The loop goes on after a match because an archive may hold several members of the same
      // name; all of them give way.
      for (size_t i = 0; i < t->contents.members.size(); ++i)
        if (t->contents.members[i].name == f.stored) t->plan.keep[i] = false;
      std::printf("  Adding: %s\r\n", Shown(f.stored).c_str());
      t->plan.add.push_back(std::move(f));
    }
  }
  if (t->plan.add.empty()) {
    std::fprintf(stderr, "anyarc: nothing to add; %s %s\n", Shown(req.archiveArg).c_str(),
                 t->exists ? "left unchanged" : "not created");
    // Code 1 tells that a name was not found or not usable; code 3 that the names were found but
    // gave no files, as with an empty folder.
    return t->missing ? kSomeMissing : kUnchanged;
  }
  return kGoOn;
}

// About how many bytes the new archive holds (the 7z writer sizes its blocks by it).
uint64_t ExpectedBytes(const Target& t) {
  // Must run after planning, since it adds up the members still kept and the files to add. Kept
  // members of 100 and 50 bytes and a new file of 30 give 180.
  uint64_t n = 0;
  for (size_t i = 0; i < t.contents.members.size(); ++i)
    if (t.plan.keep[i]) n += t.contents.members[i].size;
  for (const NewFile& f : t.plan.add) n += f.size;
  return n;
}

}  // namespace

int WriteMain(int argc, char** argv) {
  Request req;
  std::vector<std::string> rest;
  int rc = ParseArguments(argc, argv, &req, &rest);
  if (rc == kGoOn) rc = GatherNames(rest, &req);
  if (rc != kGoOn) return rc;
  Target t;
  rc = OpenTarget(req, &t);
  // PlanDelete may finish the whole job itself by removing the archive; its code then ends the
  // command before Rewrite could create the file again.
  if (rc == kGoOn) rc = req.command == 'd' ? PlanDelete(req, &t) : PlanAdd(req, &t);
  if (rc != kGoOn) return rc;
  t.plan.expectedBytes = ExpectedBytes(t);
  const std::string err = Rewrite(req.archiveHost, t.plan);
  if (!err.empty()) {
    std::fprintf(stderr, "anyarc: %s; %s %s\n", Shown(err).c_str(), Shown(req.archiveArg).c_str(),
                 t.exists ? "left unchanged" : "not created");
    return kUnchanged;
  }
  std::fflush(stdout);
  return t.missing ? kSomeMissing : kDone;
}

}  // namespace anyarc
