#include "platform/host_private_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/dos_drives.h"
#include "platform/dos_error.h"

namespace dos {
namespace {

// The parent must not let another user rename our directory away and put their own
// in its place: owned by us or root, and when others may write there, sticky.
bool SafeParent(const std::string& dir) {
  const size_t slash = dir.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  if (st.st_mode & S_ISVTX) return true;
  if (st.st_mode & S_IWOTH) return false;
  return !(st.st_mode & S_IWGRP) || st.st_gid == getegid();
}

}  // namespace

int MakePrivateHostDir(const char* hostPath) {
  std::string dir(hostPath);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!SafeParent(dir)) return kAccessDenied;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return errno == ENOENT ? kPathNotFound : errno == ENOSPC ? kHandleDiskFull : kAccessDenied;
  }
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return kPathNotFound;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return kAccessDenied;
  if ((st.st_mode & 07777) != 0700 && chmod(dir.c_str(), 0700) != 0) return kAccessDenied;
  return kOk;
}

int MakePrivateDir(std::string_view dosPath) {
  std::string host;
  if (int err = ToHostPath(dosPath, &host)) return err;
  return MakePrivateHostDir(host.c_str());
}

bool ClaimDirectory(std::string_view dosPath) {
  std::string host;
  if (ToHostPath(dosPath, &host) != 0) return false;
  // A second claim by this process (the configuration read again) is no conflict.
  static std::set<std::string> claimed;
  if (claimed.count(host)) return true;
  // The descriptor stays open for the life of the process: the lock goes with it.
  const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  claimed.insert(host);
  return true;
}

}  // namespace dos
