// The PCL raster job of a grey picture: the page layout in 1/300 inch, the scaling
// patterns, black and white by error diffusion or an 8x8 halftone screen, the raster
// rows and the frame. The bytes are collected for one write to the printer or file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/image_record.h"

namespace iv {

struct PrintLayout {
  int dpi = 300;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // picture edges in 1/300 inch
  int border = 0;                      // frame thickness in 1/300 inch, 0 = none
  bool diffusion = false;              // error diffusion, else the halftone screen
};

// Left and top from the settings, right from dpi * size (at most 2399), bottom from
// the proportions w:h (at most 3149).
PrintLayout LayoutFor(int dpi, int size, int row, int column, int border, bool diffusion,
                      int w, int h);

// The 256 repeat flags of a scaling from `from` to `to` pixels, and the whole repeat.
struct ScalePattern {
  int whole = 0;
  std::array<uint8_t, 256> extra{};
};
ScalePattern MakeScalePattern(int to, int from);

// The halftone screen entry of raster row r, column c (both mod 8).
int HalftoneEntry(int r, int c);

// Appends the raster job (start, rows, frame, end; no form feed) of the grey picture's
// region. -1 for an unsupported resolution or a raster that is empty, thinner than the
// frame or off the page.
int AppendRasterJob(const imaging::ImageRecord& grey, const PrintLayout& layout,
                    std::vector<uint8_t>* out);

}  // namespace iv
