#include "imaging/bmp.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "imaging/image_file.h"
#include "imaging/picture_rows.h"

namespace imaging {
namespace {

constexpr size_t kFileHeader = 14;
constexpr int kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

struct Masks {
  uint32_t mask[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// A channel's bits of a pixel value on the 0..255 scale (c * 255 / largest, as the
// peer readers scale them); channels of more than 8 bits keep their high 8.
uint8_t Channel(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0, bits = 0;
  while (!(mask >> shift & 1)) ++shift;
  while (shift + bits < 32 && (mask >> (shift + bits) & 1)) ++bits;
  const uint32_t c = (v & mask) >> shift;
  if (bits >= 8) return static_cast<uint8_t>(c >> (bits - 8));
  return static_cast<uint8_t>(c * 255 / ((1u << bits) - 1));
}

// The masks of a bit-field picture: after the 40-byte header, or inside a longer one.
bool ReadMasks(std::span<const uint8_t> b, const BmpHeader& h, Masks& m) {
  if (h.compression != kBitFields && h.compression != kAlphaBitFields) {
    if (h.bitsPerPixel == 16) m = {{0x7C00, 0x03E0, 0x001F, 0}};
    else m = {{0xFF0000, 0x00FF00, 0x0000FF, 0}};
    return true;
  }
  const size_t at = kFileHeader + 40;
  const int count = h.compression == kAlphaBitFields || h.headerSize >= 56 ? 4 : 3;
  if (b.size() < at + 4 * count) return false;
  for (int i = 0; i < count; ++i) m.mask[i] = U32(&b[at + 4 * i]);
  return m.mask[0] | m.mask[1] | m.mask[2];
}

int DecodeRle(std::span<const uint8_t> b, const BmpHeader& h, ImageRecord& image) {
  const bool four = h.compression == kRle4;
  size_t at = h.dataOffset;
  int x = 0, y = 0;  // y counts rows in file order
  // A run past its row's end is cut there, as the peers cut it; one past the last row
  // means the file is damaged.
  bool overrun = false;
  auto put = [&](int v) {
    if (y >= h.height) overrun = true;
    else if (x < h.width) image.At(x, h.topDown ? y : h.height - 1 - y) = static_cast<uint8_t>(v);
    ++x;
  };
  while (at + 1 < b.size()) {
    const int n = b[at], v = b[at + 1];
    at += 2;
    if (overrun) return kUnreadableBmp;
    if (n > 0) {
      for (int i = 0; i < n; ++i) put(four ? (i & 1 ? v & 15 : v >> 4) : v);
      continue;
    }
    if (v == 0) {  // end of line
      x = 0;
      ++y;
    } else if (v == 1) {  // end of picture
      return overrun ? kUnreadableBmp : kImageOk;
    } else if (v == 2) {  // move right and down
      if (at + 1 >= b.size()) break;
      x += b[at], y += b[at + 1];
      at += 2;
    } else {  // v pixels as they are, padded to a 16-bit boundary
      const size_t bytes = four ? (v + 1) / 2 : v;
      if (at + bytes > b.size()) break;
      for (int i = 0; i < v; ++i) put(four ? (i & 1 ? b[at + i / 2] & 15 : b[at + i / 2] >> 4) : b[at + i]);
      at += bytes + (bytes & 1);
    }
  }
  // The data ran out before its end mark: whole when every row was reached.
  return !overrun && y >= h.height - 1 ? kImageOk : kUnreadableBmp;
}

}  // namespace

int ReadBmpHeader(std::span<const uint8_t> b, BmpHeader& h) {
  h = {};
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return kUnreadableBmp;
  h.dataOffset = U32(&b[10]);
  h.headerSize = static_cast<int>(U32(&b[14]));
  const uint8_t* p = &b[kFileHeader];
  int32_t height;
  if (h.headerSize == 12) {
    h.width = static_cast<int>(U16(p + 4));
    height = static_cast<int16_t>(U16(p + 6));
    h.bitsPerPixel = static_cast<int>(U16(p + 10));
  } else if (h.headerSize == 16 || h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 ||
             h.headerSize == 64 || h.headerSize == 108 || h.headerSize == 124) {
    if (b.size() < kFileHeader + h.headerSize) return kUnreadableBmp;
    const int32_t width = static_cast<int32_t>(U32(p + 4));
    height = static_cast<int32_t>(U32(p + 8));
    h.bitsPerPixel = static_cast<int>(U16(p + 14));
    if (width <= 0) return kUnreadableBmp;
    h.width = width;
    if (h.headerSize >= 40) {
      h.compression = static_cast<int>(U32(p + 16));
      h.coloursUsed = static_cast<int>(std::min<uint32_t>(U32(p + 32), 1u << 16));
    }
  } else {
    return kUnreadableBmp;
  }
  if (height == INT32_MIN) return kUnreadableBmp;
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  if (h.width < 1 || h.height < 1) return kUnreadableBmp;
  const int bpp = h.bitsPerPixel;
  // 2 bits (Windows CE) and alpha bit fields are refused, as by the peer readers.
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kUnreadableBmp;
  switch (h.compression) {
    case kNone: break;
    case kRle8: if (bpp != 8 || h.topDown) return kUnreadableBmp; break;
    case kRle4: if (bpp != 4 || h.topDown) return kUnreadableBmp; break;
    case kBitFields: if (bpp != 16 && bpp != 32) return kUnreadableBmp; break;
    default: return kUnreadableBmp;  // JPEG and PNG inside a BMP are not read
  }
  if (bpp <= 8 && h.coloursUsed == 0) h.coloursUsed = 1 << bpp;
  if (bpp <= 8 && h.coloursUsed > 1 << bpp) return kUnreadableBmp;  // more colours than indices
  return kImageOk;
}

int LoadBmpHeader(const std::string& path, BmpHeader& header) {
  header = {};
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadBmpHeader(file.Bytes(), header);
}

namespace {

void DecodeRows(std::span<const uint8_t> b, const BmpHeader& h, size_t stride, ImageRecord& image) {
  const int bpp = h.bitsPerPixel;
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* row = &b[h.dataOffset + stride * y];
    uint8_t* out = image.Row(h.topDown ? y : h.height - 1 - y);
    if (bpp == 8) {
      std::memcpy(out, row, h.width);
    } else {
      const int per = 8 / bpp, mask = (1 << bpp) - 1;
      for (int x = 0; x < h.width; ++x)
        out[x] = static_cast<uint8_t>(row[x / per] >> ((per - 1 - x % per) * bpp) & mask);
    }
  }
}

int DecodeTrueColour(std::span<const uint8_t> b, const BmpHeader& h, size_t stride, RgbImage& rgb) {
  const int bpp = h.bitsPerPixel;
  Masks m;
  if (bpp != 24 && !ReadMasks(b, h, m)) return kUnreadableBmp;
  const bool alpha = m.mask[3] != 0 && bpp == 32;
  int rc = AllocateRgbImage(rgb, h.width, h.height);
  if (rc != kImageOk) return rc;
  std::vector<uint8_t> px(static_cast<size_t>(h.width) * 4);
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* row = &b[h.dataOffset + stride * y];
    for (int x = 0; x < h.width; ++x) {
      uint8_t* o = &px[4 * x];
      if (bpp == 24) {
        o[0] = row[3 * x + 2], o[1] = row[3 * x + 1], o[2] = row[3 * x], o[3] = 255;
        continue;
      }
      const uint32_t v = bpp == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
      for (int c = 0; c < 3; ++c) o[c] = Channel(v, m.mask[c]);
      o[3] = alpha ? Channel(v, m.mask[3]) : 255;
    }
    PutPixelRow(rgb, h.topDown ? y : h.height - 1 - y, px.data(), 4, h.width);
  }
  return kImageOk;
}

}  // namespace

int ReadBmp(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb, BmpHeader* header) {
  FreeImage(image);
  FreeRgbImage(rgb);
  BmpHeader h;
  int rc = ReadBmpHeader(b, h);
  if (header) *header = h;
  if (rc != kImageOk) return rc;
  const int bpp = h.bitsPerPixel;
  const bool table = bpp <= 8;
  const size_t entryBytes = h.headerSize == 12 ? 3 : 4;
  const size_t tableAt = kFileHeader + h.headerSize + (h.compression == kBitFields && h.headerSize == 40 ? 12 : 0);
  // An OS/2 table ends where the data begins; in the others an offset pointing into
  // the table is taken to mean the data right after it.
  if (table && h.headerSize == 12 && h.dataOffset > tableAt)
    h.coloursUsed = std::min<int>(h.coloursUsed, static_cast<int>((h.dataOffset - tableAt) / entryBytes));
  if (table) h.dataOffset = std::max<uint32_t>(h.dataOffset, static_cast<uint32_t>(tableAt + entryBytes * h.coloursUsed));
  if (header) *header = h;
  if (h.dataOffset >= b.size()) return kUnreadableBmp;
  const size_t stride = (static_cast<size_t>(h.width) * bpp + 31) / 32 * 4;
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  // Every row must be there (a file cut short is refused, as by the peer readers).
  if (!rle && b.size() - h.dataOffset < stride * (h.height - 1) + (static_cast<size_t>(h.width) * bpp + 7) / 8)
    return kUnreadableBmp;
  if ((rc = CheckPictureSize(h.width, h.height, table ? 2 : 7, kUnreadableBmp)) != kImageOk) return rc;
  if (!table) return DecodeTrueColour(b, h, stride, rgb);

  if ((rc = AllocateImage(image, h.width, h.height)) != kImageOk) return rc;
  for (int i = 0; i < h.coloursUsed; ++i) {
    const size_t at = tableAt + entryBytes * i;
    if (at + 3 > b.size()) break;
    image.palette[3 * i] = b[at + 2], image.palette[3 * i + 1] = b[at + 1], image.palette[3 * i + 2] = b[at];
  }
  image.paletteLength = 768;
  if (rle) rc = DecodeRle(b, h, image);
  else DecodeRows(b, h, stride, image);
  // An index beyond the colour table has no colour: the file is damaged.
  for (int y = 0; y < h.height && rc == kImageOk; ++y)
    for (int x = 0; x < h.width; ++x)
      if (image.At(x, y) >= h.coloursUsed) {
        rc = kUnreadableBmp;
        break;
      }
  if (rc != kImageOk) FreeImage(image);
  return rc;
}

int LoadBmp(const std::string& path, ImageRecord& image, RgbImage& rgb, BmpHeader* header) {
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadBmp(file.Bytes(), image, rgb, header);
}

}  // namespace imaging
