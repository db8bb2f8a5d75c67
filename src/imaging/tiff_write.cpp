/*
 * Turns the selected region of a picture into a little-endian TIFF file: 8-bit with an optional
 * palette and compression, or 24-bit uncompressed. The directory records where the strips lie and
 * how long they are, so their sizes must be known before the header is built; the 8-bit path
 * encodes first, while the 24-bit path can compute them. TifBuilder decides the split into strips,
 * and the loops that produce pixels follow its row count. The parts are then joined in memory or
 * handed to the file writer separately.
 */
#include "imaging/tiff.h"

#include <algorithm>
#include <cstring>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"
#include "imaging/lzw.h"
#include "imaging/packbits.h"
#include "imaging/tiff_tags.h"

namespace imaging {

using namespace tiff;

namespace {

// Writes one file: header, the directory at 8, the data areas, then the strips.
class TifBuilder {
 public:
  TifBuilder(int width, int height, int samples, int photometric, int compression,
             const Palette* palette)
      : w_(width), h_(height), spp_(samples), photometric_(photometric),
        compression_(compression), palette_(palette) {
    // Strips of about 8 KB: rows per strip = 8192 / width when the picture is larger.
    rps_ = static_cast<long>(w_) * h_ > 8192 ? std::max(1, 8192 / w_) : h_;
    // Rounded up, so a short last strip counts: 640 x 100 gives 12 rows a strip and (100 + 11) /
    // 12 = 9 strips, the ninth with 4 rows. The height must be at least 1, as it is the divisor
    // for a small picture.
    strips_ = (h_ + rps_ - 1) / rps_;
  }
  int RowsPerStrip() const { return rps_; }
  int Strips() const { return strips_; }

  // Everything before the strips; the strips follow in one piece, sizes[s] bytes each.
  void Build(const std::vector<size_t>& sizes, std::vector<uint8_t>& out) {
    const int entries = palette_ ? 18 : 17;
    // Header, entry count, 12 bytes an entry and the link to a next directory: 218 with 17
    // entries, 230 with 18.
    size_t dirEnd = 8 + 2 + 12 * entries + 4;
    size_t at = dirEnd;
    auto take = [&](size_t n) {
      size_t here = at;
      at += (n + 1) & ~size_t{1};  // keep every area on a word boundary
      return here;
    };
    // Areas are laid out in the order they are written below; a value that fits the entry's own
    // four bytes gets none. An RGB picture has its sample depths at 218, the name at 224 and the
    // resolutions at 232 and 240.
    size_t bpsAt = spp_ == 3 ? take(6) : 0;
    size_t nameAt = take(7);
    size_t xresAt = take(8), yresAt = take(8);
    size_t offsetsAt = strips_ > 1 ? take(4 * strips_) : 0;
    size_t countsAt = strips_ > 1 ? take(4 * strips_) : 0;
    size_t mapAt = palette_ ? take(1536) : 0;
    std::vector<uint32_t> stripAt(strips_);
    size_t total = at;
    for (int s = 0; s < strips_; ++s) {
      // Strips are placed back to back without padding, because the callers append them as one
      // block.
      stripAt[s] = static_cast<uint32_t>(total);
      total += sizes[s];
    }

    out.clear();
    out.reserve(at);
    out.insert(out.end(), {'I', 'I', 42, 0});
    PutLe32(out, 8);
    PutLe16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
      PutLe16(out, tag);
      PutLe16(out, type);
      PutLe32(out, count);
      // A single short takes the first two bytes of the value field; the other entries fill it
      // with a long or with the offset of an area.
      if (type == kShort && count == 1) {
        PutLe16(out, value);
        PutLe16(out, 0);
      } else {
        PutLe32(out, value);
      }
    };
    // TIFF wants the entries in rising tag order, and their number must equal the count written
    // above.
    entry(kNewSubfileType, kLong, 1, 0);
    entry(kSubfileType, kShort, 1, 1);
    entry(kImageWidth, kShort, 1, w_);
    entry(kImageLength, kShort, 1, h_);
    entry(kBitsPerSample, kShort, spp_, spp_ == 3 ? static_cast<uint32_t>(bpsAt) : 8);
    entry(kCompression, kShort, 1, compression_);
    entry(kPhotometric, kShort, 1, photometric_);
    entry(kDocumentName, kAscii, 7, static_cast<uint32_t>(nameAt));
    // With one strip the field holds the strip's offset itself; with more it points to the table.
    entry(kStripOffsets, kLong, strips_, strips_ > 1 ? static_cast<uint32_t>(offsetsAt) : stripAt[0]);
    entry(kSamplesPerPixel, kShort, 1, spp_);
    entry(kRowsPerStrip, kShort, 1, rps_);
    entry(kStripByteCounts, kLong, strips_,
          strips_ > 1 ? static_cast<uint32_t>(countsAt) : static_cast<uint32_t>(sizes[0]));
    entry(kXResolution, kRational, 1, static_cast<uint32_t>(xresAt));
    entry(kYResolution, kRational, 1, static_cast<uint32_t>(yresAt));
    entry(kPlanarConfig, kShort, 1, 1);
    entry(kResolutionUnit, kShort, 1, 2);
    entry(kPredictor, kShort, 1, 1);
    if (palette_) entry(kColorMap, kShort, 768, static_cast<uint32_t>(mapAt));
    PutLe32(out, 0);  // no further directory

    // Fills up to the next area with zeros. Resizing to an earlier position would cut bytes off,
    // so the writing order must match the layout order.
    auto pad = [&](size_t to) { out.resize(to, 0); };
    if (spp_ == 3) {
      pad(bpsAt);
      for (int i = 0; i < 3; ++i) PutLe16(out, 8);
    }
    pad(nameAt);
    // Seven bytes with the closing zero, as the entry's count says.
    out.insert(out.end(), {'V', 'i', 'c', 't', 'o', 'r', 0});
    pad(xresAt);
    // 75 / 1 in both directions, per inch by the resolution unit 2 above.
    PutLe32(out, 75);
    PutLe32(out, 1);
    PutLe32(out, 75);
    PutLe32(out, 1);
    if (strips_ > 1) {
      pad(offsetsAt);
      for (int s = 0; s < strips_; ++s) PutLe32(out, stripAt[s]);
      pad(countsAt);
      for (int s = 0; s < strips_; ++s) PutLe32(out, static_cast<uint32_t>(sizes[s]));
    }
    if (palette_) {
      pad(mapAt);
      // The colour map holds all reds, then all greens, then all blues, in 16 bits; times 257
      // takes 255 to 65535.
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) PutLe16(out, (*palette_)[3 * i + c] * 257u);
    }
    // The header now ends exactly where the first strip's offset points.
    pad(at);
  }

 private:
  int w_, h_, spp_, photometric_, compression_;
  // Borrowed, so it must stay alive until Build has run.
  const Palette* palette_;
  int rps_ = 0, strips_ = 0;
};

}  // namespace

namespace {

void EncodeTif8Parts(const ImageRecord& image, TifCompression compression, std::vector<uint8_t>& head,
                     std::vector<uint8_t>& data) {
  const ImageArea& a = image.area;
  const int w = a.Width(), h = a.Height();
  const int code = compression == TifCompression::kLzw ? 5
                   : compression == TifCompression::kPackBits ? 32773 : 1;
  const bool hasPalette = image.paletteLength > 0;
  // Starts as zeros, so a short palette leaves the remaining colours black.
  Palette palette{};
  if (hasPalette)
    std::memcpy(palette.data(), image.palette.data(), std::min(image.paletteLength, kPaletteBytes));
  TifBuilder tif(w, h, 1, hasPalette ? 3 : 1, code, hasPalette ? &palette : nullptr);
  std::vector<size_t> sizes(tif.Strips());
  data.clear();
  data.reserve(code == 1 ? static_cast<size_t>(w) * h : static_cast<size_t>(w) * h / 2 + 1024);
  LzwEncoder lzw(LzwFlavour::kTiff, 8);
  for (int s = 0; s < tif.Strips(); ++s) {
    int y0 = a.top + s * tif.RowsPerStrip();
    // The bottom row is inclusive; the minimum shortens the last strip.
    int y1 = std::min(a.bottom, y0 + tif.RowsPerStrip() - 1);
    size_t before = data.size();
    // Each strip gets its own code stream, as TIFF strips are decoded independently.
    if (code == 5) lzw.Begin(&data);
    for (int y = y0; y <= y1; ++y) {
      const uint8_t* row = image.Row(y) + a.left;
      if (code == 1)
        data.insert(data.end(), row, row + w);
      else if (code == 5)
        lzw.Put(row, w);
      else
        PackBitsEncode(row, w, data);
    }
    // Ended before the size is taken, so that whatever this writes is counted in the strip.
    if (code == 5) lzw.End();
    sizes[s] = data.size() - before;
  }
  tif.Build(sizes, head);
}

void EncodeTif24Parts(const RgbImage& image, std::vector<uint8_t>& head, std::vector<uint8_t>& data) {
  // The red plane's region is applied to all three planes, so they must share it.
  const ImageArea& a = image.red.area;
  const int w = a.Width(), h = a.Height();
  TifBuilder tif(w, h, 3, 2, 1, nullptr);
  std::vector<size_t> sizes(tif.Strips());
  // d runs through the strips without a gap, and their sizes add up to this length.
  data.resize(static_cast<size_t>(w) * h * 3);
  uint8_t* d = data.data();
  for (int s = 0; s < tif.Strips(); ++s) {
    int y0 = a.top + s * tif.RowsPerStrip();
    int y1 = std::min(a.bottom, y0 + tif.RowsPerStrip() - 1);
    sizes[s] = static_cast<size_t>(y1 - y0 + 1) * w * 3;
    for (int y = y0; y <= y1; ++y) {
      const uint8_t* r = image.red.Row(y) + a.left;
      const uint8_t* g = image.green.Row(y) + a.left;
      const uint8_t* bl = image.blue.Row(y) + a.left;
      for (int x = 0; x < w; ++x) {
        *d++ = r[x];
        *d++ = g[x];
        *d++ = bl[x];
      }
    }
  }
  tif.Build(sizes, head);
}

}  // namespace

int EncodeTif8(const ImageRecord& image, TifCompression compression, std::vector<uint8_t>& out) {
  std::vector<uint8_t> data;
  // Build clears its output, so the header replaces any old content before the strips are
  // appended.
  EncodeTif8Parts(image, compression, out, data);
  out.insert(out.end(), data.begin(), data.end());
  return kImageOk;
}

int EncodeTif24(const RgbImage& image, std::vector<uint8_t>& out) {
  std::vector<uint8_t> data;
  EncodeTif24Parts(image, out, data);
  out.insert(out.end(), data.begin(), data.end());
  return kImageOk;
}

int SaveTif8(const std::string& path, const ImageRecord& image, TifCompression compression) {
  std::vector<uint8_t> head, data;
  EncodeTif8Parts(image, compression, head, data);
  return WriteImageFile(path, {std::span<const uint8_t>(head), std::span<const uint8_t>(data)});
}

int SaveTif24(const std::string& path, const RgbImage& image) {
  // The header, then the strips a few at a time: no copy of the whole picture.
  const ImageArea& a = image.red.area;
  const int w = a.Width(), h = a.Height();
  TifBuilder tif(w, h, 3, 2, 1, nullptr);
  std::vector<size_t> sizes(tif.Strips());
  for (int s = 0; s < tif.Strips(); ++s) {
    // Counted from 0 rather than from the region's top, as just the number of rows matters here.
    const int y0 = s * tif.RowsPerStrip();
    sizes[s] = static_cast<size_t>(std::min(h - y0, tif.RowsPerStrip())) * w * 3;
  }
  std::vector<uint8_t> head;
  tif.Build(sizes, head);
  bool headDone = false;
  int y = a.top;
  // About 1 MB a piece: 1048576 / 1920 = 546 rows at a width of 640, and at least one row however
  // wide. Pieces need not match strips, since the strips have no gaps between them.
  const int rowsPerPiece = std::max(1, (1 << 20) / std::max(1, w * 3));
  // Each call hands over one piece and returns false once the rows are used up; headDone and y
  // carry the progress between calls.
  return WriteImageFileInPieces(path, [&](std::vector<uint8_t>& piece) {
    if (!headDone) {
      piece.swap(head);
      headDone = true;
      return true;
    }
    if (y > a.bottom) return false;
    const int rows = std::min(rowsPerPiece, a.bottom - y + 1);
    piece.resize(static_cast<size_t>(rows) * w * 3);
    uint8_t* d = piece.data();
    for (int k = 0; k < rows; ++k, ++y) {
      const uint8_t* r = image.red.Row(y) + a.left;
      const uint8_t* g = image.green.Row(y) + a.left;
      const uint8_t* bl = image.blue.Row(y) + a.left;
      for (int x = 0; x < w; ++x) *d++ = r[x], *d++ = g[x], *d++ = bl[x];
    }
    return true;
  });
}

}  // namespace imaging
