// The .Z stream (compress's LZW, 9 to 16 bits, with or without block mode) with the
// same reader, writer and progress as the other formats. Decoded here: the library
// that also reads it would be loaded by every start of the program.
#pragma once

#include "unz/stream.h"

namespace unz {

Outcome DecompressLzw(const Reader& read, const Writer& write, const Progress& progress);

}  // namespace unz
