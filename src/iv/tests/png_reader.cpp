/*
 * Decodes a PNG held in memory to packed 8-bit RGB through libpng's simplified API, filling the
 * frame only after the whole decode has succeeded.
 */
#include "png_reader.h"

#include <png.h>

#include <cstring>

namespace ivtest {

bool ReadPng(const std::vector<uint8_t>& bytes, vga::Frame* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on image.format, so the format is set first.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb = std::move(rgb);
  return true;
}

}  // namespace ivtest
