// The .Z stream (compress's LZW) through libarchive's filter: the same reader, writer
// and progress as the other formats.
#pragma once

#include "decompress/stream.h"

namespace unz {

Outcome DecompressLzw(const Reader& read, const Writer& write, const Progress& progress);

}  // namespace unz
