/*
 * Reduces 24-bit planes to an image with 256 palette entries, and expands an 8-bit image back to
 * planes. The reduction counts the 15-bit colours, sorts them by frequency and picks colours that
 * keep a minimum squared distance from one another, tuning that distance to fill the palette. One
 * table serves twice, first for pixel counts and then for the palette index of each colour, so the
 * choice must be finished before the mapping starts.
 */
#include "iv/colour_reduce.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace iv {
namespace {

struct Rgb5 {
  int r, g, b;
};

// Five bits a component, red highest: 1057 gives 1, 1, 1.
Rgb5 Split(int index) { return {index >> 10, (index >> 5) & 31, index & 31}; }

int Distance(const Rgb5& a, const Rgb5& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// None of these is a sum of three squares, so no distance equals them: a pass at 7 would choose
// the same colours as one at 6.
bool Skipped(int n) { return n == 7 || n == 15 || n == 23 || n == 28 || n == 31 || n == 47; }

// One pass: the first candidate, then every candidate farther than n from all chosen.
std::vector<int> Pass(const std::vector<int>& candidates, int n) {
  // Needs at least one candidate. The list comes sorted by count, so of two close colours the more
  // frequent one is kept.
  std::vector<int> chosen = {candidates[0]};
  std::vector<Rgb5> rgb = {Split(candidates[0])};
  for (size_t i = 1; i < candidates.size() && chosen.size() < 256; ++i) {
    const Rgb5 c = Split(candidates[i]);
    bool far = true;
    for (const Rgb5& p : rgb)
      if (Distance(c, p) <= n) {
        far = false;
        break;
      }
    if (far) chosen.push_back(candidates[i]), rgb.push_back(c);
  }
  return chosen;
}

}  // namespace

void ReduceColours(const imaging::RgbImage& planes, imaging::ImageRecord& dest) {
  const imaging::ImageArea& pa = planes.red.area;
  const int w = std::min(pa.Width(), dest.area.Width());
  const int h = std::min(pa.Height(), dest.area.Height());
  std::vector<uint16_t> table(32768, 0);
  auto colourAt = [&](int x, int y) {
    return (planes.red.At(pa.left + x, pa.top + y) >> 3) << 10 |
           (planes.green.At(pa.left + x, pa.top + y) >> 3) << 5 |
           (planes.blue.At(pa.left + x, pa.top + y) >> 3);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint16_t& c = table[colourAt(x, y)];
      // Stops at 65534 so that a large plain area cannot wrap the 16-bit counter.
      if (c < 65534) ++c;
    }
  std::vector<int> used;
  uint32_t sum = 0;
  for (int i = 0; i < 32768 && used.size() < 32761; ++i)
    if (table[i]) used.push_back(i), sum += table[i];
  // Equal counts keep their rising colour order, so the result is repeatable.
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return table[a] > table[b]; });

  std::vector<int> palette;
  if (!used.empty()) {
    // A tenth of the average count: 100000 pixels in 500 colours give 200 / 10 = 20. The loop
    // below halves it until 256 colours lie above it or it reaches 0, which admits every colour in
    // the list.
    uint32_t threshold = (sum / used.size()) / (256 / 30 + 2);
    auto countAbove = [&](uint32_t t) {
      size_t j = 0;
      while (j < used.size() && table[used[j]] > t) ++j;
      return j;
    };
    size_t j = countAbove(threshold);
    while (j < 256 && threshold > 0) {
      threshold /= 2;
      j = countAbove(threshold);
    }
    if (j == 0) j = used.size();
    std::vector<int> candidates(used.begin(), used.begin() + static_cast<long>(j));
    int n = j < 17 ? 100 : static_cast<int>(j / 757);
    palette = Pass(candidates, n);
    // The palette is full: widen the distance and keep the last pass that still gave 256 colours.
    if (palette.size() >= 256) {
      for (;;) {
        do ++n; while (Skipped(n));
        std::vector<int> next = Pass(candidates, n);
        if (next.size() < 256) break;
        palette = std::move(next);
      }
    } else {
      // Too few colours: narrow the distance. At 0 every candidate is taken, up to 256, so going
      // lower would gain nothing.
      while (palette.size() < 256) {
        do --n; while (n >= 0 && Skipped(n));
        if (n < 0) break;
        palette = Pass(candidates, n);
      }
    }
  }
  if (palette.empty()) palette.push_back(0);
  std::vector<Rgb5> rgb;
  for (int c : palette) rgb.push_back(Split(c));
  while (rgb.size() < 256) rgb.push_back(rgb[0]);
  for (int c : used) {
    const Rgb5 col = Split(c);
    // Just a strictly smaller distance wins, so the padding copies of colour 0 are not chosen over
    // it.
    int best = 0, bestD = 1 << 30;
    for (int k = 0; k < 256; ++k) {
      const int d = Distance(col, rgb[k]);
      if (d < bestD) bestD = d, best = k;
    }
    table[c] = static_cast<uint16_t>(best);
  }
  for (int k = 0; k < 256; ++k) {
    // Five bits back to eight: 31 becomes 248.
    dest.palette[k * 3] = static_cast<uint8_t>(rgb[k].r * 8);
    dest.palette[k * 3 + 1] = static_cast<uint8_t>(rgb[k].g * 8);
    dest.palette[k * 3 + 2] = static_cast<uint8_t>(rgb[k].b * 8);
  }
  dest.paletteLength = imaging::kPaletteBytes;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dest.At(dest.area.left + x, dest.area.top + y) = static_cast<uint8_t>(table[colourAt(x, y)]);
}

int PlanesFromImage(const imaging::ImageRecord& image, imaging::RgbImage& planes) {
  if (int rc = imaging::AllocateRgbImage(planes, image.width, image.height)) return rc;
  // The region is carried over, but the loops below convert the whole image.
  for (int i = 0; i < 3; ++i) planes.Plane(i).area = image.area;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int v = image.At(x, y);
      for (int i = 0; i < 3; ++i)
        planes.Plane(i).At(x, y) =
            image.paletteLength == 0 ? static_cast<uint8_t>(v) : image.palette[v * 3 + i];
    }
  return 0;
}

}  // namespace iv
