// The newer methods that well-kept libraries decode: LZMA (14, liblzma, the format's
// own small header in front), xz (95, a whole .xz stream) and zstd (93, libzstd).
#pragma once

#include <cstdint>
#include <string>

#include "zip_inflate64.h"  // ByteSource, ByteSink

namespace zipfmt {

// Each decodes the member's data to its end; `size` is what the member claims (LZMA
// data need not mark its end). Returns 0, or 1 with *error.
int DecodeLzma(const ByteSource& in, uint64_t size, const ByteSink& out, std::string* error);
int DecodeXz(const ByteSource& in, const ByteSink& out, std::string* error);
int DecodeZstd(const ByteSource& in, const ByteSink& out, std::string* error);

}  // namespace zipfmt
