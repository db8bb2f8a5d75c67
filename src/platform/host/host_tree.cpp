#include "platform/host/host_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

// copy_file_range moves this much between two progress reports (and ESC checks):
// a fraction of a second on a disk, few calls for a large file.
constexpr size_t kCopyChunk = 256u << 20;
// Files from this size on are read with the kernel told that it goes in order.
constexpr int64_t kSequentialHint = 1 << 20;
constexpr size_t kBufferSize = 1u << 20;

EntryKind KindOf(mode_t m) {
  if (S_ISREG(m)) return EntryKind::kFile;
  if (S_ISDIR(m)) return EntryKind::kDir;
  if (S_ISLNK(m)) return EntryKind::kLink;
  return EntryKind::kOther;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string DirOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

int ListNames(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return errno;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names->push_back(n);
  }
  ::closedir(d);
  return 0;
}

std::string Real(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return path;
  std::string s(r);
  std::free(r);
  return s;
}

// A hidden name beside the target for a file that is not complete yet.
std::string TemporaryName(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  return Join(dir, ".~drover-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
}

std::string BaseOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A folder held open while its entries are worked on: each file is then opened and
// named relative to it, without walking its whole path again.
class HeldDir {
 public:
  ~HeldDir() { Drop(); }
  int Fd(const std::string& dir) {
    if (fd_ >= 0 && dir == dir_) return fd_;
    Drop();
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) dir_ = dir;
    return fd_;
  }

 private:
  void Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string dir_;
  int fd_ = -1;
};

struct Copier {
  const TreeCallbacks& cb;
  bool sync;
  bool rollBack;  // remember what was made, to take it away again after a failure
  TreeOutcome out;
  std::vector<std::string> made;
  std::vector<char> buffer;
  HeldDir sourceDir, targetDir;
  bool emptyPathLinks = true;  // linkat by descriptor works (it needs privilege)

  bool Fail(int err, const std::string& path, bool reading = false) {
    out.error = err;
    out.path = path;
    out.reading = reading;
    return false;
  }
  bool Progress(int64_t bytes, bool fileDone, const std::string& source) {
    if (cb.progress && !cb.progress(bytes, fileDone, source)) return Fail(ECANCELED, source);
    return true;
  }

  // What to do with an entry standing at `to`: true to go on (*replace says whether
  // to replace it), false when the work ends here (skipped entries end nothing).
  bool Existing(const std::string& from, const std::string& to, const struct stat& target, bool* replace,
                bool* skip) {
    const bool readOnly = S_ISREG(target.st_mode) && !(target.st_mode & S_IWUSR);
    const OnExisting answer = cb.existing ? cb.existing(to, readOnly) : OnExisting::kSkip;
    if (answer == OnExisting::kStop) return Fail(ECANCELED, to);
    *replace = answer == OnExisting::kReplace;
    *skip = !*replace;
    if (*skip) return Progress(0, true, from);
    return true;
  }

  bool Entry(const std::string& from, const std::string& to) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return Fail(errno, from, true);
    struct stat target;
    const bool exists = ::lstat(to.c_str(), &target) == 0;
    if (S_ISDIR(st.st_mode)) {
      if (exists && !S_ISDIR(target.st_mode)) return Fail(EEXIST, to);
      return Dir(from, to, st, exists);
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Progress(0, true, from);  // pipes, devices
    bool replace = false, skip = false;
    if (exists) {
      if (S_ISDIR(target.st_mode)) return Fail(EISDIR, to);
      if (!Existing(from, to, target, &replace, &skip)) return false;
      if (skip) return true;
    }
    return S_ISLNK(st.st_mode) ? Link(from, to, st, replace) : File(from, to, st, replace);
  }

  // Puts a complete temporary entry at `to`: beside nothing (never over something that
  // appeared meanwhile) or, with `replace`, in one step over what is there.
  int NameIt(const std::string& temporary, const std::string& to, bool replace) {
    if (replace) return ::rename(temporary.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a link refuses an existing name too.
    if (::link(temporary.c_str(), to.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
  }

  bool CopyData(int in, int outFd, const std::string& from, const std::string& to) {
    bool ranged = true;
    for (;;) {
      ssize_t n;
      if (ranged) {
        n = ::copy_file_range(in, nullptr, outFd, nullptr, kCopyChunk, 0);
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == EBADF || errno == EPERM)) {
          ranged = false;  // the positions stay where the copy got to
          continue;
        }
        if (n < 0) return Fail(errno, errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? to : from,
                               !(errno == ENOSPC || errno == EDQUOT || errno == EFBIG));
      } else {
        if (buffer.empty()) buffer.resize(kBufferSize);
        n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
          if (errno == EINTR) continue;
          return Fail(errno, from, true);
        }
        for (ssize_t done = 0; done < n;) {
          const ssize_t w = ::write(outFd, buffer.data() + done, static_cast<size_t>(n - done));
          if (w < 0) {
            if (errno == EINTR) continue;
            return Fail(errno, to);
          }
          done += w;
        }
      }
      if (n == 0) return true;
      if (!Progress(n, false, from)) return false;
    }
  }

  void KeepAttributes(int fd, const struct stat& st) {
    // A new file is ours already; another owner is kept where permitted (root), else
    // the copy stays the user's own, as with cp -a.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
    ::fchmod(fd, st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
  }

  bool File(const std::string& from, const std::string& to, const struct stat& st, bool replace) {
    const int fromDir = sourceDir.Fd(DirOf(from));
    const int in = fromDir >= 0 ? ::openat(fromDir, BaseOf(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)
                                : ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return Fail(errno, from, true);
    if (st.st_size >= kSequentialHint) ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::string dir = DirOf(to);
    const int toDir = targetDir.Fd(dir);
    // Unnamed while it is written: a kill leaves nothing behind.
    int outFd = toDir >= 0 ? ::openat(toDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    std::string temporary;
    if (outFd < 0) {
      temporary = TemporaryName(dir);
      outFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (outFd < 0) {
        const int err = errno;
        ::close(in);
        return Fail(err, to);
      }
    }
    bool ok = CopyData(in, outFd, from, to);
    ::close(in);
    if (ok) {
      KeepAttributes(outFd, st);
      if (sync && ::fsync(outFd) != 0) ok = Fail(errno, to);
    }
    if (ok && temporary.empty()) {
      // Give the unnamed file a name: through /proc, else by its descriptor (root).
      const std::string target = replace ? TemporaryName(dir) : to;
      const std::string name = BaseOf(target);
      int rc = -1;
      if (emptyPathLinks) {
        rc = ::linkat(outFd, "", toDir, name.c_str(), AT_EMPTY_PATH);
        if (rc != 0 && (errno == EPERM || errno == EACCES || errno == ENOENT || errno == EINVAL))
          emptyPathLinks = false;
      }
      if (!emptyPathLinks) {
        const std::string proc = "/proc/self/fd/" + std::to_string(outFd);
        rc = ::linkat(AT_FDCWD, proc.c_str(), toDir, name.c_str(), AT_SYMLINK_FOLLOW);
      }
      if (rc != 0) ok = Fail(errno, to);
      else if (replace && ::rename(target.c_str(), to.c_str()) != 0) {
        ok = Fail(errno, to);
        ::unlink(target.c_str());
      }
      if (::close(outFd) != 0 && ok) ok = Fail(errno, to);
    } else {
      if (::close(outFd) != 0 && ok) ok = Fail(errno, to);
      if (ok) {
        if (const int err = NameIt(temporary, to, replace); err != 0) ok = Fail(err, to);
      }
      if (!ok) ::unlink(temporary.c_str());
    }
    if (!ok) return false;
    if (rollBack && !replace) made.push_back(to);
    return Progress(0, true, from);
  }

  bool Link(const std::string& from, const std::string& to, const struct stat& st, bool replace) {
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(from.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<size_t>(n) >= text.size()) return Fail(n < 0 ? errno : ENAMETOOLONG, from, true);
    const std::string target(text.data(), static_cast<size_t>(n));
    const std::string temporary = replace ? TemporaryName(DirOf(to)) : to;
    if (::symlink(target.c_str(), temporary.c_str()) != 0) return Fail(errno, to);
    if (::lchown(temporary.c_str(), st.st_uid, st.st_gid) != 0) {
      // as for files
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, temporary.c_str(), times, AT_SYMLINK_NOFOLLOW);
    if (replace && ::rename(temporary.c_str(), to.c_str()) != 0) {
      const int err = errno;
      ::unlink(temporary.c_str());
      return Fail(err, to);
    }
    if (rollBack && !replace) made.push_back(to);
    return Progress(0, true, from);
  }

  bool Dir(const std::string& from, const std::string& to, const struct stat& st, bool exists) {
    if (!exists) {
      // Writable by us while it fills; its own mode comes last.
      if (::mkdir(to.c_str(), 0700) != 0) return Fail(errno, to);
      if (rollBack) made.push_back(to);
    }
    std::vector<std::string> names;
    bool ok = true;
    if (const int err = ListNames(from, &names); err != 0) ok = Fail(err, from, true);
    for (size_t i = 0; ok && i < names.size(); ++i) ok = Entry(Join(from, names[i]), Join(to, names[i]));
    // Also when the copy stops inside: what it leaves has its source's mode.
    if (!exists) {
      if (::lchown(to.c_str(), st.st_uid, st.st_gid) != 0) {
        // as for files
      }
      ::chmod(to.c_str(), st.st_mode & 07777);
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    return ok;
  }

  // Takes away what this copy made, newest first (a failed move leaves no half).
  void Undo() {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      struct stat st;
      if (::lstat(it->c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        ::chmod(it->c_str(), 0700);
        ::rmdir(it->c_str());
      } else {
        ::unlink(it->c_str());
      }
    }
    made.clear();
  }
};

bool IntoItself(const std::string& from, const std::string& to) {
  const std::string source = Real(from);
  const std::string targetDir = Real(DirOf(to));
  return targetDir == source || targetDir.compare(0, source.size() + 1, source + "/") == 0;
}

struct Remover {
  const TreeCallbacks& cb;
  TreeOutcome out;
  bool Fail(int err, const std::string& path) {
    out.error = err;
    out.path = path;
    return false;
  }
  bool Entry(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Fail(errno, path);
    if (S_ISDIR(st.st_mode)) {
      std::vector<std::string> names;
      if (const int err = ListNames(path, &names); err != 0) return Fail(err, path);
      for (const std::string& n : names)
        if (!Entry(Join(path, n))) return false;
      if (::rmdir(path.c_str()) != 0) return Fail(errno, path);
      return true;
    }
    if (::unlink(path.c_str()) != 0) return Fail(errno, path);
    if (cb.progress && !cb.progress(0, true, path)) return Fail(ECANCELED, path);
    return true;
  }
};

TreeOutcome Move(const std::string& from, const std::string& to, const TreeCallbacks& cb) {
  TreeOutcome out;
  struct stat st, target;
  if (::lstat(from.c_str(), &st) != 0) return {errno, from, true};
  const bool exists = ::lstat(to.c_str(), &target) == 0;
  auto done = [&]() -> TreeOutcome {
    if (cb.progress && !cb.progress(S_ISREG(st.st_mode) ? st.st_size : 0, true, from)) return {ECANCELED, from};
    return {};
  };
  if (!exists) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return done();
    if (errno != EXDEV) return {errno, errno == EEXIST ? to : from};
  } else if (S_ISDIR(st.st_mode) && S_ISDIR(target.st_mode)) {
    // Into the folder that is there, entry by entry; the source folder goes when empty.
    std::vector<std::string> names;
    if (const int err = ListNames(from, &names); err != 0) return {err, from, true};
    for (const std::string& n : names) {
      TreeOutcome o = Move(Join(from, n), Join(to, n), cb);
      if (o.error) return o;
    }
    ::rmdir(from.c_str());  // entries left out (not replaced) keep it
    return {};
  } else if (S_ISDIR(st.st_mode) || S_ISDIR(target.st_mode)) {
    return {S_ISDIR(target.st_mode) ? EISDIR : EEXIST, to};
  } else {
    const bool readOnly = S_ISREG(target.st_mode) && !(target.st_mode & S_IWUSR);
    const OnExisting answer = cb.existing ? cb.existing(to, readOnly) : OnExisting::kSkip;
    if (answer == OnExisting::kStop) return {ECANCELED, to};
    if (answer == OnExisting::kSkip) return done();
    if (::rename(from.c_str(), to.c_str()) == 0) return done();
    if (errno != EXDEV) return {errno, from};
  }
  // Another file system: the whole entry is copied (and synced), then the source goes.
  TreeCallbacks copyCallbacks = cb;
  copyCallbacks.existing = [](const std::string&, bool) { return OnExisting::kReplace; };  // already asked
  Copier c{copyCallbacks, true, true, {}, {}, {}};
  if (!c.Entry(from, to)) {
    c.Undo();
    return c.out;
  }
  const TreeCallbacks quiet;  // the copy counted the progress already
  Remover r{quiet, {}};
  if (!r.Entry(from)) return r.out;
  return {};
}

}  // namespace

int LinkStat(const std::string& path, EntryInfo* out) {
  struct stat st;
  *out = {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  out->kind = KindOf(st.st_mode);
  out->ownerWrite = (st.st_mode & S_IWUSR) != 0;
  out->size = st.st_size;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  return 0;
}

int CountTree(const std::string& path, TreeTotals* out) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    ++out->files;
    if (S_ISREG(st.st_mode)) {
      out->bytes += st.st_size;
      if (!(st.st_mode & S_IWUSR) && out->firstReadOnly.empty()) out->firstReadOnly = path;
    }
    return 0;
  }
  ++out->folders;
  std::vector<std::string> names;
  if (const int err = ListNames(path, &names); err != 0) return err;
  for (const std::string& n : names)
    if (const int err = CountTree(Join(path, n), out); err != 0) return err;
  return 0;
}

TreeOutcome CopyTree(const std::string& from, const std::string& to, const TreeCallbacks& cb, bool sync) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return {errno, from, true};
  if (S_ISDIR(st.st_mode) && IntoItself(from, to)) return {EINVAL, to};
  Copier c{cb, sync, false, {}, {}, {}};
  c.Entry(from, to);
  return c.out;
}

TreeOutcome MoveTree(const std::string& from, const std::string& to, const TreeCallbacks& cb) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return {errno, from, true};
  if (S_ISDIR(st.st_mode) && IntoItself(from, to)) return {EINVAL, to};
  return Move(from, to, cb);
}

TreeOutcome RemoveTree(const std::string& path, const TreeCallbacks& cb) {
  Remover r{cb, {}};
  r.Entry(path);
  return r.out;
}

}  // namespace host
