/*
 * Rewrites a stored name as a relative path with "/" between its parts, noting in flags what had
 * to change. Leading drives and roots go first, then the remaining parts are copied one by one.
 */
#include "common/safe_path.h"

#include <string.h>

namespace safepath {

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

long Sanitize(const char* name, size_t size, bool allowEmpty, char* out, size_t cap,
              unsigned* fixes) {
  unsigned f = 0;
  size_t i = 0;
  // Drive letters and roots may come in any order and number ("C:\", "\\C:").
  for (;;) {
    if (i + 1 < size && IsLetter(name[i]) && name[i + 1] == ':') {
      f |= kDriveRemoved;
      i += 2;
    } else if (i < size && IsSep(name[i])) {
      f |= kRootRemoved;
      i++;
    } else {
      break;
    }
  }
  size_t used = 0;
  while (i < size) {
    size_t end = i;
    while (end < size && !IsSep(name[end])) end++;
    size_t len = end - i;
    if (len == 2 && name[i] == '.' && name[i + 1] == '.') {
      // A ".." is dropped, not resolved: "a/../b" becomes "a/b".
      f |= kDotDotRemoved;
    } else if (len > 0 && !(len == 1 && name[i] == '.')) {
      // The 2 covers a separator and the final NUL. With 4 bytes used, a part of 3 needs a cap of
      // 9; on -1 out may be partly written and fixes is left untouched.
      if (used + len + 2 > cap) return -1;
      if (used > 0) out[used++] = '/';
      for (size_t k = i; k < end; k++) {
        unsigned char u = static_cast<unsigned char>(name[k]);
        bool bad = u < 0x20 || u == 0x7F || u == ':';
        if (bad) f |= kCharsReplaced;
        out[used++] = bad ? '_' : name[k];
      }
    }
    i = end < size ? end + 1 : end;
  }
  if (used == 0 && !allowEmpty) {
    size_t n = sizeof kStandIn - 1;
    if (n + 1 > cap) return -1;
    memcpy(out, kStandIn, n);
    used = n;
    f |= kEmptyReplaced;
  }
  if (cap == 0) return -1;
  out[used] = 0;
  *fixes = f;
  return static_cast<long>(used);
}

}  // namespace safepath
