// The few EXIF fields the viewer uses: how the camera held the picture, who made the
// camera and when the picture was taken. Bounds-checked; anything odd is left unset.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace imaging {

struct ExifFields {
  int orientation = 1;  // 1 to 8 as the tag defines them; 1 when absent or odd
  std::string make, model;
  std::string dateTime;  // "YYYY:MM:DD HH:MM:SS", the original's date when given
};

// `tiff` is the EXIF body after its "Exif\0\0" mark: a TIFF header and directories.
ExifFields ParseExif(std::span<const uint8_t> tiff);

}  // namespace imaging
