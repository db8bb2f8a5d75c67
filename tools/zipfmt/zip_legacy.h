// The early methods of the format: shrink (1, LZW with partial clearing), reduce (2-5,
// follower sets and a repeat expansion) and implode (6, Shannon-Fano coded sliding
// dictionary). Written from the published format description.
#pragma once

#include <cstdint>
#include <string>

#include "zip_inflate64.h"

namespace zipfmt {

// Each decodes until `size` bytes came out (reduce and implode have no end mark) or
// the data ends. Returns 0, or 1 with *error.
int Unshrink(const ByteSource& in, uint64_t size, const ByteSink& out, std::string* error);
int Unreduce(const ByteSource& in, int factor, uint64_t size, const ByteSink& out, std::string* error);
// flags: the member's general-purpose flags (bit 1: 8 KB dictionary, bit 2: three trees).
int Explode(const ByteSource& in, uint16_t flags, uint64_t size, const ByteSink& out, std::string* error);

}  // namespace zipfmt
