// PCX (run-length rows): 8-bit palette, 24-bit (three planes of 8 bits), 16-colour
// (four planes of 1 bit) and 1-bit images are read, 8-bit written (a grey image with
// the grey ramp as its palette).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

struct PcxHeader {
  int version = 0;
  int encoding = 0;
  int bitsPerPixel = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int planes = 0;
  int bytesPerLine = 0;
  int paletteInfo = 0;  // "palette interpretation"
  int Width() const { return xMax - xMin + 1; }
  int Height() const { return yMax - yMin + 1; }
};

// -16 for a file that is no PCX, a depth and plane count not read, or data that ends
// early.
int ReadPcxHeader(std::span<const uint8_t> bytes, PcxHeader& header);
int LoadPcxHeader(const std::string& path, PcxHeader& header);  // -4 for a missing file
// 8 bits: indices with the 256-colour tail (or the header's 16 colours, else grey);
// 1 bit in 2 to 4 planes: indices with the header's 16 colours; 1 bit: values 0 and 1
// with the header's first two colours. Three or four planes of 8 bits fill `rgb`
// (a fourth, alpha, plane is left out), all others `image`.
int ReadPcx(std::span<const uint8_t> bytes, ImageRecord& image, RgbImage& rgb,
            PcxHeader* header = nullptr);
int LoadPcx(const std::string& path, ImageRecord& image, RgbImage& rgb,
            PcxHeader* header = nullptr);
// For callers that take 8-bit images only: a 24-bit file is -16.
int ReadPcx(std::span<const uint8_t> bytes, ImageRecord& image, PcxHeader* header = nullptr);

int EncodePcx(const ImageRecord& image, std::vector<uint8_t>& out);
int SavePcx(const std::string& path, const ImageRecord& image);

}  // namespace imaging
