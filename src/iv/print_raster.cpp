/*
 * Turns a grey picture into the bytes of a PCL raster job. LayoutFor fixes the page rectangle, and
 * AppendRasterJob fits the picture into it with the repeat patterns of MakeScalePattern. Each
 * raster row is made black and white, by ErrorRows or by the screen, packed to bits and appended
 * behind its own escape sequence. A refused layout returns before the first byte is added to the
 * caller's vector.
 */
#include "iv/print_raster.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace iv {
namespace {

constexpr int kRightLimit = 2399;
constexpr int kBottomLimit = 3149;

const uint8_t kScreen[8][8] = {
    {112, 40, 72, 104, 144, 176, 208, 136}, {88, 8, 16, 48, 192, 232, 240, 168},
    {56, 24, 0, 80, 160, 224, 248, 200},    {96, 64, 32, 120, 128, 216, 184, 152},
    {148, 180, 212, 140, 116, 44, 76, 108}, {196, 236, 244, 172, 92, 12, 20, 52},
    {164, 228, 252, 204, 60, 28, 4, 84},    {132, 220, 188, 156, 100, 68, 36, 124},
};

// The number of values picks the call, so a format with a count other than 1, 3 or 12 needs a case
// of its own. The formatted text must stay below 256 bytes, as n is the length snprintf wanted to
// write.
void Append(std::vector<uint8_t>* out, const char* format, std::initializer_list<int> values) {
  char text[256];
  const int* v = values.begin();
  int n = 0;
  switch (values.size()) {
    case 1: n = std::snprintf(text, sizeof text, format, v[0]); break;
    case 3: n = std::snprintf(text, sizeof text, format, v[0], v[1], v[2]); break;
    case 12:
      n = std::snprintf(text, sizeof text, format, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                        v[8], v[9], v[10], v[11]);
      break;
    default: n = std::snprintf(text, sizeof text, "%s", format); break;
  }
  out->insert(out->end(), text, text + n);
}

// Jarvis, Judice and Ninke weights of the twelve earlier neighbours: rows -2, -1, 0.
struct Tap {
  int dr, dc, weight;
};
constexpr Tap kTaps[] = {
    {-2, -2, 1}, {-2, -1, 3}, {-2, 0, 5}, {-2, 1, 3}, {-2, 2, 1},
    {-1, -2, 3}, {-1, -1, 5}, {-1, 0, 7}, {-1, 1, 5}, {-1, 2, 3},
    {0, -2, 5},  {0, -1, 7},
};

// The three error rows laid end to end, as one array: the reach of a neighbour past a
// row's end lands in the next row, before the array's start it reads 0.
class ErrorRows {
 public:
  explicit ErrorRows(int width) : width_(width), e_(static_cast<size_t>(width) * 3, 0) {}
  // 1 for white.
  int Pixel(int x, int grey) {
    int sum = 0;
    for (const Tap& t : kTaps) {
      const long i = static_cast<long>(2 + t.dr) * width_ + x + t.dc;
      if (i >= 0 && i < static_cast<long>(e_.size())) sum += t.weight * e_[i];
    }
    // The weights add up to 48. On a first row of grey 100, o runs 100, 114, 127, 130: three black
    // pixels, then a white one that passes on 130 - 255 = -125.
    const int o = sum / 48 + grey;  // truncated toward zero
    const bool white = o > 128;
    e_[static_cast<size_t>(2) * width_ + x] = white ? o - 255 : o;
    return white;
  }
  // Rows 1 and 2 become rows 0 and 1; row 2 keeps its values.
  void NextRow() { std::copy(e_.begin() + width_, e_.end(), e_.begin()); }

 private:
  int width_;
  std::vector<int> e_;
};

}  // namespace

PrintLayout LayoutFor(int dpi, int size, int row, int column, int border, bool diffusion,
                      int w, int h) {
  PrintLayout p;
  p.dpi = dpi;
  p.border = border;
  p.diffusion = diffusion;
  p.x0 = column;
  p.x1 = std::min(dpi * size, kRightLimit);
  p.y0 = row;
  // Keeps the proportions: 320:200 over 2400 dots gives 200 * 2400 / 320 = 1500 rows. A w of 0
  // leaves y1 below y0, an empty range that AppendRasterJob refuses.
  const long height = w > 0 ? static_cast<long>(static_cast<int32_t>(h * (p.x1 - p.x0 + 1))) / w : 0;
  p.y1 = static_cast<int>(std::min<long>(p.y0 + height - 1, kBottomLimit));
  return p;
}

// Source pixel k is repeated whole + extra[k % 256] times. From 320 to 480, whole is 1, the rest
// of 160 makes f = 128 flags and a = 510, so the flags begin at 0, 2, 4. When shrinking, whole is
// 0 and just the flagged pixels appear.
ScalePattern MakeScalePattern(int to, int from) {
  ScalePattern p;
  if (from <= 0) return p;
  p.whole = to / from;
  const int rest = to % from;
  int f = rest * 256 / from;
  if ((rest * 256) % from > from / 2) ++f;
  if (f <= 0) return p;
  const uint16_t a = static_cast<uint16_t>(65280 / f);
  for (int i = 0; i < f; ++i) {
    // The product stays below 65280, so 16 bits hold it; its high byte, rounded by bit 7, is the
    // place of the flag.
    const uint16_t ai = static_cast<uint16_t>(a * i);
    p.extra[std::min(255, (ai >> 8) + ((ai >> 7) & 1))] = 1;
  }
  return p;
}

int HalftoneEntry(int r, int c) { return kScreen[r & 7][c & 7]; }

int AppendRasterJob(const imaging::ImageRecord& grey, const PrintLayout& l, std::vector<uint8_t>* out) {
  if (l.dpi != 300 && l.dpi != 150 && l.dpi != 100 && l.dpi != 75) return imaging::kDimensionsOutOfRange;
  const int m = 300 / l.dpi;
  const int ws = grey.area.Width(), hs = grey.area.Height();
  if (ws <= 0 || hs <= 0) return imaging::kDimensionsOutOfRange;
  const int w0 = (l.x1 - l.x0 + 1) / m, h0 = (l.y1 - l.y0 + 1) / m;
  // The scale is cut to whole 1/256 steps, so the raster can fall short of the room: 300 source
  // pixels in 1000 give 853 / 256 and 999 columns.
  const int outW = static_cast<int>((static_cast<int32_t>(w0 * 256 / ws) * ws) / 256);
  const int outH = static_cast<int>((static_cast<int32_t>(h0 * 256 / hs) * hs) / 256);
  if (outW <= 0 || outH <= 0 || outW < l.border || outH < l.border || l.x0 + outW > 2400 ||
      l.y0 + outH >= 3151)
    return imaging::kDimensionsOutOfRange;

  Append(out, "\033*r0F\033*t%dR\033*p%dx%dY\033*r1A", {l.dpi, l.x0, l.y0});
  const ScalePattern px = MakeScalePattern(outW, ws), py = MakeScalePattern(outH, hs);
  // The source pixel of every output column, worked out once.
  std::vector<int> column(outW);
  // Should the flags add up to fewer than outW columns, the last source column fills the rest.
  for (int k = 0, x = 0; x < outW; ++k)
    for (int n = px.whole + px.extra[k % 256]; n > 0 && x < outW; --n) column[x++] = std::min(k, ws - 1);

  const int bytes = (outW + 7) / 8;
  std::vector<uint8_t> line(outW), packed(bytes);
  ErrorRows errors(outW);
  int sent = 0;
  for (int j = 0; j < hs && sent < outH; ++j) {
    const uint8_t* src = grey.Row(grey.area.top + j) + grey.area.left;
    for (int x = 0; x < outW; ++x) line[x] = src[column[x]];
    for (int n = py.whole + py.extra[j % 256]; n > 0 && sent < outH; --n, ++sent) {
      std::fill(packed.begin(), packed.end(), 0);
      const uint8_t* screen = kScreen[sent & 7];
      for (int x = 0; x < outW; ++x) {
        const int white = l.diffusion ? errors.Pixel(x, line[x]) : screen[x & 7] < line[x];
        packed[x >> 3] |= static_cast<uint8_t>(white << (7 - (x & 7)));
      }
      // The spare bits of the last byte are set as white, and the inversion below then clears
      // them, since a set bit prints a black dot. With outW = 10 the mask is 63.
      if (outW % 8) packed[bytes - 1] |= static_cast<uint8_t>((1 << (8 - outW % 8)) - 1);
      for (uint8_t& b : packed) b = static_cast<uint8_t>(~b);
      // A repeated source row is diffused anew, from the errors of the raster row before it.
      if (l.diffusion) errors.NextRow();
      Append(out, "\033*b%dW", {bytes});
      out->insert(out->end(), packed.begin(), packed.end());
    }
  }
  if (l.border != 0) {
    const int g = l.border, xr = l.x0 + m * outW, yb = l.y0 + m * outH;
    // Top, bottom, right and left bar, in this order: the second and fourth give no size and reuse
    // the one set just before. Positions are in 1/300 inch, so 1000 pixels at 150 dpi span 2000.
    Append(out,
           "\033*p%dx%dY\033*c%da%db0P\033*p%dx%dY\033*c0P\033*p%dx%dY\033*c%da%db0P\033*p%dx%dY\033*c0P",
           {l.x0, l.y0, xr - l.x0, g, l.x0, yb - g, xr - g, l.y0, g, yb - l.y0, l.x0, l.y0});
  }
  Append(out, "\033*rB", {});
  return 0;
}

}  // namespace iv
