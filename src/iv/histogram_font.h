// Glyphs of the 8x14 character cells of the 640x350 graphics mode, for the printable
// ASCII characters (drawn from DejaVu Sans Mono, Bitstream Vera licence).
#pragma once

#include <cstdint>

namespace iv {

// 14 rows of 8 pixels, the leftmost pixel in the highest bit; a blank for characters
// outside 32..126.
const uint8_t* HistogramGlyph(unsigned char c);

}  // namespace iv
