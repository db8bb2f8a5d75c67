// TIFF, first directory: either byte order; no compression, LZW or PackBits; bilevel,
// grey, palette (1 to 8 bits) and RGB (8 bits, chunky or planar). Written in Intel
// order as 8-bit palette or grey (none, LZW, PackBits) or 24-bit RGB (none).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

struct TifHeader {
  bool intel = true;       // "II"; false for "MM"
  int width = 0, height = 0;
  int bitsPerSample = 0;
  int samplesPerPixel = 0;
  int compression = 0;
  int photometric = 0;
  int planarConfig = 0;
  bool IsRgb() const { return photometric == 2; }
};

enum class TifCompression { kNone = 0, kLzw = 1, kPackBits = 2 };

// -6 for anything that is not a readable TIFF.
int ReadTifHeader(std::span<const uint8_t> bytes, TifHeader& header);
int LoadTifHeader(const std::string& path, TifHeader& header);  // -4 for a missing file
// RGB files fill `rgb`, all others `image` (bilevel and grey as grey levels, palette
// images with their colour map).
int ReadTif(std::span<const uint8_t> bytes, ImageRecord& image, RgbImage& rgb,
            TifHeader* header = nullptr);
int LoadTif(const std::string& path, ImageRecord& image, RgbImage& rgb,
            TifHeader* header = nullptr);

int EncodeTif8(const ImageRecord& image, TifCompression compression, std::vector<uint8_t>& out);
int EncodeTif24(const RgbImage& image, std::vector<uint8_t>& out);
int SaveTif8(const std::string& path, const ImageRecord& image, TifCompression compression);
int SaveTif24(const std::string& path, const RgbImage& image);

}  // namespace imaging
