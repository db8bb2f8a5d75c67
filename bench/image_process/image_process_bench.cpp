// image_process_bench generate DIR        the 24-bit picture (gradients and noise) as base.tga
// image_process_bench OP IN.tga OUT.tga   load, run OP on the three planes, save as TARGA;
//   OP: negative blur rotate mirror grey reduce, or copy (no operation: the file work alone). The time of the operation alone goes
//   to standard error ("op SECONDS").
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "iv/colour_reduce.h"
#include "iv/process_ops.h"
#include "iv/process_route.h"
#include "imaging/imaging.h"

using namespace imaging;

namespace {

constexpr int kW = 4000, kH = 3000;

int Generate(const std::string& dir) {
  RgbImage rgb;
  if (AllocateRgbImage(rgb, kW, kH) != 0) return 1;
  std::mt19937 rng(42);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int noise = static_cast<int>(rng() % 17) - 8;
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      rgb.red.At(x, y) = clamp(x * 255 / kW + noise);
      rgb.green.At(x, y) = clamp(y * 255 / kH + noise);
      rgb.blue.At(x, y) = clamp(((x / 200 + y / 150) % 2) * 160 + 40 + noise);
    }
  return SaveTga(dir + "/base.tga", rgb, false) != 0;
}

int Run(const std::string& op, const std::string& in, const std::string& out) {
  iv::Viewer v;
  v.is24 = 1;
  v.hiColor = 1;  // the planes are the image: no display copy to keep
  if (int rc = LoadTga(in, v.planes)) return rc;
  const auto start = std::chrono::steady_clock::now();
  int rc = 0;
  ImageRecord reduced;
  if (op == "negative") rc = iv::ApplyByRoute(v, iv::Route::kBrightness, iv::Negative);
  else if (op == "blur") rc = iv::ApplyByRoute(v, iv::Route::kBrightness, [](ImageRecord& p) { return iv::Blur(p, 255); });
  else if (op == "rotate") rc = iv::RotateCurrent(v, true);
  else if (op == "mirror") rc = iv::ApplyByRoute(v, iv::Route::kDirect, iv::Mirror);
  else if (op == "grey") rc = iv::GreyScaleCurrent(v);
  else if (op == "reduce") {
    rc = AllocateImage(reduced, v.planes.red.width, v.planes.red.height);
    if (rc == 0) iv::ReduceColours(v.planes, reduced);
  } else if (op != "copy") {
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "op %.4f\n", seconds);
  if (rc) return rc;
  if (op == "reduce") {
    RgbImage back;
    if (int r = iv::PlanesFromImage(reduced, back)) return r;
    return SaveTga(out, back, false);
  }
  return SaveTga(out, v.planes, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "generate") == 0) return Generate(argv[2]);
  if (argc == 4) {
    const int rc = Run(argv[1], argv[2], argv[3]);
    if (rc) std::fprintf(stderr, "error %d\n", rc);
    return rc ? 1 : 0;
  }
  std::fprintf(stderr, "usage: image_process_bench generate DIR | OP IN.tga OUT.tga\n");
  return 2;
}
