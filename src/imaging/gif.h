// GIF87a and GIF89a: the first image of a file is read (interlaced or not, local or
// global colour table); files are written as one 256-colour image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

// The fields the information window shows.
struct GifHeader {
  std::string signature;       // the first six bytes, "GIF87a" or "GIF89a"
  int width = 0, height = 0;   // logical screen
  int colorResolutionBits = 0;
  int bitsPerPixel = 0;        // of the global table
  int backgroundColor = 0;
  int interlaced = 0;          // of the first image
  int lzwCodeSize = 0;         // of the first image
};

struct GifDate {
  int year = 1980, month = 1, day = 1;
};

// -17 for anything that is not a readable GIF.
int ReadGifHeader(std::span<const uint8_t> bytes, GifHeader& header);
int LoadGifHeader(const std::string& path, GifHeader& header);  // -4 for a missing file
// The first image into a new 8-bit record of the logical screen's size (widened when
// the image reaches outside it); pixels outside the image stay black (index 0).
int ReadGif(std::span<const uint8_t> bytes, ImageRecord& image, GifHeader* header = nullptr);
int LoadGif(const std::string& path, ImageRecord& image, GifHeader* header = nullptr);

// The image's area as a GIF file; gif89a adds the comment with the date.
int EncodeGif(const ImageRecord& image, bool gif89a, const GifDate& date,
              std::vector<uint8_t>& out);
int SaveGif(const std::string& path, const ImageRecord& image, bool gif89a,
            const GifDate& date);

}  // namespace imaging
