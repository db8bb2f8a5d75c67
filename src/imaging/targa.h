// TARGA: colour-mapped, true-colour (15, 16, 24, 32 bits) and grey images, plain or
// run-length encoded, either origin, read into three colour planes; written as 24-bit
// true colour, plain (type 2) or run-length encoded (type 10).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

struct TgaHeader {
  int idLength = 0;
  int colorMapType = 0;
  int imageType = 0;
  int colorMapFirst = 0, colorMapLength = 0, colorMapEntryBits = 0;
  int xOrigin = 0, yOrigin = 0;
  int width = 0, height = 0;
  int bitsPerPixel = 0;
  int descriptor = 0;  // alpha bits (low four), origin bits 4 and 5, interleave (192)
};

// -25 for anything that is not a readable TARGA file.
int ReadTgaHeader(std::span<const uint8_t> bytes, TgaHeader& header);
int LoadTgaHeader(const std::string& path, TgaHeader& header);  // -4 for a missing file
int ReadTga(std::span<const uint8_t> bytes, RgbImage& image, TgaHeader* header = nullptr);
int LoadTga(const std::string& path, RgbImage& image, TgaHeader* header = nullptr);

// The planes' area (the red plane's area is used for all three).
int EncodeTga(const RgbImage& image, bool rle, std::vector<uint8_t>& out);
int SaveTga(const std::string& path, const RgbImage& image, bool rle);

}  // namespace imaging
