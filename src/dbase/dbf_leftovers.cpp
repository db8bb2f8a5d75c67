/*
 * Marks temporary files with a hidden hard link beside them, so that a later run can recognise and
 * delete what a dead process left. Set makes the link with the process id in its name, and Clear
 * removes it. RemoveDeadRunLeftovers reads the ids back out of the names in a directory and passes
 * over those of processes still running.
 */
#include "dbase/dbf_leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_drives.h"

namespace dbase {
namespace {

constexpr std::string_view kPrefix = ".~drv-";

// Signal 0 only asks whether the process exists; EPERM means it does but may not be signalled by
// this user.
bool Running(long pid) { return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM); }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // The same device and inode mean two names of one file; lstat keeps symbolic links out.
  return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void LeftoverMark::Set(std::string_view dosPath, const char* kind) {
  Clear();
  dos::ResolvedPath r;
  if (dos::Resolve(dosPath, &r) != 0 || !r.exists) return;
  const size_t slash = r.host.rfind('/');
  const std::string name = r.host.substr(slash + 1);
  std::string mark = r.hostParent + "/" + std::string(kPrefix) + kind + "-" +
                     std::to_string(getpid()) + "-" + name;
  // If the host cannot make the link, hostPath_ stays empty and the file simply has no mark.
  if (link(r.host.c_str(), mark.c_str()) == 0) hostPath_ = std::move(mark);
}

void LeftoverMark::Clear() {
  if (!hostPath_.empty()) unlink(hostPath_.c_str());
  hostPath_.clear();
}

std::string HeldNamePrefix() { return std::string(kPrefix) + "held-"; }

void RemoveDeadRunLeftovers(std::string_view dosPath) {
  dos::ResolvedPath r;
  if (dos::Resolve(dosPath, &r) != 0) return;
  DIR* dir = opendir(r.hostParent.c_str());
  if (!dir) return;
  bool removed = false;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kPrefix.size()) != kPrefix) continue;
    // KIND-PID-NAME
    std::string_view rest = name.substr(kPrefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) continue;
    const std::string_view kind = rest.substr(0, dash);
    rest.remove_prefix(dash + 1);
    const size_t dash2 = rest.find('-');
    if (dash2 == 0 || dash2 == std::string_view::npos) continue;
    const std::string pidText(rest.substr(0, dash2));
    char* end = nullptr;
    const long pid = std::strtol(pidText.c_str(), &end, 10);
    if (*end != '\0' || Running(pid)) continue;
    const std::string mark = r.hostParent + "/" + std::string(name);
    struct stat st;
    if (lstat(mark.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A held name is itself the leftover and has no partner file to delete.
    if (kind != "held") {
      const std::string file = r.hostParent + "/" + std::string(rest.substr(dash2 + 1));
      // The name may belong to a newer file by now, so it is deleted only while it is still the
      // marked one.
      if (SameFile(mark, file)) unlink(file.c_str());
    }
    unlink(mark.c_str());
    removed = true;
  }
  closedir(dir);
  if (removed) dos::ForgetDirListing(r.hostParent);
}

}  // namespace dbase
