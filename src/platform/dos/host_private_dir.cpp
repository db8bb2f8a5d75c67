#include "platform/dos/host_private_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/host/private_dir.h"

namespace dos {

int MakePrivateHostDir(const char* hostPath) {
  const int err = host::MakePrivateDir(hostPath);
  if (err == 0) return kOk;
  return err == ENOENT ? kPathNotFound : err == ENOSPC ? kHandleDiskFull : kAccessDenied;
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
