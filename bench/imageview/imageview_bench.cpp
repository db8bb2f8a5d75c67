// imageview_bench generate DIR: writes DIR/base.tga, 4000x3000, gradients and noise.
// imageview_bench reduce IN.tga OUT.gif: reads, reduces to 256 colours, writes a GIF.
#include <cstdio>
#include <random>
#include <string>

#include "iv/colour_reduce.h"
#include "imaging/imaging.h"

namespace {

// The generator has a fixed seed and std::mt19937 is fully specified by the standard, so every run
// writes the same pixels.
int Generate(const std::string& dir) {
  imaging::RgbImage img;
  if (imaging::AllocateRgbImage(img, 4000, 3000) != 0) return 1;
  std::mt19937 rng(7);
  for (int y = 0; y < 3000; ++y)
    for (int x = 0; x < 4000; ++x) {
      const int n = static_cast<int>(rng() % 24);
      // Dividing by 3999 lets the last column reach the full 255. The noise is 0 to 23 and only
      // adds, so a cap at the top is enough: x = 2000 gives 127, and noise of 23 makes it 150.
      img.red.At(x, y) = static_cast<uint8_t>(std::min(255, x * 255 / 3999 + n));
      img.green.At(x, y) = static_cast<uint8_t>(std::min(255, y * 255 / 2999 + n));
      img.blue.At(x, y) = static_cast<uint8_t>(std::min(255, (x + y) * 255 / 6998 + n));
    }
  return imaging::SaveTga(dir + "/base.tga", img, false) == 0 ? 0 : 1;
}

int Reduce(const std::string& in, const std::string& out) {
  imaging::RgbImage planes;
  if (imaging::LoadTga(in, planes) != 0) return 1;
  imaging::ImageRecord image;
  if (imaging::AllocateImage(image, planes.red.width, planes.red.height) != 0) return 1;
  image.area = planes.red.area;
  iv::ReduceColours(planes, image);
  return imaging::SaveGif(out, image, false, {}) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Raises the limit to 4 GiB before either command allocates an image. The shift is done in
  // size_t because 1 << 32 would overflow an int.
  imaging::SetImageMemoryLimit(size_t{1} << 32);
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "generate" && argc == 3) return Generate(argv[2]);
  if (cmd == "reduce" && argc == 4) return Reduce(argv[2], argv[3]);
  std::fprintf(stderr, "usage: imageview_bench generate DIR | reduce IN.tga OUT.gif\n");
  return 2;
}
