/*
 * Wraps the POSIX calls so that the error number is picked up right after the failing call, before
 * another call can change it. The three stat functions share Fill, so a FileInfo means the same
 * whether it came from a path, a held directory or an open file. Descriptors handed out by
 * OpenFile and OpenDir belong to the caller until CloseFd. The working directory is the one piece
 * of shared state: ChangeDir sets it for the whole process, and relative paths depend on it.
 */
#include "platform/host/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace host {
namespace {

void Fill(const struct stat& st, FileInfo* out) {
  out->isDir = S_ISDIR(st.st_mode);
  out->isRegular = S_ISREG(st.st_mode);
  out->ownerWrite = (st.st_mode & S_IWUSR) != 0;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->size = st.st_size;
  out->mtimeSec = st.st_mtim.tv_sec;
  // Nanoseconds stay below 1,000,000,000, which fits 32 bits.
  out->mtimeNsec = int32_t(st.st_mtim.tv_nsec);
  // Drops the file type bits and keeps the permissions with set-user-ID, set-group-ID and sticky:
  // 0100644 becomes 0644.
  out->mode = st.st_mode & 07777;
}

}  // namespace

int Stat(const std::string& path, FileInfo* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  Fill(st, out);
  return 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  // Any failure counts as absent, also a parent directory that may not be searched.
  return lstat(path.c_str(), &st) == 0;
}

bool Exists(const std::string& path, bool* realDir) {
  struct stat st;
  *realDir = false;
  if (lstat(path.c_str(), &st) != 0) return false;
  *realDir = S_ISDIR(st.st_mode);
  return true;
}

int ListDir(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  DIR* d = opendir(path.c_str());
  if (!d) return errno;
  // readdir returns null both at the end and on an error; only errno tells them apart, so it has
  // to be zero beforehand.
  errno = 0;
  while (struct dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    names->emplace_back(n);
  }
  // Saved first because closedir may change errno. After an error *names keeps the entries read so
  // far.
  int err = errno;
  closedir(d);
  return err;
}

bool CanListDir(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  closedir(d);
  return true;
}

bool IsUsableDir(const std::string& path) {
  struct stat st;
  // Listing needs read permission and entering needs search permission. access checks them for the
  // real user ID, not the effective one.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

int OpenDir(const std::string& path, int* dirFd) {
  // Anything but a directory fails with ENOTDIR, and the descriptor is not passed on to programs
  // that are started. *dirFd is left alone on failure.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  *dirFd = fd;
  return 0;
}

int StatAt(int dirFd, const std::string& name, FileInfo* out) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, 0) != 0) return errno;
  Fill(st, out);
  return 0;
}

int OpenFile(const std::string& path, OpenKind kind, uint32_t createMode, int* fd) {
  int flags = O_CLOEXEC;
  switch (kind) {
    case OpenKind::kRead: flags |= O_RDONLY; break;
    case OpenKind::kWrite: flags |= O_WRONLY; break;
    case OpenKind::kReadWrite: flags |= O_RDWR; break;
    case OpenKind::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenKind::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  bool regularOnly = kind != OpenKind::kAppend;
  // Opening a pipe to read would otherwise wait for a writer, before fstat has a chance to refuse
  // it. The flag is taken off again once the file proves regular.
  if (regularOnly) flags |= O_NONBLOCK;
  // The mode matters only when the file is created, and the umask still takes bits away from it.
  int f = open(path.c_str(), flags, mode_t(createMode));
  if (f < 0) return errno;
  if (regularOnly) {
    struct stat st;
    // A directory can be opened for reading, so it gets this far and is refused here.
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(f);
      return EACCES;
    }
    fcntl(f, F_SETFL, fcntl(f, F_GETFL) & ~O_NONBLOCK);
  }
  *fd = f;
  return 0;
}

int ReadFd(int fd, void* buffer, uint32_t count, uint32_t* done) {
  // A file gives all that is asked up to its end; a pipe or terminal gives what it has.
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  uint32_t total = 0;
  while (total < count) {
    ssize_t n = read(fd, static_cast<char*>(buffer) + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      *done = total;
      return errno;
    }
    // Success with *done below `count` is how the caller sees the end of a regular file.
    if (n == 0) break;
    total += uint32_t(n);
    // A second read on a pipe or terminal could wait for input that nobody has sent yet.
    if (!regular) break;
  }
  *done = total;
  return 0;
}

int WriteFd(int fd, const void* buffer, uint32_t count, uint32_t* done) {
  // A printer command that ended early must give a write fault, not kill the program:
  // block SIGPIPE for this write and swallow the one it raised.
  sigset_t pipeSet, old;
  // The mask is changed for this thread only, which is also the thread that a failing write
  // signals.
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  uint32_t total = 0;
  int err = 0;
  while (total < count) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // What was written before the error still counts: if 600 of 1000 bytes fit on the disk,
      // *done is 600 and the result is ENOSPC.
      err = errno;
      break;
    }
    total += uint32_t(n);
  }
  if (err == EPIPE) {
    struct timespec zero = {0, 0};
    // The blocked signal stays pending and would arrive as soon as the old mask is back, so it is
    // taken out first. The zero timeout keeps this from waiting when none is pending.
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  *done = total;
  return err;
}

int SeekFd(int fd, int64_t offset, int whence, int64_t* pos) {
  // Any value other than 1 or 2 counts from the start of the file.
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  off_t r = lseek(fd, off_t(offset), w);
  if (r < 0) return errno;
  if (pos) *pos = r;
  return 0;
}

int TruncateFd(int fd, int64_t length) { return ftruncate(fd, off_t(length)) == 0 ? 0 : errno; }

int StatFd(int fd, FileInfo* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  Fill(st, out);
  return 0;
}

// Not repeated on EINTR: Linux has released the number by then, and another open may already be
// using it.
int CloseFd(int fd) { return close(fd) == 0 ? 0 : errno; }

int Unlink(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two codes can mean that the flag is not supported. EINVAL also stands for moving a
  // directory into itself, which the plain rename below refuses again.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // a file system without the flag: check, then rename
  if (Exists(to)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameReplace(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int MakeDir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }
int RemoveDir(const std::string& path) { return rmdir(path.c_str()) == 0 ? 0 : errno; }
int SetMode(const std::string& path, uint32_t mode) {
  return chmod(path.c_str(), mode_t(mode)) == 0 ? 0 : errno;
}
int ChangeDir(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; }

std::string WorkingDir() {
  char buf[PATH_MAX];
  // getcwd fails when the directory has been removed; "/" keeps the paths built on it absolute.
  if (!getcwd(buf, sizeof buf)) return "/";
  return buf;
}

int FreeBytes(const std::string& path, uint64_t* bytes) {
  struct statvfs v;
  // f_bavail leaves out the blocks reserved for root. It counts units of f_frsize, and both are
  // widened before multiplying so that the product does not wrap at 4 GB.
  if (statvfs(path.c_str(), &v) != 0) return errno;
  *bytes = uint64_t(v.f_bavail) * uint64_t(v.f_frsize);
  return 0;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, size_t(n));
}

void CoarseNow(int64_t* sec, int32_t* nsec) {
  struct timespec ts;
  // A precise clock could read later than the stamp a file gets just afterwards.
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  *sec = ts.tv_sec;
  *nsec = int32_t(ts.tv_nsec);
}

std::string NormalizePath(const std::string& path) {
  // Works on the text alone: from "/home/u", "../x" gives "/home/x", and a link before ".." is not
  // followed. An empty path gives the working directory.
  std::string full = path.empty() || path[0] != '/' ? WorkingDir() + "/" + path : path;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string c = full.substr(i, j - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string RealPath(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  // realpath needs every component to exist, so a file yet to be created takes the textual route.
  if (!r) return NormalizePath(path);
  std::string s(r);
  free(r);
  return s;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // Keeps "/" and "usr" from becoming "//usr".
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace host
