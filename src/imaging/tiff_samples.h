// The decoded samples of a TIFF image, whichever reader decoded them, and their
// conversion to the image record: one set of rules for both readers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/image_record.h"
#include "imaging/tiff.h"

namespace imaging {

struct TifSamples {
  int width = 0, height = 0;
  int bitsPerSample = 0, samplesPerPixel = 0;
  int photometric = 0;       // 0 white is zero, 1 black is zero, 2 RGB, 3 palette, 5 CMYK
  int sampleFormat = 1;      // 1 unsigned, 2 signed
  bool planar = false;       // one plane per sample
  bool intel = true;         // byte order of 16- and 32-bit samples in the rows
  bool associatedAlpha = false;  // the first extra sample is premultiplied alpha
  std::vector<uint32_t> colorMap;  // palette images: red, green, blue runs of 16-bit values
  std::vector<const uint8_t*> rowAt;  // plane p's row y at [p * height + y]
  std::vector<uint8_t> storage;       // where decoded rows live
};

// RGB and CMYK fill `rgb`, all others `image`. -6 for a kind of sample that has no
// conversion, -14 when memory is short.
int TifSamplesToImage(const TifSamples& s, ImageRecord& image, RgbImage& rgb);

// Through libtiff: every compression, tiles, bit order and directory format it reads.
// -6 when it cannot read the first image.
int ReadTifWithLibtiff(std::span<const uint8_t> bytes, TifSamples& s);
// The header fields of a file only libtiff can parse (BigTIFF).
int ReadTifFieldsWithLibtiff(std::span<const uint8_t> bytes, TifHeader& header);

}  // namespace imaging
