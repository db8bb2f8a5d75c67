/*
 * Builds an EPS text in memory from the image's area and writes it to a file. The order is fixed
 * by PostScript: comments, an optional colour table, the image operator, then the pixels in hex,
 * which that operator reads from the rest of the file.
 */
#include "imaging/eps.h"

#include <cstdio>

#include "imaging/image_file.h"

namespace imaging {
namespace {

void Append(std::vector<uint8_t>& out, const char* text, int n) {
  out.insert(out.end(), text, text + n);
}

}  // namespace

int EncodeEps(const ImageRecord& image, int format, std::vector<uint8_t>& out) {
  static const char kHex[] = "0123456789abcdef";
  const ImageArea& a = image.area;
  const int w = a.Width(), h = a.Height();
  // Format 3 without a palette falls back to 2, so no empty colour table is written.
  const int v = format == 3 && image.paletteLength > 0 ? 3 : 2;
  out.clear();
  out.reserve(static_cast<size_t>(w) * h * 2 + 2048);
  char text[512];
  int n = std::snprintf(text, sizeof text,
                        "%%!PS-Adobe-%d.0 EPSF-%d.0\r\n%%%%BoundingBox: 0 0 %d %d\r\n"
                        "%%%%Creator: Victor\r\n%%%%Title: Image\r\n%%%%EndComments\r\n",
                        v, v, w, h);
  Append(out, text, n);
  if (v == 3) {
    static const char kOpen[] = "[/Indexed /DeviceRGB 255 <";
    Append(out, kOpen, sizeof kOpen - 1);
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        // Each byte becomes two hex digits: 0xA7 gives "a7".
        uint8_t x = image.palette[3 * i + c];
        out.push_back(kHex[x >> 4]);
        out.push_back(kHex[x & 15]);
      }
      out.push_back(' ');
    }
    static const char kClose[] = ">] setcolorspace\r\n";
    Append(out, kClose, sizeof kClose - 1);
  }
  // picstr holds one row of w bytes. The matrix [w 0 0 -h 0 h] turns the picture over, because
  // rows are sent from the top while PostScript counts y from the bottom.
  n = std::snprintf(text, sizeof text,
                    "/picstr %d string def\r\n0 0 translate\r\n%d %d scale\r\n%d %d 8\r\n"
                    "[%d 0 0 -%d 0 %d]\r\n{currentfile picstr readhexstring pop}\r\nimage\r\n",
                    w, w, h, w, h, w, h, h);
  Append(out, text, n);
  for (int y = a.top; y <= a.bottom; ++y) {
    const uint8_t* row = image.Row(y) + a.left;
    for (int x = 0; x < w; ++x) {
      out.push_back(kHex[row[x] >> 4]);
      out.push_back(kHex[row[x] & 15]);
    }
  }
  static const char kEnd[] = "\r\nshowpage\r\n";
  Append(out, kEnd, sizeof kEnd - 1);
  return kImageOk;
}

int SaveEps(const std::string& path, const ImageRecord& image, int format) {
  std::vector<uint8_t> bytes;
  int rc = EncodeEps(image, format, bytes);
  if (rc != kImageOk) return rc;
  return WriteImageFile(path, bytes);
}

}  // namespace imaging
