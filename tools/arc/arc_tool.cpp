/*
 * Carries out whole archive commands for a command-line program and reports through stdout and
 * Fail. ExtractMembers and TestMembers work on an archive the caller has loaded, while AddMembers,
 * DeleteMembers and SetComment load it themselves, build a complete new member list and hand it to
 * WriteArchive in one call. Each of these three checks WritableMode first and passes its result on
 * as the file mode. Problems with arguments or input files are found before that write, so they
 * leave the archive as it was. Results are 0 for success and 1 for failure.
 */
#include "arc/arc_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <unordered_set>

#include "common/dos_args.h"
#include "common/extract_policy.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/name_codepage.h"
#include "common/response_file.h"
#include "platform/dos/dos_names.h"

namespace arc {

namespace {

class StdoutSink : public ByteSink {
 public:
  using ByteSink::ByteSink;

 protected:
  bool Consume(const uint8_t* data, size_t size) override {
    return std::fwrite(data, 1, size, stdout) == size;
  }
};

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir + (dir.back() == '/' ? "" : "/") + name;
}

// With the date in the upper half, plain comparison orders by date first and time second: any time
// on date 0x5D94 is below midnight on 0x5D95.
uint32_t DosStamp(uint16_t date, uint16_t time) { return (static_cast<uint32_t>(date) << 16) | time; }

// Device and inode identify the file itself, so other spellings of the path and links to it are
// recognised; if either path cannot be queried, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

void Fail(const ToolContext& ctx, const std::string& text) {
  // stdout is buffered apart from stderr; flushing it first keeps a message after the progress
  // lines it belongs to.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", ctx.program.c_str(), text.c_str());
}

// Entries read from a list file are appended as they are and not expanded again. On false, names
// may already hold earlier arguments.
bool ExpandArgs(const ToolContext& ctx, const std::vector<std::string>& args, char altSign,
                std::vector<std::string>* names) {
  for (const std::string& a : args) {
    if (common::IsResponseArg(a, '@') || (altSign && common::IsResponseArg(a, altSign))) {
      std::string host;
      common::ResponseFile rsp;
      if (common::ArgToHostPath(a.substr(1), &host) != 0 || common::ReadResponseFile(host, &rsp) != 0) {
        Fail(ctx, "cannot read list file " + a.substr(1));
        return false;
      }
      for (const std::string& p : rsp.problems) Fail(ctx, "list file " + a.substr(1) + ": " + p);
      if (!rsp.problems.empty()) return false;
      names->insert(names->end(), rsp.names.begin(), rsp.names.end());
    } else {
      names->push_back(a);
    }
  }
  return true;
}

bool ArchiveHostPath(const ToolContext& ctx, const std::string& arg, const char* defaultExt,
                     std::string* host) {
  size_t sep = arg.find_last_of("\\/:");
  std::string last = sep == std::string::npos ? arg : arg.substr(sep + 1);
  std::string name = arg;
  // The extension is added only if the last part has no dot and the name as typed does not exist:
  // with ".arc", "backup" means an existing file backup, otherwise backup.arc. A dot in a
  // directory name does not count.
  if (last.find('.') == std::string::npos) {
    std::string bare;
    struct stat st;
    if (common::ArgToHostPath(arg, &bare) != 0 || ::stat(bare.c_str(), &st) != 0) name += defaultExt;
  }
  int rc = common::ArgToHostPath(name, host);
  if (rc != 0) {
    Fail(ctx, "cannot reach archive " + arg + " (DOS error " + std::to_string(rc) + ")");
    return false;
  }
  return true;
}

bool LoadArchive(const ToolContext& ctx, const std::string& host, Archive* archive) {
  std::string why;
  if (ReadArchive(host, archive, &why) != ReadResult::kOk) {
    Fail(ctx, host + ": " + why);
    return false;
  }
  return true;
}

int WritableMode(const ToolContext& ctx, const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return 0644;
  if (!(st.st_mode & S_IWUSR)) {
    Fail(ctx, host + ": access denied (read-only archive)");
    return -1;
  }
  // The mask drops the file type bits, so 0100640 comes back as 0640; the result is never negative
  // and cannot be taken for the -1 above.
  return static_cast<int>(st.st_mode & 07777);
}

namespace {

// One member into `dir` (empty: the current one); 0, or 1 after a message.
int ExtractOne(const ToolContext& ctx, const Archive& archive, const Member& m, const std::string& listingName,
               const std::string& dir, bool overwrite, std::unordered_set<std::string>* taken) {
  // A plain 8.3 name whatever the stored one holds (the name the listings show, which
  // the caller looks for afterwards), but a name in a code page as its UTF-8 host name.
  const std::string own = common::StoredNameToUtf8(m.header.name);
  std::string renamedWhy;
  const std::string name = common::FlatExtractName(own, listingName, taken, &renamedWhy);
  const std::string shown = common::PrintableName(name);
  // The check is made on the name that would be created, after any renaming, and before the member
  // is written.
  if (dos::IsDeviceName(name)) {
    Fail(ctx, "refused member \"" + common::PrintableName(m.header.name) + "\": " + name + " is a DOS device name");
    return 1;
  }
  if (!renamedWhy.empty()) Fail(ctx, common::PrintableName(own) + " extracted as " + shown + " (" + renamedWhy + ")");
  struct stat st;
  // lstat also counts a symbolic link with a missing target as existing. Leaving the file alone is
  // not a failure, so the result is 0.
  if (!overwrite && ::lstat(JoinHost(dir, name).c_str(), &st) == 0) {
    if (!ctx.quiet) std::printf("%s exists, not replaced\r\n", shown.c_str());
    return 0;
  }
  if (!ctx.quiet) std::printf("Extracting file: %s\r\n", shown.c_str());
  std::string why = ExtractToFile(archive, m, dir.empty() ? "." : dir, name);
  if (why.empty()) return 0;
  Fail(ctx, shown + ": " + why);
  return 1;
}

// The stored name a file added as `memberName` (8.3, upper case) takes: its own, or
// that of the member whose listing name it carries (a retrieved copy put back, whose
// stored name no 8.3 name could carry).
std::string StoredNameFor(const Archive& old, const std::vector<std::string>& listing, const std::string& memberName) {
  // This pass must finish before listing names are tried: a member really stored under the name
  // has priority over one that only shows it in the listing.
  for (const Member& m : old.members)
    if (dos::UpperAscii(m.header.name) == memberName) return memberName;
  for (size_t i = 0; i < old.members.size() && i < listing.size(); ++i)
    if (dos::UpperAscii(listing[i]) == memberName) return old.members[i].header.name;
  return memberName;
}

}  // namespace

int ExtractMembers(const ToolContext& ctx, const Archive& archive, const std::vector<std::string>& names,
                   const std::string& defaultDir, bool overwrite, bool toStdout) {
  int rc = 0;
  std::vector<NameArg> args;
  for (const std::string& n : names) {
    NameArg a;
    if (SplitNameArg(n, &a) != 0) {
      Fail(ctx, "path not found: " + n);
      rc = 1;
      continue;
    }
    args.push_back(a);
  }
  // If no argument resolved, SelectMembers would see an empty list and select everything, so a
  // mistyped directory would extract the whole archive.
  if (!names.empty() && args.empty()) return 1;
  std::vector<int> chosen = SelectMembers(archive, &args, ctx.dashFreeNames);
  std::vector<std::string> listing = ListingNames(archive, ctx.dashFreeNames);
  if (!toStdout) common::RemoveStaleTemporariesOf(defaultDir.empty() ? "." : defaultDir, "arcout");
  std::map<std::string, std::unordered_set<std::string>> taken;  // the names this run gave, per directory
  for (size_t i = 0; i < archive.members.size(); ++i) {
    if (chosen[i] < 0) continue;
    const Member& m = archive.members[i];
    if (toStdout) {
      StdoutSink sink(m.header.length);
      std::string why = DecodeChecked(archive, m, &sink);
      std::fflush(stdout);
      if (!why.empty()) {
        Fail(ctx, listing[i] + ": " + why);
        rc = 1;
      }
      continue;
    }
    // The test for empty args comes first because chosen[i] is 0 then too and would index past the
    // end.
    const std::string& dir = args.empty() || args[chosen[i]].hostDir.empty() ? defaultDir : args[chosen[i]].hostDir;
    // The set is created on a directory's first use; each directory has its own, so a name given
    // in one does not count as taken in another.
    rc |= ExtractOne(ctx, archive, m, listing[i], dir, overwrite, &taken[dir]);
  }
  for (size_t a = 0; a < args.size(); ++a)
    if (!args[a].used) {
      Fail(ctx, "no member matches " + args[a].mask);
      rc = 1;
    }
  return rc;
}

int TestMembers(const ToolContext& ctx, const Archive& archive, const std::vector<std::string>& names,
                TestLine line) {
  std::vector<NameArg> args;
  for (const std::string& n : names) {
    NameArg a;
    // The whole argument serves as the mask; unlike extraction, testing has no target directory to
    // split off.
    a.mask = n;
    args.push_back(a);
  }
  std::vector<int> chosen = SelectMembers(archive, &args, ctx.dashFreeNames);
  std::vector<std::string> listing = ListingNames(archive, ctx.dashFreeNames);
  int rc = 0;
  for (size_t i = 0; i < archive.members.size(); ++i) {
    if (chosen[i] < 0) continue;
    DiscardSink sink(archive.members[i].header.length);
    std::string why = DecodeChecked(archive, archive.members[i], &sink);
    line(listing[i], why);
    if (!why.empty()) rc = 1;
  }
  for (const NameArg& a : args)
    if (!a.used) {
      Fail(ctx, "no member matches " + a.mask);
      rc = 1;
    }
  return rc;
}

int AddMembers(const ToolContext& ctx, const std::string& hostArchive, const std::vector<std::string>& files,
               AddMode mode, EncodeChoice choice) {
  int fileMode = WritableMode(ctx, hostArchive);
  if (fileMode < 0) return 1;
  Archive old;
  struct stat st;
  bool exists = ::stat(hostArchive.c_str(), &st) == 0;
  if (exists && !LoadArchive(ctx, hostArchive, &old)) return 1;
  if (!exists && mode == AddMode::kFreshen) {
    Fail(ctx, hostArchive + ": archive not found");
    return 1;
  }
  if (files.empty()) {
    Fail(ctx, "no files named");
    return 1;
  }
  std::vector<FileArg> all;
  for (const std::string& f : files) {
    std::vector<FileArg> found;
    int rc = ExpandFileArg(f, &found);
    if (rc != 0 || found.empty()) {
      Fail(ctx, std::string(rc == 5 ? "not a file: " : "file not found: ") + f + "; archive not changed");
      return 1;
    }
    // A mask such as *.* can match the archive being changed, which must not be added to itself,
    // nor removed afterwards by a move.
    for (FileArg& fa : found)
      if (!SameFile(fa.host, hostArchive)) all.push_back(fa);
  }
  std::vector<NewMember> members;
  for (const Member& m : old.members) members.push_back(CopyMember(old, m));
  SpillFile spill(hostArchive);
  std::vector<std::string> added;
  const std::vector<std::string> oldListing = ListingNames(old);
  for (const FileArg& fa : all) {
    const std::string stored = StoredNameFor(old, oldListing, fa.memberName);
    // present points into members, so it is valid only until PutMember, which can move the
    // elements; it is looked up again for each file.
    const NewMember* present = nullptr;
    for (const NewMember& m : members)
      if (dos::UpperAscii(m.header.name) == dos::UpperAscii(stored)) present = &m;
    if (mode == AddMode::kFreshen && !present) continue;
    NewMember m;
    // The file is encoded before the date test below because MakeMember is what fills in its DOS
    // date and time.
    std::string why = MakeMember(fa.host, stored, choice, &m, &spill);
    if (!why.empty()) {
      Fail(ctx, fa.memberName + ": " + why);
      return 1;
    }
    // Equal stamps count as up to date. DOS times step by two seconds, so a file changed within
    // the same step is skipped.
    if ((mode == AddMode::kUpdate || mode == AddMode::kFreshen) && present &&
        DosStamp(present->header.date, present->header.time) >= DosStamp(m.header.date, m.header.time))
      continue;
    if (!ctx.quiet)
      std::printf("Adding file:   %-12s  %s (%s)\r\n", dos::LowerAscii(fa.memberName).c_str(),
                  MethodName(m.header.method), common::RatioText(m.header.length, m.header.packedSize).c_str());
    spill.Take(&m);
    PutMember(&members, std::move(m));
    added.push_back(fa.host);
  }
  int rc = WriteArchive(hostArchive, old.bytes.data(), old.start, members, old.comment, fileMode);
  if (rc != 0) {
    Fail(ctx, hostArchive + ": cannot write the archive (DOS error " + std::to_string(rc) + ")");
    return 1;
  }
  // Sources are removed only now that the archive is written; the other order would lose them if
  // the write failed. A file that cannot be removed makes the result 1, though the archive keeps
  // its copy.
  int kept = 0;
  if (mode == AddMode::kMove)
    for (const std::string& h : added) {
      std::string why = common::RemoveMovedFile(h);
      if (!why.empty()) Fail(ctx, h + ": not removed: " + why), ++kept;
    }
  return kept ? 1 : 0;
}

int DeleteMembers(const ToolContext& ctx, const std::string& hostArchive, const std::vector<std::string>& names) {
  int fileMode = WritableMode(ctx, hostArchive);
  if (fileMode < 0) return 1;
  Archive old;
  if (!LoadArchive(ctx, hostArchive, &old)) return 1;
  // An empty list would make SelectMembers choose every member, and the command would delete them
  // all.
  if (names.empty()) {
    Fail(ctx, "no members named");
    return 1;
  }
  std::vector<NameArg> args;
  for (const std::string& n : names) {
    NameArg a;
    a.mask = n;
    args.push_back(a);
  }
  std::vector<int> chosen = SelectMembers(old, &args);
  // All arguments are checked before any change, so one misspelt name leaves the archive whole.
  for (const NameArg& a : args)
    if (!a.used) {
      Fail(ctx, "no member matches " + a.mask + "; archive not changed");
      return 1;
    }
  std::vector<NewMember> keep;
  std::vector<std::string> listing = ListingNames(old);
  for (size_t i = 0; i < old.members.size(); ++i) {
    if (chosen[i] >= 0) {
      if (!ctx.quiet) std::printf("Deleting file: %s\r\n", listing[i].c_str());
      continue;
    }
    keep.push_back(CopyMember(old, old.members[i]));
  }
  if (keep.empty()) {
    if (::unlink(hostArchive.c_str()) != 0) {
      Fail(ctx, hostArchive + ": cannot remove the empty archive");
      return 1;
    }
    if (!ctx.quiet) std::printf("No members left: archive removed\r\n");
    return 0;
  }
  int rc = WriteArchive(hostArchive, old.bytes.data(), old.start, keep, old.comment, fileMode);
  if (rc != 0) {
    Fail(ctx, hostArchive + ": cannot write the archive (DOS error " + std::to_string(rc) + ")");
    return 1;
  }
  return 0;
}

int SetComment(const ToolContext& ctx, const std::string& hostArchive, const std::string& comment) {
  int fileMode = WritableMode(ctx, hostArchive);
  if (fileMode < 0) return 1;
  Archive old;
  if (!LoadArchive(ctx, hostArchive, &old)) return 1;
  // Members are carried over from old and only the comment differs. old must stay alive until
  // WriteArchive returns, as its leading bytes are passed by pointer.
  std::vector<NewMember> members;
  for (const Member& m : old.members) members.push_back(CopyMember(old, m));
  int rc = WriteArchive(hostArchive, old.bytes.data(), old.start, members, comment, fileMode);
  if (rc != 0) {
    Fail(ctx, hostArchive + ": cannot write the archive (DOS error " + std::to_string(rc) + ")");
    return 1;
  }
  return 0;
}

}  // namespace arc
