/*
 * Reads TARGA bytes into three colour planes and writes planes as 24-bit files. ReadTga takes the
 * 18-byte header, has FormOf accept or refuse its pixel form, steps over the id and colour map,
 * and compares the pixel count with the data left before it allocates. Plain 24 and 32-bit rows
 * stored left to right then go straight to the planes; other forms pass pixel by pixel through
 * PixelStore, which tracks the place and flips for the origin, fed by ReadRuns when run-length
 * encoded. EncodeTga builds the whole file in memory, and SaveTga writes it out.
 */
#include "imaging/targa.h"

#include <algorithm>
#include <cstring>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"

namespace imaging {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Repeats the top bits below, so the ends of the range meet: 31 gives 248 | 7 = 255, 16 gives 128
// | 4 = 132, 0 stays 0.
uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

// One stored value (little-endian, `bytes` wide) as a colour.
Rgb DecodeColour(const uint8_t* p, int bits) {
  switch (bits) {
    case 15:
    case 16: {
      // Five bits each of red, green and blue from the top down; bit 15 is ignored. 0x7C00 is pure
      // red.
      unsigned v = Le16(p);
      return {Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31)};
    }
    case 24:
    case 32:
      return {p[2], p[1], p[0]};
    default:
      return {p[0], p[0], p[0]};
  }
}

// What a header says of its pixels.
struct TgaForm {
  int kind = 0;  // 1 mapped, 2 true colour, 3 grey
  bool rle = false;
  int bits = 0;
  int bpp = 0;  // bytes a stored pixel
};

// The pixel form of a header this reader takes; false for any other.
bool FormOf(const TgaHeader& h, TgaForm& f) {
  // Type 10 is 8 + 2, run-length encoded true colour. The masks alone would also take type 33 as
  // mapped, hence the limit of 11 below.
  f.kind = h.imageType & 7;
  f.rle = h.imageType & 8;
  f.bits = h.bitsPerPixel;
  f.bpp = (f.bits + 7) / 8;
  if (f.kind < 1 || f.kind > 3 || h.imageType > 11 || h.colorMapType > 1) return false;
  if (h.width < 1 || h.height < 1) return false;
  const int bits = f.bits;
  if (f.kind == 1) return h.colorMapType == 1 && (bits == 8 || bits == 16);
  if (f.kind == 2) return bits == 15 || bits == 16 || bits == 24 || bits == 32;
  return bits == 8 || bits == 16;
}

// Steps `pos` over the colour map, keeping its colours when the pixels index it;
// false when the map is of no width this reader takes or runs past the end.
bool ReadColourMap(std::span<const uint8_t> b, const TgaHeader& h, int kind, size_t& pos, std::vector<Rgb>& map) {
  if (h.colorMapType != 1) return true;
  const int eb = h.colorMapEntryBits;
  if (eb != 15 && eb != 16 && eb != 24 && eb != 32) return false;
  const size_t entryBytes = static_cast<size_t>((eb + 7) / 8);
  const size_t mapBytes = entryBytes * h.colorMapLength;
  if (pos + mapBytes > b.size()) return false;
  if (kind == 1) {
    // Entries before colorMapFirst are filled with black so that pixel values index the map
    // directly: first 10 and length 5 give 15 entries, with the file's colours in 10 to 14.
    map.resize(static_cast<size_t>(h.colorMapFirst) + h.colorMapLength, Rgb{0, 0, 0});
    for (int i = 0; i < h.colorMapLength; ++i) map[h.colorMapFirst + i] = DecodeColour(&b[pos + entryBytes * i], eb);
  }
  // Moves on even when the map is not kept, since the pixels start after it.
  pos += mapBytes;
  return true;
}

// The common true-colour file: whole rows split into the planes at once.
void SplitTrueColourRows(const uint8_t* data, const TgaHeader& h, int bpp, RgbImage& image) {
  const bool topDown = h.descriptor & 0x20;
  const size_t w = static_cast<size_t>(h.width);
  for (int fyRow = 0; fyRow < h.height; ++fyRow) {
    const int y = topDown ? fyRow : h.height - 1 - fyRow;
    uint8_t* rr = image.red.Row(y);
    uint8_t* gg = image.green.Row(y);
    uint8_t* bb = image.blue.Row(y);
    const uint8_t* p = data + static_cast<size_t>(fyRow) * w * bpp;
    for (size_t x = 0; x < w; ++x, p += bpp) {
      bb[x] = p[0];
      gg[x] = p[1];
      rr[x] = p[2];
    }
  }
}

// Stores pixels, taken in file order, into the planes where the image's origin puts them.
class PixelStore {
 public:
  // Holds references, so the image, header, form and map must outlive the store. The first
  // StartRow needs at least one row, which FormOf has made sure of.
  PixelStore(RgbImage& image, const TgaHeader& h, const TgaForm& f, const std::vector<Rgb>& map)
      : image_(image), h_(h), f_(f), map_(map), pixels_(static_cast<size_t>(h.width) * h.height),
        topDown_(h.descriptor & 0x20), rightToLeft_(h.descriptor & 0x10) {
    StartRow();
  }
  void Store(const uint8_t* p) {
    const Rgb c = ColourOf(p);
    const int x = rightToLeft_ ? h_.width - 1 - fx_ : fx_;
    r_[x] = c.r;
    g_[x] = c.g;
    b_[x] = c.b;
    ++index_;
    // After the last pixel no new row is begun: in a bottom-up picture of 3 rows fy_ would be 3
    // and y = -1. Store must not be called again then, so callers go by the pixel count or Left.
    if (++fx_ == h_.width && index_ < pixels_) {
      fx_ = 0;
      ++fy_;
      StartRow();
    }
  }
  size_t Left() const { return pixels_ - index_; }

 private:
  Rgb ColourOf(const uint8_t* p) const {
    if (f_.kind == 1) {
      const unsigned i = f_.bits == 8 ? p[0] : Le16(p);
      return i < map_.size() ? map_[i] : Rgb{0, 0, 0};
    }
    if (f_.kind == 3) return {p[0], p[0], p[0]};
    if (f_.bits >= 24) return {p[2], p[1], p[0]};
    return DecodeColour(p, f_.bits);
  }
  void StartRow() {
    const int y = topDown_ ? fy_ : h_.height - 1 - fy_;
    r_ = image_.red.Row(y);
    g_ = image_.green.Row(y);
    b_ = image_.blue.Row(y);
  }

  RgbImage& image_;
  const TgaHeader& h_;
  const TgaForm& f_;
  const std::vector<Rgb>& map_;
  const size_t pixels_;
  const bool topDown_, rightToLeft_;
  size_t index_ = 0;     // pixels stored so far
  int fx_ = 0, fy_ = 0;  // the next one's place in file order
  uint8_t *r_ = nullptr, *g_ = nullptr, *b_ = nullptr;
};

// Run and literal packets from `pos` until every pixel is stored; false when the data
// ends first.
bool ReadRuns(std::span<const uint8_t> b, size_t pos, size_t bpp, PixelStore& store) {
  while (store.Left() > 0) {
    if (pos >= b.size()) return false;
    // 0x83 is a run of 4, one stored pixel repeated; 0x03 is 4 pixels stored one after another.
    const uint8_t head = b[pos++];
    // Packets may cross rows, not the end.
    const size_t count = std::min<size_t>((head & 0x7F) + 1u, store.Left());
    if (head & 0x80) {
      if (pos + bpp > b.size()) return false;
      for (size_t i = 0; i < count; ++i) store.Store(&b[pos]);
      pos += bpp;
    } else {
      if (pos + count * bpp > b.size()) return false;
      for (size_t i = 0; i < count; ++i) store.Store(&b[pos + i * bpp]);
      pos += count * bpp;
    }
  }
  return true;
}

}  // namespace

int ReadTgaHeader(std::span<const uint8_t> b, TgaHeader& h) {
  h = {};
  if (b.size() < 18) return kUnreadableTga;
  h.idLength = b[0];
  h.colorMapType = b[1];
  h.imageType = b[2];
  h.colorMapFirst = Le16(&b[3]);
  h.colorMapLength = Le16(&b[5]);
  h.colorMapEntryBits = b[7];
  h.xOrigin = Le16(&b[8]);
  h.yOrigin = Le16(&b[10]);
  h.width = Le16(&b[12]);
  h.height = Le16(&b[14]);
  h.bitsPerPixel = b[16];
  h.descriptor = b[17];
  return kImageOk;
}

int ReadTga(std::span<const uint8_t> b, RgbImage& image, TgaHeader* headerOut) {
  TgaHeader h;
  int rc = ReadTgaHeader(b, h);
  if (headerOut) *headerOut = h;
  if (rc != kImageOk) return rc;
  TgaForm f;
  if (!FormOf(h, f)) return kUnreadableTga;
  size_t pos = 18 + static_cast<size_t>(h.idLength);
  std::vector<Rgb> map;
  // With no map, ReadColourMap does not look at pos, and the id alone may reach past the end; the
  // second test keeps b.size() - pos from wrapping round.
  if (!ReadColourMap(b, h, f.kind, pos, map) || pos > b.size()) return kUnreadableTga;

  const size_t pixels = static_cast<size_t>(h.width) * h.height;
  const size_t data = b.size() - pos;
  // For 24-bit runs a packet takes 4 bytes, so 4000 bytes of data count as 1001 packets, and a
  // header whose pixels / 128 is above 1001 is refused. ReadRuns still checks the actual packets.
  const size_t bpp = static_cast<size_t>(f.bpp);
  // A run packet of 1 + bpp bytes gives at most 128 pixels.
  if (f.rle ? pixels / 128 > data / (1 + bpp) + 1 : pixels * bpp > data) return kUnreadableTga;

  rc = AllocateRgbImage(image, h.width, h.height);
  if (rc != kImageOk) return rc;
  const bool rightToLeft = h.descriptor & 0x10;
  if (!f.rle && f.kind == 2 && f.bits >= 24 && !rightToLeft) {
    SplitTrueColourRows(&b[pos], h, f.bpp, image);
    return kImageOk;
  }
  PixelStore store(image, h, f, map);
  if (!f.rle) {
    for (size_t i = 0; i < pixels; ++i) store.Store(&b[pos + i * bpp]);
    return kImageOk;
  }
  if (!ReadRuns(b, pos, bpp, store)) {
    FreeRgbImage(image);
    return kUnreadableTga;
  }
  return kImageOk;
}

int LoadTga(const std::string& path, RgbImage& image, TgaHeader* header) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadTga(file.Bytes(), image, header);
}

int EncodeTga(const RgbImage& image, bool rle, std::vector<uint8_t>& out) {
  out.clear();
  const ImageArea& a = image.red.area;
  const int w = a.Width(), h = a.Height();
  out.assign(18, 0);
  // The id field is 46 bytes, so the pixels start at 18 + 46 = 64, the size `out` is padded to
  // below.
  out[0] = 46;
  out[2] = rle ? 10 : 2;
  out[12] = static_cast<uint8_t>(w);
  out[13] = static_cast<uint8_t>(w >> 8);
  out[14] = static_cast<uint8_t>(h);
  out[15] = static_cast<uint8_t>(h >> 8);
  out[16] = 24;
  static const char kId[] = "Victor Image";
  out.insert(out.end(), kId, kId + sizeof kId - 1);
  out.resize(64, 0);
  out.reserve(64 + static_cast<size_t>(w) * h * 3 + 26 + (rle ? h * 2 + w * h / 128 : 0));

  std::vector<uint8_t> line(static_cast<size_t>(w) * 3);
  // The descriptor byte stays 0, which means a bottom-left origin, so the last row goes first.
  for (int y = a.bottom; y >= a.top; --y) {
    const uint8_t* r = image.red.Row(y) + a.left;
    const uint8_t* g = image.green.Row(y) + a.left;
    const uint8_t* bl = image.blue.Row(y) + a.left;
    for (int x = 0; x < w; ++x) {
      line[3 * x] = bl[x];
      line[3 * x + 1] = g[x];
      line[3 * x + 2] = r[x];
    }
    if (!rle) {
      out.insert(out.end(), line.begin(), line.end());
      continue;
    }
    auto same = [&](int i, int j) { return std::memcmp(&line[3 * i], &line[3 * j], 3) == 0; };
    // Packets start afresh on each line and so never cross rows.
    int x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 128 && same(x, x + run)) ++run;
      if (run >= 2) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        out.insert(out.end(), &line[3 * x], &line[3 * x] + 3);
        x += run;
        continue;
      }
      // For pixels A B C C C this stops before the C pair: header 1 with A and B, then a run with
      // header 0x82 and one C, 11 bytes in place of 15.
      int n = 1;  // literal pixels up to the next pair of equal ones
      while (x + n < w && n < 128 && !(x + n + 1 < w && same(x + n, x + n + 1))) ++n;
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), &line[3 * x], &line[3 * x] + 3 * n);
      x += n;
    }
  }
  // The footer is 26 bytes: two 4-byte offsets, 0 for areas the file does not have, and an 18-byte
  // signature.
  out.insert(out.end(), 8, 0);
  static const char kSignature[] = "TRUEVISION-XFILE.";
  out.insert(out.end(), kSignature, kSignature + sizeof kSignature);  // with its zero
  return kImageOk;
}

int SaveTga(const std::string& path, const RgbImage& image, bool rle) {
  std::vector<uint8_t> bytes;
  int rc = EncodeTga(image, rle, bytes);
  if (rc != kImageOk) return rc;
  return WriteImageFile(path, bytes);
}

int LoadTgaHeader(const std::string& path, TgaHeader& header) {
  header = {};
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadTgaHeader(file.Bytes(), header);
}

}  // namespace imaging
