// The one rule that turns a stored member name into a relative path inside the target,
// the way other extractors do it: a leading root or drive letter is stripped, ".." and
// "." parts are dropped, ":" and each control character (C0, DEL, C1) becomes "_", and a name left empty
// gets a stand-in. Plain C on purpose: the LZH self-extracting stub, which links
// against nothing but the C library, uses the same rule.
#pragma once

#include <stddef.h>

namespace common {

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

// The length (1 to 4) of the character that starts at name[i] and whether it is a
// control character a terminal may act on: C0 (below 0x20), DEL, C1 written in UTF-8
// (U+0080 to U+009F, "\xc2\x80" to "\xc2\x9f"), or a byte 0x80 to 0x9F that is not
// part of a well-formed UTF-8 character (a raw C1 byte). Other bytes that are no
// well-formed UTF-8 count as one character each and are no control.
size_t CharAt(const char* name, size_t size, size_t i, int* control);

// Writes the relative path ("/" between parts, no trailing "/") for `name` (`size`
// bytes, "\" or "/" between parts) into `out` (`cap` bytes, NUL-terminated) and sets
// *fixes. With `allowEmpty` (a directory entry) nothing left gives "" instead of the
// stand-in. Returns the length, or -1 when `out` is too small.
long Sanitize(const char* name, size_t size, bool allowEmpty, char* out, size_t cap,
              unsigned* fixes);

}  // namespace common
