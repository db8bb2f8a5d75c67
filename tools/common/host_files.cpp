/*
 * Wraps POSIX file calls for the archive programs and reports failures of reads, writes and
 * removals as DOS error numbers. Both readers open through one helper that turns directories away,
 * then either copy the bytes or map them. Rewriting an archive goes through a temporary file in
 * the same directory, renamed over the old one only after writing and closing have succeeded. The
 * small queries follow symbolic links, so a dangling link looks like a missing file.
 */
#include "common/host_files.h"

#include "common/extract_policy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace common {

namespace {

int ErrnoToDos(int e) {
  switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: return 5;
    case ENOSPC: case EDQUOT: return 61;
    default: return 30;
  }
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      // An interrupted write is repeated; after another failure errno is left for the caller to
      // translate.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Opens a file (not a directory) for reading: 0 with *fd and *st, else a DOS error.
int OpenForReading(const std::string& path, int* fd, struct stat* st) {
  *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (*fd < 0) return ErrnoToDos(errno);
  // Opening a directory with O_RDONLY succeeds on POSIX systems, so it has to be caught here.
  if (::fstat(*fd, st) != 0 || S_ISDIR(st->st_mode)) {
    ::close(*fd);
    return 5;
  }
  return 0;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  int fd;
  struct stat st;
  if (int e = OpenForReading(path, &fd, &st)) return e;
  out->clear();
  // The size is only a hint for the allocation; reading goes on to end of file, so a file that
  // grows meanwhile is still read to its end.
  out->reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[1 << 16];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // The bytes read before the fault stay in *out, so its contents count only when 0 is
      // returned.
      return 30;
    }
    if (r == 0) break;
    out->insert(out->end(), buf, buf + r);
  }
  ::close(fd);
  return 0;
}

MappedFile::~MappedFile() {
  if (map_) ::munmap(map_, size_);
}

int MappedFile::Open(const std::string& path) {
  int fd;
  struct stat st;
  if (int e = OpenForReading(path, &fd, &st)) return e;
  size_ = static_cast<size_t>(st.st_size);
  // mmap rejects a length of zero, so an empty file succeeds with no mapping and an empty view.
  if (size_ > 0) {
    void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) {
      ::close(fd);
      size_ = 0;
      return 30;
    }
    // The mapping stays valid after the descriptor is closed; the destructor unmaps it, so views
    // from bytes() must not outlive this object.
    map_ = m;
  }
  ::close(fd);
  return 0;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat st;
  // Looks at the permission bit rather than at access, so the answer is the same for root.
  return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

int64_t FileMTime(const std::string& path) {
  struct stat st;
  // A missing file gives 0, the same as a file dated at the epoch.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode together identify a file, so hard links and symbolic links to it compare
  // equal.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int ReplaceFile(const std::string& path, const std::vector<uint8_t>& data, int mode) {
  struct stat old;
  // A negative mode copies the old file's permission bits, or takes 0644 when there is no old
  // file.
  if (mode < 0) mode = ::stat(path.c_str(), &old) == 0 ? static_cast<int>(old.st_mode & 07777) : 0644;
  common::RemoveStaleTemporariesOf(DirName(path), "arctmp", BaseName(path));
  std::string tmp = common::TempNameBeside(path, "arctmp");
  // O_EXCL makes an existing file or link at the temporary name an error instead of writing
  // through it.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return ErrnoToDos(errno);
  ::fchmod(fd, static_cast<mode_t>(mode));  // the umask must not take an executable bit
  bool ok = WriteAll(fd, data.data(), data.size());
  // Translated before close, which may overwrite errno.
  int err = ok ? 0 : ErrnoToDos(errno);
  // Some file systems report a failed write only at close, so this must be checked before the
  // rename.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = ErrnoToDos(errno);
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = ErrnoToDos(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok ? 0 : err;
}

int RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : ErrnoToDos(errno);
}

uint64_t FreeBytes(const std::string& dir) {
  struct statvfs s;
  // When the space cannot be told, the largest value is returned, so a comparison with a needed
  // size finds enough room.
  if (::statvfs(dir.c_str(), &s) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
}

std::string BaseName(const std::string& path) {
  size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

std::string DirName(const std::string& path) {
  size_t s = path.rfind('/');
  // The slash is kept so that DirName + BaseName gives a path to the same file: "a/b" splits into
  // "a/" and "b", and "b" into "./" and "b".
  return s == std::string::npos ? std::string("./") : path.substr(0, s + 1);
}

}  // namespace common
