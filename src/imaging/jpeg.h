// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr, RGB, CMYK and
// YCCK (Adobe's inverted inks undone); turned upright by its EXIF orientation. Grey
// pictures read into the 8-bit record as grey levels, all others into three planes.
// Written as baseline RGB at a given quality.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

struct JpegHeader {
  int width = 0, height = 0;   // as stored, before turning upright
  int components = 0;
  int colourSpace = 0;         // libjpeg's J_COLOR_SPACE of the file
  bool progressive = false;
  int quality = 0;             // estimated from the luminance table, 1 to 100; 0 unknown
  int orientation = 1;
  std::string make, model, dateTime;  // EXIF, where present
};

constexpr int kDefaultJpegQuality = 90;

// -27 for anything that is not a readable JPEG.
int ReadJpegHeader(std::span<const uint8_t> bytes, JpegHeader& header);
int LoadJpegHeader(const std::string& path, JpegHeader& header);  // -4 for a missing file
int ReadJpeg(std::span<const uint8_t> bytes, ImageRecord& image, RgbImage& rgb, JpegHeader* header = nullptr);
int LoadJpeg(const std::string& path, ImageRecord& image, RgbImage& rgb, JpegHeader* header = nullptr);

// The planes' area at quality 1 to 100.
int EncodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out);
int SaveJpeg(const std::string& path, const RgbImage& image, int quality);

}  // namespace imaging
