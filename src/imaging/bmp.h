// BMP, our own reader: Windows and OS/2 headers; 1, 2, 4 and 8 bits with a colour
// table, run-length encoded 4 and 8 bits, 16, 24 and 32 bits with or without bit
// fields (an alpha mask shown over the viewer's background); rows either way up.
// Colour-table pictures read into the 8-bit record, the others into three planes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/image_record.h"

namespace imaging {

struct BmpHeader {
  int headerSize = 0;      // 12 (OS/2), 40, 52, 56, 64, 108 or 124
  int width = 0, height = 0;
  bool topDown = false;    // rows stored from the top (a negative height)
  int bitsPerPixel = 0;
  int compression = 0;     // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
  int coloursUsed = 0;     // entries of the colour table
  uint32_t dataOffset = 0;
};

// -29 for anything that is not a readable BMP file.
int ReadBmpHeader(std::span<const uint8_t> bytes, BmpHeader& header);
int LoadBmpHeader(const std::string& path, BmpHeader& header);  // -4 for a missing file
int ReadBmp(std::span<const uint8_t> bytes, ImageRecord& image, RgbImage& rgb, BmpHeader* header = nullptr);
int LoadBmp(const std::string& path, ImageRecord& image, RgbImage& rgb, BmpHeader* header = nullptr);

}  // namespace imaging
