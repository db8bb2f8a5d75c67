// BIF: raw grey levels, one byte per pixel, rows from the top, no header. The size is
// not stored; the caller gives it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

// A file shorter than width * height leaves the missing pixels black; extra bytes are
// ignored. The image has no palette (grey levels).
int ReadBif(std::span<const uint8_t> bytes, int width, int height, ImageRecord& image);
int LoadBif(const std::string& path, int width, int height, ImageRecord& image);

// The image's area, pixel values as they are.
int EncodeBif(const ImageRecord& image, std::vector<uint8_t>& out);
int SaveBif(const std::string& path, const ImageRecord& image);

}  // namespace imaging
