// WebP through libwebp: lossy and lossless, with or without alpha (shown over the
// viewer's background), the first frame of an animation. Read into three planes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/image_record.h"

namespace imaging {

struct WebpHeader {
  int width = 0, height = 0;   // the canvas
  int format = 0;              // 0 mixed or unknown, 1 lossy, 2 lossless
  bool alpha = false;
  bool animated = false;
  int frames = 0;              // of an animation
};

// -28 for anything that is not a readable WebP file.
int ReadWebpHeader(std::span<const uint8_t> bytes, WebpHeader& header);
int LoadWebpHeader(const std::string& path, WebpHeader& header);  // -4 for a missing file
int ReadWebp(std::span<const uint8_t> bytes, RgbImage& rgb, WebpHeader* header = nullptr);
int LoadWebp(const std::string& path, RgbImage& rgb, WebpHeader* header = nullptr);

}  // namespace imaging
