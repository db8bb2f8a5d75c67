// A compressed file of one of the common single-file formats, decompressed as a
// stream: the bytes come from a reader and go to a writer in pieces, so that a file
// of any size needs little memory and the caller can show progress and stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace unz {

enum class Format { kNone, kGzip, kBzip2, kXz, kZstd, kCompress };

// By the name's extension: .gz, .bz2, .xz, .zst, .Z (any case).
Format FormatOfName(std::string_view name);
// The name less that extension ("changelog.Debian.gz" -> "changelog.Debian").
std::string NameWithoutExtension(std::string_view name);

// Reads up to `n` bytes into buf: the count, 0 at the end, -1 on an error.
using Reader = std::function<int64_t(char* buf, size_t n)>;
// Writes all n bytes; false when they could not be written.
using Writer = std::function<bool(const char* buf, size_t n)>;
// Called between pieces with the compressed bytes read so far; false stops.
using Progress = std::function<bool(int64_t consumed)>;

enum class Result {
  kDone,        // the whole stream (every member of a concatenated file)
  kStopped,     // Progress said stop
  kDamaged,     // bad data or a stream that ends too early
  kReadError,
  kWriteError,
};

struct Outcome {
  Result result = Result::kDone;
  int64_t written = 0;  // bytes given to the writer (all good data before any damage)
};

Outcome Decompress(Format format, const Reader& read, const Writer& write, const Progress& progress = {});

}  // namespace unz
