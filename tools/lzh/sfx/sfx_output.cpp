/*
 * Writes one member at a time under a temporary name and moves it into place only once it is
 * complete. SfxOpen fills the SfxOutput that SfxWrite, SfxCommit and SfxAbandon share, and after a
 * successful open one of the last two must end it. Only a pointer to the path is kept, so the
 * caller's buffer must outlive the commit. SfxOpen makes no directories, so SfxMakeDirs has to run
 * first.
 */
#include "lzh/sfx/sfx_output.h"

#include "common/safe_path.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

bool SfxSafePath(const char* name, bool directory, char* out, size_t outSize, unsigned* fixes) {
  return common::Sanitize(name, strlen(name), directory, out, outSize, fixes) >= 0;
}

bool SfxMakeDirs(const char* rel, bool whole) {
  char cur[1100];
  size_t n = strlen(rel);
  if (n >= sizeof cur) return false;
  for (size_t i = 0; i <= n; i++) {
    bool cut = rel[i] == '/' || (whole && i == n);
    // Skipping i == 0 keeps an empty path or a leading "/" from asking for a directory with no
    // name. For "a/b/c.txt" the cuts make "a" and "a/b".
    if (!cut || i == 0) continue;
    memcpy(cur, rel, i);
    cur[i] = 0;
    struct stat st;
    if (lstat(cur, &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(cur, 0755) != 0) {
      return false;
    }
  }
  return true;
}

int SfxOpen(SfxOutput* o, const char* path) {
  o->fd = -1;
  o->path = path;
  struct stat st;
  if (lstat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kSfxIsDirectory;
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kSfxReadOnly;  // it stays
  }
  const char* slash = strrchr(path, '/');
  // The temporary file sits beside its target, so the rename stays within one directory: in
  // process 77, "a/b.txt" gives dirLen 2 and "a/.arcout-77-b.txt".
  int dirLen = slash ? static_cast<int>(slash - path + 1) : 0;
  int w = snprintf(o->temp, sizeof o->temp, "%.*s.arcout-%d-%s", dirLen, path,
                   static_cast<int>(getpid()), slash ? slash + 1 : path);
  if (w < 0 || static_cast<size_t>(w) >= sizeof o->temp) return -1;
  o->fd = open(o->temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return o->fd < 0 ? -1 : 0;
}

int SfxWrite(void* ctx, const uint8_t* data, size_t size) {
  SfxOutput* o = static_cast<SfxOutput*>(ctx);
  while (size > 0) {
    ssize_t w = write(o->fd, data, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return 0;
    data += w;
    size -= static_cast<size_t>(w);
  }
  return 1;
}

int SfxCommit(SfxOutput* o, int64_t mtime) {
  int fd = o->fd;
  // Cleared first, so a later SfxAbandon does nothing.
  o->fd = -1;
  bool ok = close(fd) == 0;
  if (ok && mtime > 0) {
    struct timeval tv[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    utimes(o->temp, tv);
  }
  // The file may have turned read-only since it was checked.
  struct stat st;
  if (ok && lstat(o->path, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) ok = false;
  // The rename replaces a file or link at the name; it never follows a link.
  ok = ok && rename(o->temp, o->path) == 0;
  if (!ok) unlink(o->temp);
  return ok ? 0 : -1;
}

void SfxAbandon(SfxOutput* o) {
  if (o->fd < 0) return;
  close(o->fd);
  o->fd = -1;
  unlink(o->temp);
}
