/*
 * Builds a relative path from a stored name in one pass: Sanitize strips leading drives and roots,
 * then copies the parts one by one, using CharAt to step over whole characters. For example,
 * "C:\..\a:b" becomes "a_b" with fixes 2 + 1 + 4 + 8 = 15.
 */
#include "common/safe_path.h"

#include <string.h>

namespace common {

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

size_t CharAt(const char* name, size_t size, size_t i, int* control) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name) + i;
  const size_t left = size - i;
  const unsigned char b = p[0];
  *control = b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F);
  if (b < 0xC2 || b > 0xF4) return 1;
  // A well-formed sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
  const size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (left < len) return 1;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b == 0xE0) lo = 0xA0;
  else if (b == 0xED) hi = 0x9F;
  else if (b == 0xF0) lo = 0x90;
  else if (b == 0xF4) hi = 0x8F;
  // The second byte's narrowed range is what rules out overlong forms, surrogates and values past
  // U+10FFFF.
  if (p[1] < lo || p[1] > hi) return 1;
  for (size_t k = 2; k < len; k++)
    if (p[k] < 0x80 || p[k] > 0xBF) return 1;
  *control = b == 0xC2 && p[1] <= 0x9F;
  return len;
}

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
    // The part is dropped, not resolved against the one before it: "a/../b" gives "a/b".
    if (len == 2 && name[i] == '.' && name[i + 1] == '.') {
      f |= kDotDotRemoved;
    } else if (len > 0 && !(len == 1 && name[i] == '.')) {
      // The 2 covers a "/" before the part and the final NUL. A replaced character shrinks to one
      // byte, so the part never grows beyond len.
      if (used + len + 2 > cap) return -1;
      if (used > 0) out[used++] = '/';
      for (size_t k = i; k < end;) {
        int control = 0;
        size_t n = CharAt(name, end, k, &control);
        if (control || name[k] == ':') {
          f |= kCharsReplaced;
          out[used++] = '_';
        } else {
          memcpy(out + used, name + k, n);
          used += n;
        }
        k += n;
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
  // Reached with no room at all when an empty result is allowed; even that needs its NUL.
  if (cap == 0) return -1;
  out[used] = 0;
  *fixes = f;
  return static_cast<long>(used);
}

}  // namespace common
