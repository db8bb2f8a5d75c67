// imaging_bench generate DIR       the 24-bit picture (gradients and noise) as base.tga
//                                  and its 256-colour version as base.gif
// imaging_bench convert FMT IN OUT decode IN (by its extension) and encode it as OUT
//   in FMT: gif pcx tga tga-rle tif tif-lzw tif-packbits tif24 bif eps
// imaging_bench photo DIR          a 6000x4000 photo-like picture as photo.jpg (24 MP)
// imaging_bench open IN            decode IN (png jpg webp bmp) as the viewer opens it
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "imaging/bif.h"
#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "imaging/png.h"
#include "imaging/webp.h"
#include "imaging/eps.h"
#include "imaging/gif.h"
#include "imaging/pcx.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"

using namespace imaging;

namespace {

constexpr int kW = 4000, kH = 3000;

int Generate(const std::string& dir) {
  RgbImage rgb;
  if (AllocateRgbImage(rgb, kW, kH) != 0) return 1;
  std::mt19937 rng(42);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Noise runs from -8 to 8, so a sum can leave the byte range: at x = 0 red may come to -8,
      // which a plain cast would wrap to 248 and clamp turns into 0.
      int noise = static_cast<int>(rng() % 17) - 8;
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      rgb.red.At(x, y) = clamp(x * 255 / kW + noise);
      rgb.green.At(x, y) = clamp(y * 255 / kH + noise);
      // A checkerboard of 200 by 150 pixel tiles at 40 or 200: x = 200, y = 0 gives tile sum 1,
      // hence 200 before noise.
      rgb.blue.At(x, y) = clamp(((x / 200 + y / 150) % 2) * 160 + 40 + noise);
    }
  if (SaveTga(dir + "/base.tga", rgb, false) != 0) return 1;
  // 3-3-2 levels: a fixed 256-colour palette.
  ImageRecord img;
  if (AllocateImage(img, kW, kH) != 0) return 1;
  // The index holds red in its top three bits, green in the next three and blue in the low two.
  // Index 181 (101 101 01) becomes red 182, green 182, blue 85.
  for (int i = 0; i < 256; ++i) {
    img.palette[3 * i] = static_cast<uint8_t>((i >> 5) * 255 / 7);
    img.palette[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
    img.palette[3 * i + 2] = static_cast<uint8_t>((i & 3) * 255 / 3);
  }
  img.paletteLength = 768;
  // The bits must be packed in the palette's order. Red 200, green 100, blue 50 give 192 + 12 + 0
  // = 204, which the palette shows as 218, 109, 0.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      img.At(x, y) = static_cast<uint8_t>((rgb.red.At(x, y) >> 5) << 5 | (rgb.green.At(x, y) >> 5) << 2 |
                                          rgb.blue.At(x, y) >> 6);
  return SaveGif(dir + "/base.gif", img, false, {}) != 0;
}

bool EndsWith(const std::string& s, const char* tail);

// Smooth shading with fine noise, as a camera's picture has, at quality 90.
int Photo(const std::string& dir) {
  constexpr int w = 6000, h = 4000;
  RgbImage rgb;
  if (AllocateRgbImage(rgb, w, h) != 0) return 1;
  std::mt19937 rng(9);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int n = static_cast<int>(rng() % 9) - 4;
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      rgb.red.At(x, y) = clamp(128 + (x % 800 - 400) * 127 / 400 + n);
      rgb.green.At(x, y) = clamp(y * 255 / h + n);
      rgb.blue.At(x, y) = clamp(((x / 300 + y / 200) % 3) * 90 + 30 + n);
    }
  return SaveJpeg(dir + "/photo.jpg", rgb, 90) != 0;
}

int Open(const std::string& in) {
  ImageRecord img;
  RgbImage rgb;
  return EndsWith(in, ".png")    ? LoadPng(in, img, rgb)
         : EndsWith(in, ".jpg")  ? LoadJpeg(in, img, rgb)
         : EndsWith(in, ".webp") ? LoadWebp(in, rgb)
                                 : LoadBmp(in, img, rgb);
}

// The length test comes first because the unsigned subtraction would wrap for a string shorter
// than the tail. The comparison is case-sensitive.
bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads by extension; the 24-bit formats take an 8-bit source through its palette.
int Convert(const std::string& fmt, const std::string& in, const std::string& out) {
  ImageRecord img;
  RgbImage rgb;
  // PCX and TIFF loaders receive both images, so the Empty tests below decide which one was
  // filled. BIF is given the generated picture's dimensions.
  int rc = EndsWith(in, ".gif")   ? LoadGif(in, img)
           : EndsWith(in, ".pcx") ? LoadPcx(in, img, rgb)
           : EndsWith(in, ".tga") ? LoadTga(in, rgb)
           : EndsWith(in, ".bif") ? LoadBif(in, kW, kH, img)
                                  : LoadTif(in, img, rgb);
  if (rc) return rc;
  bool wants24 = fmt == "tga" || fmt == "tga-rle" || fmt == "tif24";
  if (wants24 && rgb.Empty()) {
    if ((rc = AllocateRgbImage(rgb, img.width, img.height))) return rc;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        for (int c = 0; c < 3; ++c) rgb.Plane(c).At(x, y) = img.palette[3 * img.At(x, y) + c];
  }
  // Colours are not reduced here: a 24-bit source such as a .tga cannot go to an 8-bit format and
  // ends with this error.
  if (!wants24 && img.Empty()) return kUnreadableFile;
  if (fmt == "gif") return SaveGif(out, img, false, {});
  if (fmt == "pcx") return SavePcx(out, img);
  if (fmt == "bif") return SaveBif(out, img);
  if (fmt == "eps") return SaveEps(out, img, 3);
  if (fmt == "tga" || fmt == "tga-rle") return SaveTga(out, rgb, fmt == "tga-rle");
  if (fmt == "tif24") return SaveTif24(out, rgb);
  // "tif", like a name not matched above, is written uncompressed.
  auto c = fmt == "tif-lzw" ? TifCompression::kLzw : fmt == "tif-packbits" ? TifCompression::kPackBits
                                                                            : TifCompression::kNone;
  return SaveTif8(out, img, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "generate") == 0) return Generate(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "photo") == 0) return Photo(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
    int rc = Open(argv[2]);
    if (rc) std::fprintf(stderr, "error %d\n", rc);
    return rc ? 1 : 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "convert") == 0) {
    int rc = Convert(argv[2], argv[3], argv[4]);
    if (rc) std::fprintf(stderr, "error %d\n", rc);
    return rc ? 1 : 0;
  }
  std::fprintf(stderr, "usage: imaging_bench generate DIR | convert FMT IN OUT | photo DIR | open IN\n");
  return 2;
}
