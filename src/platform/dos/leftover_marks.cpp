/*
 * Gives a temporary file a second hard link while it is in use, and lets a later run use that link
 * to delete what a dead run left behind. Setting a mark links the file under a name that holds
 * this process's PID and notes its folder in the log. A sweep takes those names apart, passes over
 * PIDs that still run, and removes a file only if it is the same inode as its mark. SetLeftoverLog
 * has to come before the first mark, because without a log path no folder is noted.
 */
#include "platform/dos/leftover_marks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/dos/dos_drives.h"

namespace dos {
namespace {

constexpr std::string_view kPrefix = ".~drv-";

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user. Zero and negative values would address process groups, so they never reach kill.
bool Running(long pid) { return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM); }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void Log(const std::string& hostDir);

}  // namespace

void LeftoverMark::Set(std::string_view dosPath, const char* kind) {
  Clear();
  dos::ResolvedPath r;
  if (dos::Resolve(dosPath, &r) != 0 || !r.exists) return;
  const size_t slash = r.host.rfind('/');
  const std::string name = r.host.substr(slash + 1);
  std::string mark = r.hostParent + "/" + std::string(kPrefix) + kind + "-" +
                     std::to_string(getpid()) + "-" + name;
  // If the link cannot be made, hostPath_ stays empty, so Clear has nothing to remove and the
  // folder is not logged.
  if (link(r.host.c_str(), mark.c_str()) == 0) {
    hostPath_ = std::move(mark);
    Log(r.hostParent);
  }
}

void LeftoverMark::Clear() {
  if (!hostPath_.empty()) unlink(hostPath_.c_str());
  hostPath_.clear();
}

std::string HeldNamePrefix() { return std::string(kPrefix) + "held-"; }

namespace {

// Removes what dead runs left in the host folder `dir`.
void SweepHostDir(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  bool removed = false;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kPrefix.size()) != kPrefix) continue;
    // KIND-PID-NAME
    std::string_view rest = name.substr(kPrefix.size());
    // Only the first two dashes split the name: "bak-4321-a-b.dbf" gives kind "bak", PID 4321 and
    // file "a-b.dbf".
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
    const std::string mark = dir + "/" + std::string(name);
    struct stat st;
    if (lstat(mark.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (kind != "held") {
      const std::string file = dir + "/" + std::string(rest.substr(dash2 + 1));
      if (SameFile(mark, file)) unlink(file.c_str());
    }
    // The mark goes last, since the comparison above needs its inode.
    unlink(mark.c_str());
    removed = true;
  }
  closedir(d);
  if (removed) dos::ForgetDirListing(dir);
}

std::string gLogPath;                 // host path of this process's log; empty: none
std::set<std::string>& gLogged = *new std::set<std::string>;  // folders in it already

// Notes the folder in the log (once), so a later run can sweep it after a kill.
void Log(const std::string& hostDir) {
  if (gLogPath.empty() || !gLogged.insert(hostDir).second) return;
  const int fd = open(gLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const std::string line = hostDir + "\n";
  // After a short write the folder is forgotten again, so the next mark there retries the log.
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) gLogged.erase(hostDir);
  close(fd);
}

}  // namespace

void RemoveDeadRunLeftovers(std::string_view dosPath) {
  dos::ResolvedPath r;
  if (dos::Resolve(dosPath, &r) != 0) return;
  SweepHostDir(r.hostParent);
}

void SetLeftoverLog(std::string_view dosPath) {
  gLogged.clear();
  gLogPath.clear();
  std::string host;
  if (dos::ToHostPath(dosPath, &host) == 0) gLogPath = host;
}

void SweepLeftoverLog(std::string_view dosPath) {
  std::string host;
  if (dos::ToHostPath(dosPath, &host) != 0) return;
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  std::string text;
  char buf[4096];
  ssize_t got;
  while ((got = read(fd, buf, sizeof buf)) > 0 && text.size() < (1u << 20)) text.append(buf, size_t(got));
  close(fd);
  std::set<std::string> seen;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    const std::string dir = text.substr(at, nl - at);
    // Relative or empty lines are passed over, and a folder listed twice is swept once.
    if (!dir.empty() && dir[0] == '/' && seen.insert(dir).second) SweepHostDir(dir);
    at = nl + 1;
  }
  // Removed only after the sweeps, so an interrupted sweep can be repeated from the same log.
  unlink(host.c_str());
}

}  // namespace dos
