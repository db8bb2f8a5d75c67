/*
 * Serves the listing, testing, extracting, deleting, adding and commenting commands on a ZIP
 * archive, and hands the format work itself to zipfmt. Each command reads the archive's directory
 * into an Archive first, and those that take member names turn them into jobs through a
 * MemberView, whose positions must be mapped back to archive entries. Commands that change the
 * archive do not edit it in place: they decide which entries to keep and which files to add, then
 * have one shared routine write the result. Kept entries are passed as pointers into the loaded
 * Archive, which must therefore stay alive and unchanged until that routine returns. Return values
 * are exit statuses, 0 for success and 1 for trouble.
 */
#include "pak/pak_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/extract_policy.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "pak/pak_listing.h"
#include "platform/dos/dos_names.h"
#include "zip_archive.h"
#include "zip_extract.h"
#include "zip_members.h"
#include "zip_write.h"

namespace pak {

namespace {

// Reads the archive into *a and reports a failure itself, so callers only return 1 without a
// second message.
bool Load(const arc::ToolContext& ctx, const std::string& host, zipfmt::Archive* a) {
  std::string error;
  if (zipfmt::ReadArchive(host, a, &error) != 0) {
    arc::Fail(ctx, host + ": " + error);
    return false;
  }
  return true;
}

// Members chosen by name arguments (listing name, full name or DOS mask), each with
// the argument's directory. Unmatched arguments are reported; *missing counts them.
struct Job {
  // Position in the parallel vectors of MemberView, not in Archive::entries. With entries "docs/"
  // and "a.txt", view.files is {1}, so viewIndex 0 means entry 1.
  size_t viewIndex;
  // Empty when no directory applies; ZipExtract then uses the current one. Testing and deleting
  // ignore it.
  std::string hostDir;
};
// No names at all selects every file member. *missing is only added to, never reset, so the caller
// must set it first.
std::vector<Job> Choose(const arc::ToolContext& ctx, const zipfmt::MemberView& view,
                        const std::vector<std::string>& names, int* missing) {
  std::vector<Job> jobs;
  // A member matched by several arguments becomes one job, with the directory of the first:
  // "*.txt" followed by "a.txt" gives a.txt once.
  std::set<size_t> seen;
  if (names.empty()) {
    for (size_t k = 0; k < view.files.size(); ++k) jobs.push_back({k, ""});
    return jobs;
  }
  for (const std::string& n : names) {
    arc::NameArg a;
    if (arc::SplitNameArg(n, &a) != 0) {
      arc::Fail(ctx, "path not found: " + n);
      ++*missing;
      continue;
    }
    bool hit = false;
    for (size_t k = 0; k < view.files.size(); ++k) {
      if (dos::MatchMask(view.listingNames[k], a.mask) || view.fullNames[k] == a.mask) {
        // Set before the duplicate check, so an argument whose members were all taken by earlier
        // ones is not reported as unmatched.
        hit = true;
        if (seen.insert(k).second) jobs.push_back({k, a.hostDir});
      }
    }
    if (!hit) {
      arc::Fail(ctx, "no member matches " + n);
      ++*missing;
    }
  }
  return jobs;
}

// Writes the archive anew: the bytes before the first member, the kept members, the added files,
// then the comment. `ok` stops the chain at the first failure, so `error` still holds that step's
// text when it is reported.
bool CopyOver(const arc::ToolContext& ctx, const std::string& host, const zipfmt::Archive& old,
              const std::vector<const zipfmt::Entry*>& keep, const std::string& comment,
              const std::vector<std::pair<std::string, std::string>>& add, bool storeOnly) {
  std::string error;
  // The kept bytes are read through this descriptor, so it is opened before the writer and closed
  // only after Finish.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  bool exists = fd >= 0;
  zipfmt::ZipWriter w;
  bool ok = w.Open(host, &error) == 0;
  if (ok && exists) ok = w.CopyPrefix(fd, old.prefixSize, &error) == 0 && w.CopyMembers(fd, keep, &error) == 0;
  for (size_t i = 0; ok && i < add.size(); ++i) {
    zipfmt::AddResult r;
    ok = w.AddFile(add[i].first, add[i].second, storeOnly ? 0 : -1, &r, &error) == 0;
    if (ok && !ctx.quiet)
      std::printf("Adding file:   %-12s  (%s)\r\n", add[i].second.c_str(), common::RatioText(r.size, r.compressedSize).c_str());
  }
  if (ok) ok = w.Finish(comment, &error) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    w.Abort();
    arc::Fail(ctx, error + "; archive not changed");
  }
  return ok;
}

}  // namespace

// Any failure to read the archive counts as "not a ZIP", and the reason is dropped. Nothing is
// printed, so this can be used to probe a file.
bool IsZipArchive(const std::string& host) {
  zipfmt::Archive a;
  std::string error;
  return zipfmt::ReadArchive(host, &a, &error) == 0;
}

int ZipList(const arc::ToolContext& ctx, const std::string& host, const std::string& title) {
  zipfmt::Archive a;
  if (!Load(ctx, host, &a)) return 1;
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  std::vector<ListLine> lines;
  for (size_t k = 0; k < view.files.size(); ++k) {
    const zipfmt::Entry& e = a.entries[view.files[k]];
    ListLine l;
    l.name = view.listingNames[k];
    l.length = e.size;
    l.packed = e.compressedSize;
    l.method = zipfmt::MethodName(e);
    l.date = e.dosDate;
    l.time = e.dosTime;
    l.crc = e.crc;
    // A CRC-32 has 32 bits, which take eight hexadecimal digits.
    l.crcDigits = 8;
    lines.push_back(l);
  }
  std::string text = FormatListing(title, a.comment, lines);
  // Written by length, not as a printf format, since names and the archive comment may contain
  // percent signs.
  std::fwrite(text.data(), 1, text.size(), stdout);
  // After the listing, members whose listing name differs from the stored one are shown with both.
  for (size_t k = 0; k < view.files.size(); ++k)
    if (view.fullNames[k] != view.listingNames[k])
      std::printf("%s is %s\r\n", view.listingNames[k].c_str(), common::PrintableName(view.fullNames[k]).c_str());
  return 0;
}

int ZipTest(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names) {
  zipfmt::Archive a;
  if (!Load(ctx, host, &a)) return 1;
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  int problems = 0;
  // Unmatched names go into the same counter as bad members, so the result is 1 even when every
  // member found is okay.
  std::vector<Job> jobs = Choose(ctx, view, names, &problems);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  for (const Job& j : jobs) {
    std::string error;
    // The sink accepts and discards the bytes; decoding to the end is what checks size and CRC.
    bool ok = zipfmt::DecodeMember(fd, a.entries[view.files[j.viewIndex]], [](const uint8_t*, size_t) { return true; },
                                   &error) == 0;
    std::printf("Testing file: %-12s  %s\r\n", view.listingNames[j.viewIndex].c_str(), ok ? "okay" : error.c_str());
    if (!ok) ++problems;
  }
  ::close(fd);
  return problems ? 1 : 0;
}

int ZipExtract(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names,
               bool overwrite) {
  zipfmt::Archive a;
  if (!Load(ctx, host, &a)) return 1;
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  int problems = 0;
  std::vector<Job> jobs = Choose(ctx, view, names, &problems);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  for (const Job& j : jobs) {
    const zipfmt::Entry& e = a.entries[view.files[j.viewIndex]];
    const std::string& name = view.listingNames[j.viewIndex];
    const std::string dir = j.hostDir.empty() ? "." : j.hostDir;
    struct stat st;
    // lstat also sees a symlink whose target is gone, so such a name counts as taken. A skipped
    // member is not a problem and leaves the exit status alone.
    if (!overwrite && ::lstat((dir + "/" + name).c_str(), &st) == 0) {
      if (!ctx.quiet) std::printf("%s exists, not replaced\r\n", name.c_str());
      continue;
    }
    std::string error;
    if (!ctx.quiet) std::printf("Extracting file: %s\r\n", name.c_str());
    // The listing name: what the caller saw and looks for, and always safe.
    if (zipfmt::ExtractToFile(fd, e, dir, name, overwrite, false, &error) != 0) {
      arc::Fail(ctx, name + ": " + common::PrintableName(error));
      ++problems;
    }
  }
  ::close(fd);
  return problems ? 1 : 0;
}

int ZipDelete(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names) {
  if (arc::WritableMode(ctx, host) < 0) return 1;
  zipfmt::Archive a;
  if (!Load(ctx, host, &a)) return 1;
  // Must come before Choose, which takes an empty list as every member and would delete them all.
  if (names.empty()) {
    arc::Fail(ctx, "no members named");
    return 1;
  }
  zipfmt::MemberView view = zipfmt::ViewMembers(a);
  int missing = 0;
  std::vector<Job> jobs = Choose(ctx, view, names, &missing);
  // All or nothing: one unmatched name stops the deletion of the others too.
  if (missing) {
    arc::Fail(ctx, "archive not changed");
    return 1;
  }
  std::set<size_t> gone;
  // Converted to entry indices here, because the loop below walks all entries, directories
  // included.
  for (const Job& j : jobs) gone.insert(view.files[j.viewIndex]);
  std::vector<const zipfmt::Entry*> keep;
  bool fileLeft = false;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    if (gone.count(i)) continue;
    keep.push_back(&a.entries[i]);
    if (!a.entries[i].IsDirectory()) fileLeft = true;
  }
  // Directory entries alone do not keep an archive alive. Deleting "docs/a.txt" from one that
  // otherwise holds only "docs/" removes the file.
  if (!fileLeft) {
    if (::unlink(host.c_str()) != 0) return 1;
    if (!ctx.quiet) std::printf("No members left: archive removed\r\n");
    return 0;
  }
  return CopyOver(ctx, host, a, keep, a.comment, {}, false) ? 0 : 1;
}

// Settles the whole plan (what to replace, what to add) before anything is written, so a bad
// argument leaves the archive as it was.
int ZipAdd(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& files,
           arc::AddMode mode, bool storeOnly) {
  if (arc::WritableMode(ctx, host) < 0) return 1;
  struct stat ast;
  bool exists = ::stat(host.c_str(), &ast) == 0;
  zipfmt::Archive a;
  // An existing file that cannot be read as a ZIP ends the command here instead of being replaced.
  if (exists && !Load(ctx, host, &a)) return 1;
  if (!exists && mode == arc::AddMode::kFreshen) {
    arc::Fail(ctx, host + ": archive not found");
    return 1;
  }
  if (files.empty()) {
    arc::Fail(ctx, "no files named");
    return 1;
  }
  zipfmt::MemberView view = exists ? zipfmt::ViewMembers(a) : zipfmt::MemberView();
  std::set<size_t> replaced;
  std::vector<std::pair<std::string, std::string>> add;
  std::vector<std::string> moved;
  std::set<std::string> names;
  for (const std::string& f : files) {
    std::vector<arc::FileArg> found;
    int rc = arc::ExpandFileArg(f, &found);
    if (rc != 0 || found.empty()) {
      arc::Fail(ctx, std::string(rc == 5 ? "not a file: " : "file not found: ") + f + "; archive not changed");
      return 1;
    }
    for (const arc::FileArg& fa : found) {
      struct stat st;
      // A mask can match the archive itself. Device and inode recognise it under any path;
      // otherwise it would be packed into itself and, when moving, then removed.
      if (exists && ::stat(fa.host.c_str(), &st) == 0 && st.st_dev == ast.st_dev && st.st_ino == ast.st_ino) continue;
      std::string stored = dos::LowerAscii(fa.memberName);
      // Names are compared in lower case, so "README" and "readme" are one member and the first
      // file wins. The second is not recorded in `moved` either, so it stays on disk.
      if (!names.insert(stored).second) continue;
      int idx = exists ? zipfmt::FindMember(view, stored) : -1;
      if (idx < 0 && mode == arc::AddMode::kFreshen) continue;
      if (idx >= 0 && (mode == arc::AddMode::kUpdate || mode == arc::AddMode::kFreshen)) {
        const zipfmt::Entry& e = a.entries[static_cast<size_t>(idx)];
        // If stat fails both stay 0, which is never newer than the member, so the file is skipped.
        uint16_t d = 0, t = 0;
        if (::stat(fa.host.c_str(), &st) == 0) common::UnixToDosTime(st.st_mtime, &d, &t);
        // The date fills the high 16 bits and so decides before the time: 0x5A22 with time 0 gives
        // 0x5A220000, more than 0x5A216000 for the day before at 0x6000. Equal stamps are skipped.
        if ((static_cast<uint32_t>(d) << 16 | t) <= (static_cast<uint32_t>(e.dosDate) << 16 | e.dosTime)) continue;
      }
      // The old entry is left out of `keep` and the new file is written after all kept members, so
      // a replaced member moves to the end.
      if (idx >= 0) replaced.insert(static_cast<size_t>(idx));
      add.push_back({fa.host, stored});
      moved.push_back(fa.host);
    }
  }
  std::vector<const zipfmt::Entry*> keep;
  for (size_t i = 0; i < a.entries.size(); ++i)
    if (!replaced.count(i)) keep.push_back(&a.entries[i]);
  // Source files may be removed only after this has succeeded, as until then they can be the sole
  // copy.
  if (!CopyOver(ctx, host, a, keep, a.comment, add, storeOnly)) return 1;
  int kept = 0;
  if (mode == arc::AddMode::kMove)
    for (const std::string& h : moved) {
      std::string why = common::RemoveMovedFile(h);
      // The archive is already complete here, so a file that cannot be removed only changes the
      // exit status and the rest are still tried.
      if (!why.empty()) arc::Fail(ctx, h + ": not removed: " + why), ++kept;
    }
  return kept ? 1 : 0;
}

int ZipComment(const arc::ToolContext& ctx, const std::string& host, const std::string& comment) {
  if (arc::WritableMode(ctx, host) < 0) return 1;
  zipfmt::Archive a;
  if (!Load(ctx, host, &a)) return 1;
  std::vector<const zipfmt::Entry*> keep;
  // Every entry is kept, directories too; only the comment passed on differs from the old one.
  for (const zipfmt::Entry& e : a.entries) keep.push_back(&e);
  return CopyOver(ctx, host, a, keep, comment, {}, false) ? 0 : 1;
}

}  // namespace pak
