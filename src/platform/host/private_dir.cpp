#include "platform/host/private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host {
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

int MakePrivateDir(const char* hostPath) {
  std::string dir(hostPath);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!SafeParent(dir)) return EACCES;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno ? errno : EACCES;
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return ENOENT;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return EACCES;
  if ((st.st_mode & 07777) != 0700 && chmod(dir.c_str(), 0700) != 0) return EACCES;
  return 0;
}

}  // namespace host
