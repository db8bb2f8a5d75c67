// PNG through libpng: every colour type and depth, interlaced or not, transparency
// shown over the viewer's background. Palette pictures read into the 8-bit record
// with their palette, plain grey ones as grey levels, all others into three planes;
// 16-bit samples keep their high byte. Written as 8-bit palette or grey, or RGB.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

struct PngHeader {
  int width = 0, height = 0;
  int bitDepth = 0;
  int colourType = 0;      // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
  int interlace = 0;       // 0 none, 1 Adam7
  int paletteEntries = 0;
  bool transparency = false;  // a tRNS chunk
  bool animated = false;      // an acTL chunk: the first frame is shown
};

// -26 for anything that is not a readable PNG.
int ReadPngHeader(std::span<const uint8_t> bytes, PngHeader& header);
int LoadPngHeader(const std::string& path, PngHeader& header);  // -4 for a missing file
int ReadPng(std::span<const uint8_t> bytes, ImageRecord& image, RgbImage& rgb, PngHeader* header = nullptr);
int LoadPng(const std::string& path, ImageRecord& image, RgbImage& rgb, PngHeader* header = nullptr);

// The area of the 8-bit image (palette, or grey levels without one), or of the planes.
int EncodePng8(const ImageRecord& image, std::vector<uint8_t>& out);
int EncodePng24(const RgbImage& image, std::vector<uint8_t>& out);
int SavePng8(const std::string& path, const ImageRecord& image);
int SavePng24(const std::string& path, const RgbImage& image);

}  // namespace imaging
