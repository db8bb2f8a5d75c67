/*
 * Changes the pixels of an image's region in place, or builds a turned or compressed copy. The
 * level operations first build a 256-entry table and then send the region through ApplyTable, so a
 * refused argument leaves the image untouched. The neighbourhood filters share Filter3x3, which
 * feeds them unfiltered rows and limits their results to a byte. The histogram tables rest on
 * RegionHistogram and Cumulative. Nothing is kept between calls.
 */
#include "iv/process_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace iv {
namespace {

using imaging::ImageRecord;

uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

bool ValidLevel(int v) { return v >= 0 && v <= 255; }

// The cumulative sums with half weight at both ends.
std::array<uint32_t, 256> Cumulative(const Histogram& h) {
  // The halves are whole-number divisions, so a single pixel at 0 or at 255 adds nothing to the
  // sums.
  std::array<uint32_t, 256> c{};
  c[0] = h[0] / 2;
  for (int v = 1; v <= 254; ++v) c[v] = c[v - 1] + h[v];
  c[255] = c[254] + h[255] / 2;
  return c;
}

// The root rounded down, found one binary digit at a time with n keeping the remainder. For n =
// 10, bit 4 leaves n = 6 and r = 4, then bit 1 leaves n = 1 and r = 3.
uint32_t IntegerSqrt(uint32_t n) {
  uint32_t r = 0;
  for (uint32_t bit = 1u << 30; bit; bit >>= 2) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return r;
}

// The region as rows of `w` pixels starting at its left edge.
struct Region {
  int left, top, w, h;
  explicit Region(const ImageRecord& im)
      : left(im.area.left), top(im.area.top), w(im.area.Width()), h(im.area.Height()) {}
};

// A 3x3 filter: f(above, row, below, x) for every inner pixel, from the unfiltered rows.
template <typename F>
int Filter3x3(ImageRecord& image, F f) {
  const Region r(image);
  if (r.w < 3 || r.h < 3) return 0;
  // The filter writes into the image it reads, so the three rows around y are kept here as copies.
  // Without them, row y + 1 would be computed from an already filtered row y.
  std::vector<uint8_t> rows(static_cast<size_t>(r.w) * 3);
  uint8_t* prev = rows.data();
  uint8_t* cur = prev + r.w;
  uint8_t* next = cur + r.w;
  std::memcpy(prev, image.Row(r.top) + r.left, r.w);
  std::memcpy(cur, image.Row(r.top + 1) + r.left, r.w);
  for (int y = 1; y < r.h - 1; ++y) {
    std::memcpy(next, image.Row(r.top + y + 1) + r.left, r.w);
    uint8_t* out = image.Row(r.top + y) + r.left;
    for (int x = 1; x < r.w - 1; ++x) out[x] = Clamp(f(prev, cur, next, x));
    // Moves the copies up by one row; next then points to the oldest one, which the next pass
    // overwrites.
    std::swap(prev, cur);
    std::swap(cur, next);
  }
  return 0;
}

// Transposes 8x8 bytes held as eight little-endian rows: byte j of m[i] becomes byte i
// of m[j].
void TransposeBytes8(uint64_t m[8]) {
  // Exchanges the off-diagonal blocks by XOR, first 4x4 bytes, then 2x2, then single ones. t holds
  // the difference of the two blocks, so applying it to both swaps them without a spare copy.
  for (int i = 0; i < 4; ++i) {
    const uint64_t t = ((m[i] >> 32) ^ m[i + 4]) & 0x00000000FFFFFFFFull;
    m[i] ^= t << 32, m[i + 4] ^= t;
  }
  for (int i : {0, 1, 4, 5}) {
    const uint64_t t = ((m[i] >> 16) ^ m[i + 2]) & 0x0000FFFF0000FFFFull;
    m[i] ^= t << 16, m[i + 2] ^= t;
  }
  for (int i : {0, 2, 4, 6}) {
    const uint64_t t = ((m[i] >> 8) ^ m[i + 1]) & 0x00FF00FF00FF00FFull;
    m[i] ^= t << 8, m[i + 1] ^= t;
  }
}

// a, c and b are the rows above, at and below the pixel; x needs a neighbour on both sides, which
// the loop of Filter3x3 ensures.
inline int Neighbours(const uint8_t* a, const uint8_t* c, const uint8_t* b, int x) {
  return a[x - 1] + a[x] + a[x + 1] + c[x - 1] + c[x + 1] + b[x - 1] + b[x] + b[x + 1];
}

}  // namespace

int BrightenAllTable(int change, LevelTable* t) {
  if (change < -255 || change > 255) return kValueRefused;
  for (int v = 0; v < 256; ++v) (*t)[v] = Clamp(v + change);
  return 0;
}

const LevelTable& MidrangeTable() {
  static const LevelTable kTable = {
      0,   0,   0,   0,   0,   1,   1,   1,   2,   2,   2,   2,   4,   5,   6,   7,
      8,   12,  16,  20,  24,  26,  28,  30,  32,  34,  36,  38,  40,  44,  48,  52,
      57,  61,  65,  69,  73,  75,  77,  79,  81,  83,  84,  86,  87,  89,  91,  93,
      95,  97,  99,  101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125,
      127, 130, 132, 134, 136, 138, 140, 142, 144, 146, 148, 150, 152, 154, 156, 158,
      160, 162, 163, 164, 165, 166, 167, 168, 169, 170, 172, 174, 176, 178, 180, 182,
      184, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
      201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 215, 216, 217,
      218, 218, 219, 219, 220, 220, 221, 221, 222, 222, 223, 223, 224, 224, 225, 225,
      226, 226, 227, 227, 228, 229, 230, 230, 231, 231, 231, 232, 233, 233, 234, 234,
      235, 235, 235, 236, 236, 237, 237, 238, 238, 238, 239, 239, 239, 240, 240, 240,
      241, 241, 241, 242, 242, 242, 243, 243, 243, 244, 244, 244, 245, 245, 245, 246,
      246, 246, 247, 247, 247, 247, 248, 248, 248, 248, 249, 249, 249, 249, 250, 250,
      250, 250, 250, 251, 251, 251, 251, 251, 251, 252, 252, 252, 252, 252, 253, 253,
      253, 253, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
  };
  return kTable;
}

int BrightenHistogramTable(const Histogram& h, uint32_t pixels, LevelTable* t) {
  if (pixels < 16) return imaging::kDimensionsOutOfRange;
  const auto c = Cumulative(h);
  // 65025 is 255 squared, so s scales the total such that the root below reaches about 255 at the
  // last level. Below 0x3FFFF the product fits 32 bits; from there on the division comes first.
  // The minimum of 1 keeps small totals from a division by zero.
  uint32_t s = c[255] < 0x3FFFFu ? (c[255] * 8192u) / 65025u : (c[255] / 65025u) * 8192u;
  if (s == 0) s = 1;
  t->fill(255);
  int previous = 0;
  // While c[v] is below 0x80000, the product with 8192 stays within 32 bits. Levels after the
  // loop's end keep the 255 they were filled with.
  for (int v = 0; v < 256 && previous < 255 && c[v] < 0x80000u; ++v) {
    // With a total of 65025, s is 8192 and the result is the root of c[v]: a quarter of the total,
    // 16256, gives 127, where BrightenLinearTable would give 63.
    const uint32_t root = IntegerSqrt((c[v] * 8192u) / s);
    (*t)[v] = static_cast<uint8_t>(std::min<uint32_t>(root, 255));
    previous = (*t)[v];
  }
  return 0;
}

bool BrightenLinearTable(const Histogram& h, LevelTable* t) {
  const auto c = Cumulative(h);
  if (c[255] == 0) return false;
  // 64-bit: the product outgrows 32 bits on regions of more than 8 million pixels.
  for (int v = 0; v < 256; ++v)
    (*t)[v] = Clamp(static_cast<int>(static_cast<uint64_t>(c[v]) * 255u / c[255]));
  return true;
}

int ContrastTable(int lower, int upper, LevelTable* t) {
  if (lower > upper) std::swap(lower, upper);
  if (lower < 0 || upper > 255) return kValueRefused;
  for (int v = 0; v < 256; ++v) {
    // The last branch needs lower < v < upper, so its divisor is at least 2 and its product at
    // most 254 * 255, which fits 16 bits. For 15 to 240, v = 100 gives 85 * 255 / 225 = 96. Equal
    // bounds make a plain threshold.
    if (v <= lower) (*t)[v] = 0;
    else if (v >= upper) (*t)[v] = 255;
    else (*t)[v] = static_cast<uint8_t>(static_cast<uint16_t>((v - lower) * 255) / (upper - lower));
  }
  return 0;
}

int ExchangeTable(int lower, int upper, int level, LevelTable* t) {
  // The bounds may come in either order, and both belong to the exchanged range.
  if (lower > upper) std::swap(lower, upper);
  if (!ValidLevel(lower) || !ValidLevel(upper) || !ValidLevel(level)) return kValueRefused;
  for (int v = 0; v < 256; ++v) (*t)[v] = static_cast<uint8_t>(v >= lower && v <= upper ? level : v);
  return 0;
}

LevelTable NegativeTable() {
  LevelTable t;
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(255 - v);
  return t;
}

int KodalithTable(int threshold, LevelTable* t) {
  if (!ValidLevel(threshold)) return kValueRefused;
  // A value equal to the threshold becomes 255.
  for (int v = 0; v < 256; ++v) (*t)[v] = v < threshold ? 0 : 255;
  return 0;
}

Histogram RegionHistogram(const ImageRecord& image) {
  Histogram h{};
  const Region r(image);
  // Four counters interleaved so runs of one value do not serialise on one slot.
  std::vector<uint32_t> part(4 * 256, 0);
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* p = image.Row(r.top + y) + r.left;
    int x = 0;
    for (; x + 4 <= r.w; x += 4) {
      ++part[p[x]];
      ++part[256 + p[x + 1]];
      ++part[512 + p[x + 2]];
      ++part[768 + p[x + 3]];
    }
    for (; x < r.w; ++x) ++part[p[x]];
  }
  for (int v = 0; v < 256; ++v) h[v] = part[v] + part[256 + v] + part[512 + v] + part[768 + v];
  return h;
}

void ApplyTable(ImageRecord& image, const LevelTable& t) {
  const Region r(image);
  for (int y = 0; y < r.h; ++y) {
    uint8_t* p = image.Row(r.top + y) + r.left;
    for (int x = 0; x < r.w; ++x) p[x] = t[p[x]];
  }
}

int MeanLevel(const ImageRecord& image) {
  const Region r(image);
  // An empty region has no mean; returning here avoids dividing by its pixel count of 0.
  if (r.w <= 0 || r.h <= 0) return 0;
  const Histogram h = RegionHistogram(image);
  uint64_t sum = 0;
  for (int v = 0; v < 256; ++v) sum += static_cast<uint64_t>(h[v]) * v;
  return static_cast<int>(sum / (static_cast<uint64_t>(r.w) * r.h));
}

int Brighten(ImageRecord& image, int process, int change) {
  LevelTable t;
  switch (process) {
    case 1:
      if (int rc = BrightenAllTable(change, &t)) return rc;
      break;
    case 2: t = MidrangeTable(); break;
    case 3: {
      const Region r(image);
      // Negative sizes count as 0, so an empty region falls under the 16-pixel limit of
      // BrightenHistogramTable and is refused.
      const uint32_t n = static_cast<uint32_t>(std::max(0, r.w)) * static_cast<uint32_t>(std::max(0, r.h));
      if (int rc = BrightenHistogramTable(RegionHistogram(image), n, &t)) return rc;
      break;
    }
    case 4:
      // A region of only one 0 and one 255 has nothing to stretch: left as it is.
      if (!BrightenLinearTable(RegionHistogram(image), &t)) return 0;
      break;
    default: return kValueRefused;
  }
  ApplyTable(image, t);
  return 0;
}

int ExpandContrast(ImageRecord& image, int lower, int upper) {
  LevelTable t;
  if (int rc = ContrastTable(lower, upper, &t)) return rc;
  ApplyTable(image, t);
  return 0;
}

int ExchangeLevels(ImageRecord& image, int lower, int upper, int level) {
  LevelTable t;
  if (int rc = ExchangeTable(lower, upper, level, &t)) return rc;
  ApplyTable(image, t);
  return 0;
}

int Negative(ImageRecord& image) {
  ApplyTable(image, NegativeTable());
  return 0;
}

int Kodalith(ImageRecord& image, int threshold, int* used) {
  // The mean is taken before any pixel changes, and the caller learns it through used. After the
  // clamp KodalithTable cannot refuse, so its result is not looked at.
  if (threshold == 0) threshold = MeanLevel(image);
  threshold = std::clamp(threshold, 0, 255);
  if (used) *used = threshold;
  LevelTable t;
  KodalithTable(threshold, &t);
  ApplyTable(image, t);
  return 0;
}

int TraceOutlines(ImageRecord& image, int threshold, int* used) {
  // The threshold must come first: it leaves just 0 and 255, so Outline turns even areas to 0. A
  // 255 pixel with one black neighbour keeps 8 * 255 - 7 * 255 = 255, and a black pixel falls to 0
  // or below and stays black.
  if (int rc = Kodalith(image, threshold, used)) return rc;
  return Outline(image);
}

int Blur(ImageRecord& image, int amount) {
  return Filter3x3(image, [amount](const uint8_t* a, const uint8_t* c, const uint8_t* b, int x) {
    const int mean = (Neighbours(a, c, b, x) + c[x]) / 9;
    // Edges stronger than amount are kept: with amount 50, a pixel of 100 among eight of 200 has
    // the mean 188, and the difference of 88 leaves it at 100.
    const int d = mean - c[x];
    return (d < 0 ? -d : d) <= amount ? mean : c[x];
  });
}

int SharpenGentle(ImageRecord& image) {
  return Filter3x3(image, [](const uint8_t*, const uint8_t* c, const uint8_t*, int x) {
    // Looks along the row alone. An even area keeps its value, as the weights add up to 1; 100
    // between two pixels of 90 becomes 300 - 180 = 120.
    return 3 * c[x] - c[x - 1] - c[x + 1];
  });
}

int SharpenCoarse(ImageRecord& image) {
  return Filter3x3(image, [](const uint8_t* a, const uint8_t* c, const uint8_t* b, int x) {
    // Uses all eight neighbours, so the effect is stronger: 100 among eight pixels of 90 becomes
    // 900 - 720 = 180.
    return 9 * c[x] - Neighbours(a, c, b, x);
  });
}

int Outline(ImageRecord& image) {
  return Filter3x3(image, [](const uint8_t* a, const uint8_t* c, const uint8_t* b, int x) {
    // The weights add up to 0, so an even area becomes black and what remains is the difference
    // from the surroundings.
    return 8 * c[x] - Neighbours(a, c, b, x);
  });
}

int Pixellize(ImageRecord& image, int factor) {
  const Region r(image);
  const int n = std::min({r.w, r.h, 63});
  if (factor < 1 || factor > n) return kValueRefused;
  const uint32_t cells = static_cast<uint32_t>(factor) * factor;
  // One sum for each whole block across the region. Columns and rows that fill no whole block keep
  // their pixels: a width of 10 with factor 4 has two blocks and leaves columns 8 and 9.
  std::vector<uint32_t> sums(r.w / factor);
  for (int by = 0; by + factor <= r.h; by += factor) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = by; y < by + factor; ++y) {
      const uint8_t* p = image.Row(r.top + y) + r.left;
      for (size_t b = 0; b < sums.size(); ++b)
        for (int x = 0; x < factor; ++x) sums[b] += p[b * factor + x];
    }
    // The second pass starts after the sums of this band are complete, since it overwrites the
    // pixels they were read from.
    for (int y = by; y < by + factor; ++y) {
      uint8_t* p = image.Row(r.top + y) + r.left;
      for (size_t b = 0; b < sums.size(); ++b)
        std::memset(p + b * factor, static_cast<int>(sums[b] / cells), factor);
    }
  }
  return 0;
}

int Mirror(ImageRecord& image) {
  const Region r(image);
  for (int y = 0; y < r.h; ++y) {
    uint8_t* p = image.Row(r.top + y) + r.left;
    std::reverse(p, p + r.w);
  }
  return 0;
}

int Invert(ImageRecord& image) {
  const Region r(image);
  // Swaps rows from the outside in; with an odd height the middle row stays where it is.
  for (int y = 0; y < r.h / 2; ++y)
    std::swap_ranges(image.Row(r.top + y) + r.left, image.Row(r.top + y) + r.left + r.w,
                     image.Row(r.top + r.h - 1 - y) + r.left);
  return 0;
}

int RotateImage(const ImageRecord& from, ImageRecord& to, bool clockwise) {
  // The result is built in a record of its own and moved to the target at the end. The source is
  // therefore still whole while it is read, even if both are the same record, and a failed
  // allocation leaves the target as it was.
  ImageRecord fresh;
  if (int rc = imaging::AllocateImage(fresh, from.height, from.width)) return rc;
  fresh.palette = from.palette;
  fresh.paletteLength = from.paletteLength;
  const Region r(from);
  uint8_t* const dst = fresh.buffer.get();
  const size_t dw = static_cast<size_t>(fresh.width), sw = static_cast<size_t>(from.width);
  const uint8_t* const src = from.Row(r.top) + r.left;
  // Source pixel (x, y) goes to destination row x (clockwise) or w - 1 - x, column
  // h - 1 - y (clockwise) or y.
  auto put = [&](int x, int y, uint8_t value) {
    if (clockwise) dst[static_cast<size_t>(x) * dw + (r.h - 1 - y)] = value;
    else dst[static_cast<size_t>(r.w - 1 - x) * dw + y] = value;
  };
  const int w8 = r.w & ~7, h8 = r.h & ~7;
  // Blocks of 8x8 turned in registers, a band of 64 source rows at a time so that the
  // rows read and the destination lines written stay in the cache.
  for (int band = 0; band < h8; band += 64) {
    const int bandEnd = std::min(h8, band + 64);
    for (int x = 0; x < w8; x += 8)
      for (int y = band; y < bandEnd; y += 8) {
        uint64_t m[8];
        for (int i = 0; i < 8; ++i) std::memcpy(&m[i], src + static_cast<size_t>(y + i) * sw + x, 8);
        TransposeBytes8(m);  // m[j] holds column x + j, rows y .. y + 7
        for (int j = 0; j < 8; ++j) {
          if (clockwise) {
            // Clockwise, a lower source row lies further left, so the eight bytes go in reversed
            // order. With a region height of 16 and y = 0 they fill columns 8 to 15, and source
            // row 0 lands in column 15.
            const uint64_t reversed = __builtin_bswap64(m[j]);
            std::memcpy(dst + static_cast<size_t>(x + j) * dw + (r.h - 8 - y), &reversed, 8);
          } else {
            std::memcpy(dst + static_cast<size_t>(r.w - 1 - x - j) * dw + y, &m[j], 8);
          }
        }
      }
  }
  // The strips the blocks leave: the right columns and the bottom rows.
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* p = src + static_cast<size_t>(y) * sw;
    // Rows covered by blocks lack just the columns from w8 on; the rows from h8 on are turned
    // whole.
    for (int x = y < h8 ? w8 : 0; x < r.w; ++x) put(x, y, p[x]);
  }
  to = std::move(fresh);
  return 0;
}

int CompressRows(const ImageRecord& from, ImageRecord& to) {
  const int w = std::min(from.area.Width(), to.area.Width());
  // r counts the source rows left and is bounded by both heights. Five source rows make at most
  // four written ones, so the target cannot overflow.
  int r = std::min(from.area.Height(), to.area.Height());
  int src = from.area.top, dst = to.area.top;
  const int sl = from.area.left, dl = to.area.left;
  int written = 0;
  for (;;) {
    // The two tests end the work in front of an incomplete group: with r = 5, three rows are
    // copied and the last two are dropped.
    if (r <= 3) break;
    // Going from top to bottom, the target row never passes the source row when both start at the
    // same one, so the rows can be compressed within a single record.
    for (int i = 0; i < 3; ++i) std::memmove(to.Row(dst++) + dl, from.Row(src++) + sl, w);
    r -= 3, written += 3;
    if (r <= 2) break;
    const uint8_t* a = from.Row(src) + sl;
    const uint8_t* b = from.Row(src + 1) + sl;
    uint8_t* out = to.Row(dst++) + dl;
    for (int x = 0; x < w; ++x) out[x] = static_cast<uint8_t>((a[x] + b[x]) / 2);
    src += 2, r -= 2, ++written;
  }
  return written;
}

LevelTable GreyTable(const ImageRecord& image) {
  LevelTable t;
  for (int k = 0; k < 256; ++k) {
    if (image.paletteLength == 0) {
      t[k] = static_cast<uint8_t>(k);
      continue;
    }
    const uint8_t* e = &image.palette[k * 3];
    // The weights add up to 100, so a grey entry keeps its level and white stays 255.
    t[k] = static_cast<uint8_t>((30 * e[0] + 59 * e[1] + 11 * e[2]) / 100);
  }
  return t;
}

void ChangePaletteEntries(ImageRecord& image, int red, int green, int blue) {
  const int offsets[3] = {red, green, blue};
  // paletteLength counts bytes, three for each entry, so i % 3 picks the offset for red, green or
  // blue.
  for (int i = 0; i < image.paletteLength && i < imaging::kPaletteBytes; ++i)
    image.palette[i] = Clamp(image.palette[i] + offsets[i % 3]);
}

}  // namespace iv
