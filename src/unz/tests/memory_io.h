// The engine on bytes in memory, for the tests: a reader that gives them in pieces of
// at most `piece` bytes, and the whole of a decompression or a compression.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "unz/recompress.h"
#include "unz/stream.h"

namespace unztest {

inline unz::Reader BytesReader(const std::string& bytes, size_t piece) {
  return [&bytes, piece, at = size_t{0}](char* buf, size_t n) mutable -> int64_t {
    const size_t k = std::min({n, bytes.size() - at, piece});
    std::memcpy(buf, bytes.data() + at, k);
    at += k;
    return static_cast<int64_t>(k);
  };
}

inline unz::Writer StringWriter(std::string* out) {
  return [out](const char* buf, size_t n) {
    out->append(buf, n);
    return true;
  };
}

struct Unpacked {
  unz::Outcome outcome;
  std::string text;
};

inline Unpacked Unpack(unz::Format f, const std::string& bytes, const unz::Progress& progress = {},
                       size_t piece = 4096) {
  Unpacked r;
  r.outcome = unz::Decompress(f, BytesReader(bytes, piece), StringWriter(&r.text), progress);
  return r;
}

inline std::string Packed(unz::Format f, const std::string& text, unz::Result* result = nullptr, size_t piece = 3000,
                          const unz::Progress& progress = {}) {
  std::string out;
  const unz::Result r = unz::Compress(f, BytesReader(text, piece), StringWriter(&out), progress);
  if (result) *result = r;
  return out;
}

}  // namespace unztest
