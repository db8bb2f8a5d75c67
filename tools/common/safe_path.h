// The one rule that turns a stored member name into a relative path inside the target,
// the way other extractors do it: a leading root or drive letter is stripped, ".." and
// "." parts are dropped, ":" and control characters become "_", and a name left empty
// gets a stand-in. Plain C on purpose: the LZH self-extracting stub, which links
// against nothing but the C library, uses the same rule.
#pragma once

#include <stddef.h>

namespace safepath {

// What had to change in a name (bits of the result's `fixes`).
enum Fix : unsigned {
  kRootRemoved = 1,      // "/x", "\x"
  kDriveRemoved = 2,     // "C:x"
  kDotDotRemoved = 4,    // "../x", "a/../b"
  kCharsReplaced = 8,    // ":" or control characters inside a part
  kEmptyReplaced = 16,   // nothing left: the stand-in name
};

// The stand-in for a name that leaves nothing to extract under.
constexpr const char kStandIn[] = "noname";

// Writes the relative path ("/" between parts, no trailing "/") for `name` (`size`
// bytes, "\" or "/" between parts) into `out` (`cap` bytes, NUL-terminated) and sets
// *fixes. With `allowEmpty` (a directory entry) nothing left gives "" instead of the
// stand-in. Returns the length, or -1 when `out` is too small.
long Sanitize(const char* name, size_t size, bool allowEmpty, char* out, size_t cap,
              unsigned* fixes);

}  // namespace safepath
