// Writing text back in a compressed file's own format (an edited copy going home).
// .Z has no writer here: its files are only read.
#pragma once

#include "unz/stream.h"

namespace unz {

// gzip, bzip2, xz and zstd.
bool CanCompress(Format format);

// All of `read` compressed in one stream of `format`: kDone, kStopped (Progress, given
// the bytes read so far, said stop), kReadError, kWriteError, or kDamaged when the
// format has no writer (or its library would not start).
Result Compress(Format format, const Reader& read, const Writer& write, const Progress& progress = {});

}  // namespace unz
