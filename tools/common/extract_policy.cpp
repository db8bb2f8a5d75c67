#include "common/extract_policy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

namespace {

std::string DirOf(const std::string& path) {
  size_t s = path.rfind('/');
  return s == std::string::npos ? std::string(".") : s == 0 ? std::string("/") : path.substr(0, s);
}

std::string BaseOf(const std::string& path) {
  size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

// Refusal for what stands at `path` now.
Refusal CheckTarget(const std::string& path, bool replace, bool* absent = nullptr) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (absent) *absent = errno == ENOENT;
    return Refusal::kNone;
  }
  if (S_ISDIR(st.st_mode)) return Refusal::kDirectory;
  if (!replace) return Refusal::kExists;
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return Refusal::kReadOnly;
  return Refusal::kNone;
}

// Whether files made without a name (O_TMPFILE) can be given one: through the
// process's own descriptor links, which need /proc.
bool CanNameAnonymousFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

std::string DescriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the open file `fd` the name `path` (never replacing what stands there):
// straight from the descriptor where the system allows it (it spares a walk through
// /proc per file), else through the descriptor's link in /proc.
int LinkDescriptor(int fd, const std::string& path) {
  static bool direct = true;
  if (direct) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
    // Refused as a bare descriptor (no right to), or the name's folder is gone:
    // the /proc way tells which, and is the way from now on when it works.
    if (::linkat(AT_FDCWD, DescriptorLink(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return -1;
    direct = false;
    return 0;
  }
  return ::linkat(AT_FDCWD, DescriptorLink(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

bool ProcessGone(long pid) {
  // Signal 0 only probes. A process of another user gives EPERM rather than ESRCH and so counts as
  // alive, which keeps its temporary.
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string ReasonText(Refusal r, int systemError) {
  switch (r) {
    case Refusal::kNone: return "";
    case Refusal::kExists: return "file exists";
    case Refusal::kReadOnly: return "access denied (read-only file)";
    case Refusal::kDirectory: return "a directory of that name exists";
    case Refusal::kPathBlocked: return "a file or link stands in its path";
    case Refusal::kCannotCreate:
      return std::string("cannot create file (") + std::strerror(systemError) + ")";
  }
  return "";
}

// Walks relDir part by part; empty parts and "." are skipped, so "a//./b" makes "a" and "a/b". The
// caller reads errno after a false result, so every failing path has to leave it set.
bool MakeDirsUnder(const std::string& base, const std::string& relDir) {
  std::string cur = base.empty() ? std::string("./") : base;
  if (cur.back() != '/') cur.push_back('/');
  size_t start = 0;
  while (start < relDir.size()) {
    size_t slash = relDir.find('/', start);
    size_t end = slash == std::string::npos ? relDir.size() : slash;
    std::string part = relDir.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    errno = ENOTDIR;  // what stands in the way, unless the system says otherwise
    if (part == "..") return false;
    cur += part;
    struct stat st;
    if (::lstat(cur.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
      // Another process may have made the name between the first lstat and mkdir (EEXIST), so it
      // is looked at again and must be a real directory.
      return false;
    } else if (::lstat(cur.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    cur.push_back('/');
  }
  return true;
}

std::string TempNameBeside(const std::string& path, const char* tag) {
  std::string dir = DirOf(path);
  // With process id 12 and tag "arcout", "a/b.txt" gives "a/.arcout-12-b.txt" and "/b.txt" gives
  // "/.arcout-12-b.txt". Staying in the same directory lets the later rename work within one file
  // system.
  return (dir == "/" ? "" : dir) + "/." + tag + "-" + std::to_string(::getpid()) + "-" + BaseOf(path);
}

MemberFile::~MemberFile() { Abandon(); }

Refusal MemberFile::Open(const std::string& base, const std::string& rel, bool replace) {
  Abandon();
  std::string dir = base.empty() ? std::string("./") : base;
  if (dir.back() != '/') dir.push_back('/');
  path_ = dir + rel;
  replace_ = replace;
  refusal_ = Refusal::kNone;
  size_t slash = rel.rfind('/');
  if (slash != std::string::npos && !MakeDirsUnder(dir, rel.substr(0, slash))) {
    error_ = errno;
    return error_ == ENOTDIR ? Refusal::kPathBlocked : Refusal::kCannotCreate;
  }
  // Where replacing is allowed, what stands at the name only matters if the link
  // finds the name taken (most names are free: one look at the folder saved per file).
  if (replace && CanNameAnonymousFiles()) {
    fd_ = ::open(DirOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) return Refusal::kNone;
  }
  bool absent = false;
  Refusal r = CheckTarget(path_, replace, &absent);
  if (r != Refusal::kNone) return r;
  // Nothing at the name yet: the data goes to a file without a name, which a failure
  // or a killed run never leaves behind, and which gets the name only when whole.
  if (absent && CanNameAnonymousFiles()) {
    fd_ = ::open(DirOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) return Refusal::kNone;
  }
  temp_ = TempNameBeside(path_, "arcout");
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return Refusal::kCannotCreate;
  }
  return Refusal::kNone;
}

bool MemberFile::Write(const uint8_t* data, size_t size) {
  // write may take fewer bytes than asked, so the rest is sent again; an interrupted call is
  // simply repeated.
  while (size > 0) {
    if (fd_ < 0) return false;
    ssize_t w = ::write(fd_, data, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    size -= static_cast<size_t>(w);
  }
  return true;
}

std::string MemberFile::CommitAnonymous(int64_t mtime, bool readOnly) {
  int fd = fd_;
  fd_ = -1;
  if (mtime > 0) {
    struct timespec ts[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    ::futimens(fd, ts);
  }
  if (readOnly) ::fchmod(fd, 0444);
  // The link never replaces what stands at the name.
  if (LinkDescriptor(fd, path_) == 0) {
    if (::close(fd) == 0) return "";
    std::string why = std::string("write error (") + std::strerror(errno) + ")";
    ::unlink(path_.c_str());
    return why;
  }
  std::string why;
  if (errno == EEXIST) {
    // Something stands at the name: on as with a named temporary (Commit looks at it).
    temp_ = TempNameBeside(path_, "arcout");
    if (LinkDescriptor(fd, temp_) == 0) {
      fd_ = fd;
      return Commit(0, false);
    }
    temp_.clear();
  }
  why = std::string("cannot create file (") + std::strerror(errno) + ")";
  ::close(fd);
  return why;
}

std::string MemberFile::Commit(int64_t mtime, bool readOnly) {
  if (fd_ < 0) return "not open";
  if (temp_.empty()) return CommitAnonymous(mtime, readOnly);
  int fd = fd_;
  fd_ = -1;
  std::string why;
  if (::close(fd) != 0) why = std::string("write error (") + std::strerror(errno) + ")";
  if (why.empty() && mtime > 0) {
    struct timeval tv[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    ::utimes(temp_.c_str(), tv);
  }
  if (why.empty() && readOnly) ::chmod(temp_.c_str(), 0444);
  // What stands at the name now: it may have come, or turned read-only, since Open.
  if (why.empty() && (refusal_ = CheckTarget(path_, replace_)) != Refusal::kNone) why = ReasonText(refusal_);
  // The rename replaces a file or link at the name; it never follows a link.
  if (why.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0)
    why = std::string("cannot create file (") + std::strerror(errno) + ")";
  if (!why.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  return why;
}

void MemberFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

std::string WriteMember(const std::string& dir, const std::string& rel, bool replace,
                        int64_t mtime, bool readOnly, const Decoder& decode, Refusal* refusal) {
  MemberFile out;
  Refusal r = out.Open(dir, rel, replace);
  if (refusal) *refusal = r;
  if (r != Refusal::kNone) return ReasonText(r, out.SystemError());
  int writeError = 0;
  std::string why = decode([&](const uint8_t* p, size_t n) {
    if (out.Write(p, n)) return true;
    writeError = errno ? errno : EIO;
    return false;
  });
  if (writeError) why = std::string("write error (") + std::strerror(writeError) + ")";
  if (!why.empty()) return why;
  why = out.Commit(mtime, readOnly);
  if (refusal) *refusal = out.CommitRefusal();
  return why;
}

std::string RemoveMovedFile(const std::string& path) {
  struct stat st;
  // unlink depends on the rights of the directory, not of the file, so a read-only file has to be
  // refused here.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    return ReasonText(Refusal::kReadOnly);
  if (::unlink(path.c_str()) != 0) return std::string("cannot remove (") + std::strerror(errno) + ")";
  return "";
}

void RemoveStaleTemporaries(const std::string& dir, const std::string& head,
                            const std::string& tail, bool anyTail) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const uid_t me = ::geteuid();
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() <= head.size() || n.compare(0, head.size(), head) != 0) continue;
    size_t p = head.size(), digits = 0;
    long pid = 0;
    // Nine digits at most keep pid below 1000000000; a tenth digit falls into rest and has to
    // match the tail.
    while (p < n.size() && n[p] >= '0' && n[p] <= '9' && digits < 9) {
      pid = pid * 10 + (n[p] - '0');
      ++p, ++digits;
    }
    if (digits == 0) continue;
    std::string rest = n.substr(p);
    if (anyTail ? rest.compare(0, tail.size(), tail) != 0 : rest != tail) continue;
    if (!ProcessGone(pid)) continue;
    std::string full = (dir.empty() ? std::string(".") : dir) + "/" + n;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
      ::unlink(full.c_str());
  }
  ::closedir(d);
}

void RemoveStaleTemporariesOf(const std::string& dir, const char* tag, const std::string& name) {
  // An empty name leaves "-" as the tail and turns anyTail on, so with tag "arcout" both
  // ".arcout-12-a" and ".arcout-12-b" qualify.
  RemoveStaleTemporaries(dir, std::string(".") + tag + "-", "-" + name, name.empty());
}

}  // namespace common
