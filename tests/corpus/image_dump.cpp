// image_dump FILE: reads a picture with the imaging kit the way the viewer does (type
// by extension) and writes the record as it would be shown, as a binary PPM on stdout:
// an 8-bit record through its palette (grey levels when it has none), a 24-bit one from
// its three planes. A refusal prints the error code on stderr and exits 1.
#include <cstdio>
#include <string>
#include <strings.h>

#include "imaging/imaging.h"

namespace {

std::string Extension(const std::string& path) {
  size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: image_dump FILE\n");
    return 2;
  }
  const std::string path = argv[1], ext = Extension(path);
  imaging::ImageRecord image;
  imaging::RgbImage rgb;
  int rc;
  if (ext == "gif") rc = imaging::LoadGif(path, image);
  else if (ext == "pcx") rc = imaging::LoadPcx(path, image, rgb);
  else if (ext == "tga") rc = imaging::LoadTga(path, rgb);
  else if (ext == "tif" || ext == "tiff") rc = imaging::LoadTif(path, image, rgb);
  else if (ext == "png") rc = imaging::LoadPng(path, image, rgb);
  else if (ext == "jpg" || ext == "jpeg" || ext == "jpe") rc = imaging::LoadJpeg(path, image, rgb);
  else if (ext == "webp") rc = imaging::LoadWebp(path, rgb);
  else if (ext == "bmp") rc = imaging::LoadBmp(path, image, rgb);
  else {
    std::fprintf(stderr, "image_dump: unknown type '%s'\n", ext.c_str());
    return 2;
  }
  if (rc != 0) {
    std::fprintf(stderr, "error %d\n", rc);
    return 1;
  }
  const bool planes = !rgb.Empty();
  const imaging::ImageArea& area = planes ? rgb.red.area : image.area;
  const int w = area.Width(), h = area.Height();
  std::printf("P6\n%d %d\n255\n", w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char px[3];
      if (planes) {
        for (int c = 0; c < 3; ++c) px[c] = rgb.Plane(c).At(x, y);
      } else {
        const unsigned v = image.At(x, y);
        for (int c = 0; c < 3; ++c)
          px[c] = image.paletteLength == 0 ? v : image.palette[3 * v + c];
      }
      std::fwrite(px, 1, 3, stdout);
    }
  }
  return 0;
}
