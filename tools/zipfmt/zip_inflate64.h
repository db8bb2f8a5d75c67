// Deflate64 ("enhanced deflate", method 9): deflate with a 64 KB window, length code
// 285 carrying 16 extra bits and distance codes 30 and 31. Also decodes plain deflate
// streams that never use those codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zipfmt {

// Pulls compressed bytes into `buf` (at most `max`); 0 at the end of the data.
using ByteSource = std::function<size_t(uint8_t* buf, size_t max)>;
using ByteSink = std::function<bool(const uint8_t* data, size_t size)>;

// Returns 0 at the end of the last block, or 1 with *error (damaged data, or the sink
// asked to stop).
int Inflate64(const ByteSource& in, const ByteSink& out, std::string* error);

}  // namespace zipfmt
