/*
 * Runs whole-tree counting, copying, moving and removal on the host under DOS rules. Each
 * operation resolves its DOS paths, hands host paths to the host functions and turns their errno
 * results into DOS codes. Tally supplies the callbacks through which the host side asks about
 * existing targets and reports progress. A refusal made inside a callback is written straight into
 * the TreeResult, and Outcome lets it take precedence over the host's own error.
 */
#include "platform/dos/dos_tree.h"

#include <cerrno>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/host/host_fs.h"
#include "platform/host/host_tree.h"

namespace dos {

namespace {

std::string BaseName(const std::string& hostPath) {
  const size_t cut = hostPath.find_last_of('/');
  return cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

std::string ParentOf(const std::string& hostPath) {
  const size_t cut = hostPath.find_last_of('/');
  // A path without a slash, or with only the leading one, has "/" as its parent.
  return cut == std::string::npos || cut == 0 ? "/" : hostPath.substr(0, cut);
}

int FromErrno(int err, bool reading) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case ENOSPC: case EDQUOT: case EFBIG: return kHandleDiskFull;
    case EROFS: return kWriteProtect;
    // EIO alone does not tell the direction, so the caller's `reading` flag decides between the
    // two faults.
    case EIO: return reading ? kReadFault : kWriteFault;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case ENOMEM: return kInsufficientMemory;
    default: return kAccessDenied;
  }
}

// Counts of the work, handed to the caller's progress as running totals.
struct Tally {
  const TreeWork& work;
  int64_t files = 0, bytes = 0;
  // The callbacks hold pointers to this Tally and to `result`, so both must outlive every use of
  // them.
  host::TreeCallbacks Callbacks(TreeResult* result) {
    host::TreeCallbacks cb;
    cb.existing = [this, result](const std::string& target, bool readOnly) {
      // A read-only target is refused before the user is asked. The error is recorded here because
      // kStop alone would not tell the caller why the work ended.
      if (readOnly) {
        result->error = kAccessDenied;
        result->name = BaseName(target);
        return host::OnExisting::kStop;
      }
      // With nobody to ask, existing files are kept.
      if (!work.askReplace) return host::OnExisting::kSkip;
      switch (work.askReplace(BaseName(target))) {
        case ReplaceAnswer::kReplace: return host::OnExisting::kReplace;
        case ReplaceAnswer::kSkip: return host::OnExisting::kSkip;
        case ReplaceAnswer::kStop: break;
      }
      return host::OnExisting::kStop;
    };
    cb.progress = [this](int64_t n, bool fileDone, const std::string& source) {
      bytes += n;
      if (fileDone) ++files;
      // The totals carry on over all sources of one Transfer, since they share a Tally. Without a
      // progress function the work goes on.
      return !work.progress || work.progress(files, bytes, BaseName(source));
    };
    return cb;
  }
};

TreeResult Outcome(const host::TreeOutcome& o, TreeResult result) {
  // The recorded refusal must be tested first, or the error that follows from stopping would
  // replace its code and name.
  if (o.error == 0 || result.error != 0) return result;  // a refusal of the layer's own
  result.name = BaseName(o.path);
  // Being stopped and copying a folder into itself are reported as flags, with `error` left at 0,
  // so callers must check all three fields.
  if (o.error == ECANCELED) result.stopped = true;
  else if (o.error == EINVAL) result.intoItself = true;
  else result.error = FromErrno(o.error, o.reading);
  return result;
}

TreeResult Transfer(const std::vector<std::string>& sources, std::string_view target, const TreeWork& work,
                    bool move) {
  TreeResult result;
  ResolvedPath to;
  if (const int err = Resolve(target, &to); err != 0) return {err, std::string(target)};
  KeepTypedName(&to, work.typedTargetName);
  host::EntryInfo targetInfo;
  host::LinkStat(to.host, &targetInfo);
  bool intoFolder = targetInfo.kind == host::EntryKind::kDir;
  if (!intoFolder && targetInfo.kind == host::EntryKind::kLink) {
    // A link to a folder is a folder to copy into, as the user sees it.
    host::FileInfo followed;
    intoFolder = host::Stat(to.host, &followed) == 0 && followed.isDir;
  }
  // Several sources cannot share one target name; a single source may be given a new one.
  if (!intoFolder && sources.size() != 1) return {kPathNotFound, std::string(target)};
  Tally tally{work};
  const host::TreeCallbacks cb = tally.Callbacks(&result);
  for (const std::string& source : sources) {
    ResolvedPath from;
    // Sources already handled stay copied or moved when a later one fails; nothing is rolled back.
    if (const int err = Resolve(source, &from); err != 0 || !from.exists)
      return {err != 0 ? err : kFileNotFound, source};
    // Inside a folder the entry keeps its host name, not the DOS alias it may have been addressed
    // by.
    const std::string dest = intoFolder ? to.host + "/" + BaseName(from.host) : to.host;
    if (dest == from.host) continue;  // onto itself: nothing to do
    const host::TreeOutcome o = move ? host::MoveTree(from.host, dest, cb) : host::CopyTree(from.host, dest, cb, false);
    // Listings are dropped before the outcome is examined, because a run that failed or was
    // stopped may already have changed some entries.
    ForgetDirListing(from.hostParent);
    ForgetDirListing(ParentOf(dest));
    ForgetDirListing(dest);
    // This assigns to the same object the callbacks point to, so they remain usable for the next
    // source.
    result = Outcome(o, result);
    if (result.error != 0 || result.stopped || result.intoItself) return result;
  }
  return result;
}

}  // namespace

int CountTree(std::string_view dosPath, TreeCount* out) {
  ResolvedPath r;
  if (const int err = Resolve(dosPath, &r); err != 0) return err;
  if (!r.exists) return kFileNotFound;
  host::TreeTotals t;
  // The output is filled in only after the count succeeds; on an error *out is untouched.
  if (const int err = host::CountTree(r.host, &t); err != 0) return FromErrno(err, true);
  out->files = t.files;
  out->folders = t.folders;
  out->bytes = t.bytes;
  out->readOnlyName = t.firstReadOnly.empty() ? std::string() : BaseName(t.firstReadOnly);
  return kOk;
}

TreeResult CopyEntries(const std::vector<std::string>& sources, std::string_view target, const TreeWork& work) {
  return Transfer(sources, target, work, false);
}

TreeResult MoveEntries(const std::vector<std::string>& sources, std::string_view target, const TreeWork& work) {
  return Transfer(sources, target, work, true);
}

TreeResult RemoveTree(std::string_view dosPath, const TreeWork& work) {
  ResolvedPath r;
  if (const int err = Resolve(dosPath, &r); err != 0) return {err, std::string(dosPath)};
  if (!r.exists) return {kFileNotFound, std::string(dosPath)};
  // The root of a drive is refused outright, whatever it holds.
  if (r.isRoot) return {kAccessDenied, std::string(dosPath)};
  host::TreeTotals t;
  // The whole tree is counted before anything is deleted, so one read-only file deep inside
  // refuses the removal while the tree is still complete.
  if (const int err = host::CountTree(r.host, &t); err != 0) return {FromErrno(err, true), BaseName(r.host)};
  if (!t.firstReadOnly.empty()) return {kAccessDenied, BaseName(t.firstReadOnly)};
  TreeResult result;
  Tally tally{work};
  const host::TreeOutcome o = host::RemoveTree(r.host, tally.Callbacks(&result));
  ForgetDirListing(r.hostParent);
  ForgetDirListing(r.host);
  return Outcome(o, result);
}

}  // namespace dos
