/*
 * Recolours a palette image around an operation that knows only grey values. ThroughBrightness
 * saves the region's indices, puts the value of each entry in their place and runs the operation.
 * RgbToHsv supplies the old hue and saturation, HsvToRgb joins them to the new value, and
 * NearestEntry finds the palette index for the result.
 */
#include "iv/process_colour.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace iv {

Hsv RgbToHsv(int r, int g, int b) {
  const int v = std::max({r, g, b});
  const int m = std::min({r, g, b});
  // Equal components have no hue; leaving here also keeps black from dividing by v = 0.
  if (v == m) return {0, 0, v};
  const int s = (v - m) * 255 / v;
  int x, y, base;
  if (b == m) x = g, y = r, base = 0;
  else if (r == m) x = b, y = g, base = 120;
  else x = r, y = b, base = 240;
  // t is ten times the hue on a circle of 256 steps, rounded in the next line: pure green gives
  // 30720 / 36 = 853 and h = 85.
  const int t = ((x - m) * 30720 / (x + y - 2 * m) + base * 256) / 36;
  const int h = t % 10 < 5 ? t / 10 : (t + 10) / 10;
  return {h, s, v};
}

Rgb HsvToRgb(const Hsv& c) {
  const int v = c.v;
  if (c.s == 0) return {v, v, v};
  const int d = c.h * 45 / 32;
  const int m = (v * 255 - v * c.s) / 255;
  const int span = v - m;
  // Undoes the hue fraction d / 120 = x / (x + span), x being the middle component's height above
  // m. At d = 60 x equals span, which is yellow.
  if (d <= 60) return {v, m + d * span / (120 - d), m};
  if (d <= 120) return {m + span * (120 - d) / d, v, m};
  if (d <= 180) return {m, v, m + (d - 120) * span / (240 - d)};
  if (d <= 240) return {m, m + span * (240 - d) / (d - 120), v};
  if (d <= 300) return {m + span * (d - 240) / (360 - d), m, v};
  return {v, m, m + span * (360 - d) / (d - 240)};
}

int NearestEntry(const imaging::ImageRecord& image, const Rgb& c) {
  int entries = image.paletteLength / 3;
  if (entries <= 0 || entries > 256) entries = 256;
  int best = 0, bestDistance = 1 << 30;
  for (int k = 0; k < entries; ++k) {
    const uint8_t* e = &image.palette[k * 3];
    const int dr = e[0] - c.r, dg = e[1] - c.g, db = e[2] - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = k;
  }
  return best;
}

int ThroughBrightness(imaging::ImageRecord& image, const GreyOperation& operation) {
  const imaging::ImageArea a = image.area;
  const int w = a.Width(), h = a.Height();
  if (w <= 0 || h <= 0) return 0;
  // The old indices, through the kit so that its memory limit holds.
  imaging::ImageRecord indices;
  if (imaging::AllocateImage(indices, w, h) != 0) return imaging::kInsufficientMemory;
  std::array<Hsv, 256> hsv;
  std::array<uint8_t, 256> value;
  for (int k = 0; k < 256; ++k) {
    const uint8_t* e = &image.palette[k * 3];
    hsv[k] = RgbToHsv(e[0], e[1], e[2]);
    value[k] = static_cast<uint8_t>(hsv[k].v);
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* p = image.Row(a.top + y) + a.left;
    std::memcpy(indices.Row(y), p, w);
    for (int x = 0; x < w; ++x) p[x] = value[p[x]];
  }
  if (int rc = operation(image)) {
    // The operation may have changed pixels before it failed, so the saved indices go back.
    for (int y = 0; y < h; ++y) std::memcpy(image.Row(a.top + y) + a.left, indices.Row(y), w);
    return rc;
  }
  // Every distinct (new value, old entry) pair is looked up once.
  std::vector<int16_t> recolour(256 * 256, -1);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = image.Row(a.top + y) + a.left;
    const uint8_t* old = indices.Row(y);
    for (int x = 0; x < w; ++x) {
      // The low byte is the old index and not its value, because entries of equal value can differ
      // in hue.
      int16_t& slot = recolour[p[x] << 8 | old[x]];
      if (slot < 0) {
        const Hsv& e = hsv[old[x]];
        slot = static_cast<int16_t>(NearestEntry(image, HsvToRgb({e.h, e.s, p[x]})));
      }
      p[x] = static_cast<uint8_t>(slot);
    }
  }
  return 0;
}

}  // namespace iv
