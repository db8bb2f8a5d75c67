/*
 * Reads the first directory of a TIFF held in memory and decodes its strips to 8-bit samples, and
 * builds new files of 8-bit or 24-bit pixels. On the way in, the directory is indexed by tag, the
 * layout is checked, each strip is used in place or unpacked into one buffer, and a table of row
 * pointers then lets the pixel loops ignore strips and planes. On the way out, the strip data is
 * encoded first, because the directory that precedes it in the file records each strip's size and
 * offset. The load and save functions add only file access to this in-memory work.
 */
#include "imaging/tiff.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"
#include "imaging/lzw.h"
#include "imaging/packbits.h"

namespace imaging {
namespace {

enum Tag : uint16_t {
  kNewSubfileType = 254,
  kSubfileType = 255,
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kDocumentName = 269,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kYResolution = 283,
  kPlanarConfig = 284,
  kResolutionUnit = 296,
  kPredictor = 317,
  kColorMap = 320,
  kTileWidth = 322,
};

enum Type : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

// A view of the file's bytes plus an index of one directory. U16 and U32 do no bounds check, so a
// caller must first make sure that the bytes at `at` lie inside the file.
class Directory {
 public:
  Directory(std::span<const uint8_t> b, bool intel) : b_(b), intel_(intel) {}

  uint16_t U16(size_t at) const { return intel_ ? Le16(&b_[at]) : Be16(&b_[at]); }
  uint32_t U32(size_t at) const { return intel_ ? Le32(&b_[at]) : Be32(&b_[at]); }

  bool Parse(uint32_t offset) {
    // The subtraction comes second so that it cannot wrap when the offset lies past the end.
    if (offset > b_.size() || b_.size() - offset < 2) return false;
    size_t n = U16(offset);
    // Requires all n entries of 12 bytes to be present, which is what lets Values read any indexed
    // entry without a further check. With 40 bytes after the count, 3 entries fit and n = 4 is
    // refused.
    if ((b_.size() - offset - 2) / 12 < n) return false;
    // The index keeps the position of an entry, not its contents. When a tag occurs twice, the
    // later entry replaces the earlier one.
    for (size_t i = 0; i < n; ++i) entries_[U16(offset + 2 + 12 * i)] = offset + 2 + 12 * i;
    return true;
  }
  bool Has(uint16_t tag) const { return entries_.count(tag) != 0; }

  // The values of an integer tag; false when the tag is missing, of another type, or
  // its values lie outside the file.
  bool Values(uint16_t tag, std::vector<uint32_t>& out) const {
    out.clear();
    auto it = entries_.find(tag);
    if (it == entries_.end()) return false;
    size_t e = it->second;
    uint16_t type = U16(e + 2);
    uint32_t count = U32(e + 4);
    // Size 0 marks a type that is not an unsigned integer of 1, 2 or 4 bytes, and the next line
    // turns it into a failure.
    size_t size = type == kByte ? 1 : type == kShort ? 2 : type == kLong ? 4 : 0;
    if (size == 0 || count == 0) return false;
    // Bounds the count by the file size first, so count * size stays small and `out` never grows
    // beyond what the file could hold.
    if (count > b_.size() / size) return false;
    size_t at = e + 8;
    // Up to 4 bytes of values sit in the entry itself; more are stored elsewhere and the field
    // holds their offset. Two shorts (4 bytes) are inline, three shorts (6 bytes) are not.
    if (count * size > 4) {
      at = U32(e + 8);
      if (at > b_.size() || b_.size() - at < count * size) return false;
    }
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      out[i] = size == 1 ? b_[at + i] : size == 2 ? U16(at + 2 * i) : U32(at + 4 * i);
    return true;
  }
  // Gives the first value of a tag, or the fallback whenever Values fails, so a damaged or oddly
  // typed entry is treated like a missing one.
  uint32_t Value(uint16_t tag, uint32_t fallback) const {
    std::vector<uint32_t> v;
    return Values(tag, v) ? v[0] : fallback;
  }

 private:
  std::span<const uint8_t> b_;
  bool intel_;
  // Tag number to the byte offset of its 12-byte entry: tag at +0, type at +2, count at +4, value
  // or offset at +8.
  std::map<uint16_t, size_t> entries_;
};

// Fills h and indexes the directory in `storage`, which the caller owns; `dir` points at it on
// success and is left alone on failure. The header is reset first, so after a failure it holds no
// dimensions from an earlier file.
int OpenDirectory(std::span<const uint8_t> b, TifHeader& h, Directory*& dir,
                  Directory& storage) {
  h = {};
  if (b.size() < 8) return kUnreadableTif;
  if (b[0] == 'I' && b[1] == 'I')
    h.intel = true;
  else if (b[0] == 'M' && b[1] == 'M')
    h.intel = false;
  else
    return kUnreadableTif;
  // The view can be built only now, since the first two bytes decide how all later numbers are
  // read.
  storage = Directory(b, h.intel);
  if (storage.U16(2) != 42 || !storage.Parse(storage.U32(4))) return kUnreadableTif;
  dir = &storage;
  // Clamping to 2^30 keeps the conversion to int from turning a huge value negative. A missing
  // size becomes 0, which ReadTif refuses.
  h.width = static_cast<int>(std::min<uint32_t>(dir->Value(kImageWidth, 0), 1u << 30));
  h.height = static_cast<int>(std::min<uint32_t>(dir->Value(kImageLength, 0), 1u << 30));
  h.bitsPerSample = static_cast<int>(dir->Value(kBitsPerSample, 1) & 0xFFFF);
  h.samplesPerPixel = static_cast<int>(dir->Value(kSamplesPerPixel, 1) & 0xFFFF);
  h.compression = static_cast<int>(dir->Value(kCompression, 1) & 0xFFFF);
  h.photometric = static_cast<int>(dir->Value(kPhotometric, 1) & 0xFFFF);
  h.planarConfig = static_cast<int>(dir->Value(kPlanarConfig, 1) & 0xFFFF);
  return kImageOk;
}

// A strip's data could never give more than this many bytes.
size_t MostBytesFrom(size_t stored, int compression) {
  if (compression == 1) return stored;
  if (compression == 32773) return stored * 64 + 128;   // 2 bytes -> 128
  return (stored * 8 / 9 + 1) * 4096;                   // one 9-bit code -> 4096 bytes
}

}  // namespace

int ReadTifHeader(std::span<const uint8_t> bytes, TifHeader& header) {
  // The byte order given here is provisional: OpenDirectory replaces `storage` once it has read
  // the file's own mark.
  Directory storage(bytes, true), *dir = nullptr;
  return OpenDirectory(bytes, header, dir, storage);
}

int ReadTif(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb,
            TifHeader* headerOut) {
  TifHeader h;
  Directory storage(b, true), *dir = nullptr;
  int rc = OpenDirectory(b, h, dir, storage);
  // The header is handed over before the result is checked, so a caller can see the fields even of
  // a file that is then refused.
  if (headerOut) *headerOut = h;
  if (rc != kImageOk) return rc;

  const int bps = h.bitsPerSample, spp = h.samplesPerPixel;
  const bool rgbImage = h.photometric == 2;
  if (h.width < 1 || h.height < 1 || h.width > kMaxImageSide || h.height > kMaxImageSide)
    return kUnreadableTif;
  if (h.compression != 1 && h.compression != 5 && h.compression != 32773) return kUnreadableTif;
  // Tiles are refused by the mere presence of the width tag, because everything below assumes
  // strips.
  if (dir->Has(kTileWidth) || (h.planarConfig != 1 && h.planarConfig != 2)) return kUnreadableTif;
  if (rgbImage) {
    if (spp < 3 || (bps != 8 && bps != 16)) return kUnreadableTif;
  } else if (h.photometric == 0 || h.photometric == 1) {
    if (spp < 1 || (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16))
      return kUnreadableTif;
  } else if (h.photometric == 3) {
    if (spp < 1 || (bps != 1 && bps != 2 && bps != 4 && bps != 8)) return kUnreadableTif;
  } else {
    return kUnreadableTif;
  }
  if (spp > 16) return kUnreadableTif;
  const uint32_t predictor = dir->Value(kPredictor, 1);
  // Differencing is undone below for 8-bit and 16-bit samples only, so other depths are accepted
  // only without it.
  if (predictor != 1 && !(predictor == 2 && (bps == 8 || bps == 16))) return kUnreadableTif;

  std::vector<uint32_t> colorMap;
  if (h.photometric == 3) {
    // The map needs three values for each possible index: 3 << 4 = 48 for 4-bit pixels, 768 for
    // 8-bit ones. This also keeps the palette loop at the end inside colorMap.
    if (!dir->Values(kColorMap, colorMap) || colorMap.size() < 3u << bps) return kUnreadableTif;
  }

  // Strip layout.
  const bool planar = h.planarConfig == 2 && spp > 1;
  const int planes = planar ? spp : 1;
  const int rowSamples = planar ? 1 : spp;
  // Rows start on a byte boundary: 10 pixels of 1 bit need (10 + 7) / 8 = 2 bytes. In a planar
  // file a row holds one component only.
  const size_t rowBytes = (static_cast<size_t>(h.width) * rowSamples * bps + 7) / 8;
  const size_t planeBytes = rowBytes * h.height;
  uint32_t rps = dir->Value(kRowsPerStrip, static_cast<uint32_t>(h.height));
  // A missing, zero or too large value means a single strip for the whole plane. After this, rps
  // lies between 1 and the height, and the division below is valid.
  if (rps == 0 || rps > static_cast<uint32_t>(h.height)) rps = static_cast<uint32_t>(h.height);
  // Rounds up for a short last strip: 100 rows in strips of 30 give 129 / 30 = 4. Planar files
  // list all strips of the first plane, then those of the next.
  const size_t stripsPerPlane = (h.height + rps - 1) / rps;
  const size_t strips = stripsPerPlane * planes;
  std::vector<uint32_t> offsets, counts;
  if (!dir->Values(kStripOffsets, offsets) || offsets.size() < strips) return kUnreadableTif;
  if (!dir->Values(kStripByteCounts, counts)) {
    // Without stored sizes, the length of a compressed strip is unknown when another follows it.
    // For uncompressed data it follows from the row count, with fewer rows in the last strip of a
    // plane.
    if (h.compression != 1 && strips > 1) return kUnreadableTif;
    counts.assign(strips, 0);
    for (size_t s = 0; s < strips; ++s)
      counts[s] = static_cast<uint32_t>(rowBytes * std::min<size_t>(rps, h.height - (s % stripsPerPlane) * rps));
  }
  if (counts.size() < strips) return kUnreadableTif;

  // Refuse sizes the file's data could not fill before allocating for them.
  size_t reachable = 0;
  for (size_t s = 0; s < strips; ++s) {
    // Every offset is checked here, so b.size() - offsets[s] cannot wrap here or in the decoding
    // loop.
    if (offsets[s] > b.size()) return kUnreadableTif;
    size_t stored = std::min<size_t>(counts[s], b.size() - offsets[s]);
    reachable += std::min(MostBytesFrom(stored, h.compression), rowBytes * rps);
  }
  // Rows of uncompressed strips are read where they lie in the file; the others are
  // decoded into `raw`.
  const bool direct = h.compression == 1 && predictor == 1;
  const size_t rawBytes = direct ? 0 : planeBytes * planes;
  if (rawBytes > ImageMemoryLimit()) return kInsufficientMemory;
  std::vector<uint8_t> raw(rawBytes);
  // One pointer per row and plane, at plane * height + row. It points into `b` or into `raw`, so
  // both must stay unchanged until the pixels have been copied out.
  std::vector<const uint8_t*> rowAt(static_cast<size_t>(h.height) * planes);
  for (size_t s = 0; s < strips; ++s) {
    size_t plane = s / stripsPerPlane;
    // The strip number restarts in each plane. With 4 strips of 30 rows per plane, strip 5 is
    // plane 1, starting at row 30.
    size_t firstRow = (s % stripsPerPlane) * rps;
    size_t rows = std::min<size_t>(rps, h.height - firstRow);
    size_t need = rows * rowBytes;
    const uint8_t* src = b.data() + offsets[s];
    // A strip that claims to run past the end of the file is cut at the end; whether enough is
    // left is decided by the checks against `need`.
    size_t stored = std::min<size_t>(counts[s], b.size() - offsets[s]);
    const uint8_t* rowsStart = src;
    if (direct) {
      if (stored < need) return kUnreadableTif;
    } else {
      uint8_t* dst = raw.data() + plane * planeBytes + firstRow * rowBytes;
      size_t got;
      if (h.compression == 1) {
        got = std::min(stored, need);
        std::memcpy(dst, src, got);
      } else if (h.compression == 5) {
        LzwDecodeResult r = LzwDecode(LzwFlavour::kTiff, 8, src, stored, dst, need);
        if (r.broken) return kUnreadableTif;
        got = r.produced;
      } else {
        got = PackBitsDecode(src, stored, dst, need);
      }
      // A strip that yields too few bytes refuses the whole file, so no row is shown with the
      // zeros `raw` started with. Surplus data is ignored, as output is limited to `need`.
      if (got < need) return kUnreadableTif;
      // Each sample is stored as the difference from the same component one pixel to the left.
      // Going left to right adds to values already restored, modulo 256: 10, 5, 250 becomes 10,
      // 15, 9. The first pixel of every row is stored as it is.
      if (predictor == 2 && bps == 8) {
        for (size_t y = 0; y < rows; ++y) {
          uint8_t* row = dst + y * rowBytes;
          for (size_t i = rowSamples; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - rowSamples]);
        }
      } else if (predictor == 2) {  // 16-bit differences, in the file's byte order
        const int hi = h.intel ? 1 : 0, lo = 1 - hi;
        for (size_t y = 0; y < rows; ++y) {
          uint8_t* row = dst + y * rowBytes;
          for (size_t i = rowSamples; i < rowBytes / 2; ++i) {
            // The sum can exceed 16 bits; storing only its two low bytes gives the wrap-around
            // that differencing relies on. The result goes back in the file's byte order, as
            // `sample` expects.
            unsigned v = (row[2 * i + hi] << 8 | row[2 * i + lo]) +
                         (row[2 * (i - rowSamples) + hi] << 8 | row[2 * (i - rowSamples) + lo]);
            row[2 * i + hi] = static_cast<uint8_t>(v >> 8);
            row[2 * i + lo] = static_cast<uint8_t>(v);
          }
        }
      }
      rowsStart = dst;
    }
    for (size_t y = 0; y < rows; ++y) rowAt[plane * h.height + firstRow + y] = rowsStart + y * rowBytes;
  }
  // Sample i of a row, scaled to 8 bits (16-bit samples keep their high byte).
  const unsigned maxValue = (1u << std::min(bps, 8)) - 1;
  auto sample = [&](const uint8_t* row, size_t i) -> unsigned {
    switch (bps) {
      case 8: return row[i];
      case 16: return h.intel ? row[2 * i + 1] : row[2 * i];
      default: {
        // Packed samples run from the high bit down. For 2-bit samples, i = 5 starts at bit 10,
        // which is byte 1, bit 2, so the byte is shifted right by 8 - 2 - 2 = 4 and masked with 3.
        size_t bit = i * bps;
        return (row[bit >> 3] >> (8 - bps - (bit & 7))) & maxValue;
      }
    }
  };

  if (rgbImage) {
    rc = AllocateRgbImage(rgb, h.width, h.height);
    if (rc != kImageOk) return rc;
    for (int y = 0; y < h.height; ++y) {
      // Only the first three samples become planes; further ones, such as alpha, are stepped over.
      for (int p = 0; p < 3; ++p) {
        uint8_t* out = rgb.Plane(p).Row(y);
        if (planar) {
          const uint8_t* row = rowAt[static_cast<size_t>(p) * h.height + y];
          for (int x = 0; x < h.width; ++x) out[x] = static_cast<uint8_t>(sample(row, x));
        } else if (bps == 8) {
          // Starting at component p and stepping by spp picks one colour from interleaved pixels
          // without calling `sample` for each.
          const uint8_t* row = rowAt[y] + p;
          for (int x = 0; x < h.width; ++x) out[x] = row[static_cast<size_t>(x) * spp];
        } else {
          const uint8_t* row = rowAt[y];
          for (int x = 0; x < h.width; ++x)
            out[x] = static_cast<uint8_t>(sample(row, static_cast<size_t>(x) * spp + p));
        }
      }
    }
    return kImageOk;
  }

  rc = AllocateImage(image, h.width, h.height);
  if (rc != kImageOk) return rc;
  const bool palette = h.photometric == 3;
  const bool whiteIsZero = h.photometric == 0;
  uint8_t levels[256];
  // Maps a sample to the byte to store. Greys are stretched to the full range, so the 4-bit value
  // 1 becomes 255 / 15 = 17 and 15 becomes 255; they are inverted when 0 means white. Palette
  // samples stay as they are, being indexes.
  for (unsigned v = 0; v <= maxValue; ++v) {
    unsigned g = palette ? v : v * 255 / maxValue;
    levels[v] = static_cast<uint8_t>(whiteIsZero && !palette ? 255 - g : g);
  }
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* row = rowAt[y];
    uint8_t* out = image.Row(y);
    // In this case the table would map every value to itself, so the row can be copied whole.
    if (bps == 8 && rowSamples == 1 && !whiteIsZero) {
      std::memcpy(out, row, h.width);
    } else {
      // Stepping by rowSamples keeps the first sample of each pixel. In a planar file the step is
      // 1 and rowAt[y] already belongs to the first plane.
      for (int x = 0; x < h.width; ++x)
        out[x] = levels[sample(row, static_cast<size_t>(x) * rowSamples)];
    }
  }
  if (palette) {
    const size_t entries = size_t{1} << bps;
    for (size_t i = 0; i < entries; ++i)
      for (int c = 0; c < 3; ++c)
        image.palette[3 * i + c] = static_cast<uint8_t>(colorMap[c * entries + i] >> 8);
    image.paletteLength = static_cast<int>(3 * entries);
  }
  return kImageOk;
}

int LoadTif(const std::string& path, ImageRecord& image, RgbImage& rgb, TifHeader* header) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  // ReadTif copies the pixels out of the file's bytes, so neither picture refers to them once
  // `file` goes away.
  return ReadTif(file.Bytes(), image, rgb, header);
}

namespace {

struct Entry {
  uint16_t tag, type;
  uint32_t count, value;  // value: inline (left-justified) or an offset
};

// Writes one file: header, the directory at 8, the data areas, then the strips.
class TifBuilder {
 public:
  // Fixes the strip layout, which the caller needs before encoding. The palette is kept by pointer
  // and must live until Build has run.
  TifBuilder(int width, int height, int samples, int photometric, int compression,
             const Palette* palette)
      : w_(width), h_(height), spp_(samples), photometric_(photometric),
        compression_(compression), palette_(palette) {
    // Strips of about 8 KB: rows per strip = 8192 / width when the picture is larger.
    rps_ = static_cast<long>(w_) * h_ > 8192 ? std::max(1, 8192 / w_) : h_;
    strips_ = (h_ + rps_ - 1) / rps_;
  }
  int RowsPerStrip() const { return rps_; }
  int Strips() const { return strips_; }

  // Everything before the strips; the strips follow in one piece, sizes[s] bytes each.
  void Build(const std::vector<size_t>& sizes, std::vector<uint8_t>& out) {
    // Must equal the number of entry() calls below, since both the directory's count and all
    // following offsets are derived from it.
    const int entries = palette_ ? 18 : 17;
    // Header, entry count, entries and the link to a next directory: 218 bytes with 17 entries,
    // 230 with a palette.
    size_t dirEnd = 8 + 2 + 12 * entries + 4;
    size_t at = dirEnd;
    // Reserves the next data area and returns its offset. The 7-byte name takes 8 bytes, so the
    // area after it still starts at an even offset.
    auto take = [&](size_t n) {
      size_t here = at;
      at += (n + 1) & ~size_t{1};  // keep every area on a word boundary
      return here;
    };
    // Areas are reserved only for values over 4 bytes. One bit depth, or the offset and size of a
    // single strip, fits in the entry itself.
    size_t bpsAt = spp_ == 3 ? take(6) : 0;
    size_t nameAt = take(7);
    size_t xresAt = take(8), yresAt = take(8);
    size_t offsetsAt = strips_ > 1 ? take(4 * strips_) : 0;
    size_t countsAt = strips_ > 1 ? take(4 * strips_) : 0;
    size_t mapAt = palette_ ? take(1536) : 0;
    std::vector<uint32_t> stripAt(strips_);
    size_t total = at;
    for (int s = 0; s < strips_; ++s) {
      // Strips follow one another without padding, so each offset is the end of the data areas
      // plus the sizes before it.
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
      if (type == kShort && count == 1) {
        PutLe16(out, value);
        PutLe16(out, 0);
      } else {
        PutLe32(out, value);
      }
    };
    // The entries must stay in ascending tag order, as TIFF requires.
    entry(kNewSubfileType, kLong, 1, 0);
    entry(kSubfileType, kShort, 1, 1);
    entry(kImageWidth, kShort, 1, w_);
    entry(kImageLength, kShort, 1, h_);
    entry(kBitsPerSample, kShort, spp_, spp_ == 3 ? static_cast<uint32_t>(bpsAt) : 8);
    entry(kCompression, kShort, 1, compression_);
    entry(kPhotometric, kShort, 1, photometric_);
    entry(kDocumentName, kAscii, 7, static_cast<uint32_t>(nameAt));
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

    // Fills with zeros up to a reserved offset. As resize would also cut off bytes beyond it, the
    // areas must be written in the order in which `take` reserved them.
    auto pad = [&](size_t to) { out.resize(to, 0); };
    if (spp_ == 3) {
      pad(bpsAt);
      for (int i = 0; i < 3; ++i) PutLe16(out, 8);
    }
    pad(nameAt);
    out.insert(out.end(), {'V', 'i', 'c', 't', 'o', 'r', 0});
    pad(xresAt);
    // Both resolutions, 75/1 each, are written in one go: the second area starts exactly 8 bytes
    // after the first.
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
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) PutLe16(out, (*palette_)[3 * i + c] * 257u);
    }
    // Leaves `out` ending exactly where the first strip was said to begin, so the strip data can
    // be appended directly.
    pad(at);
  }

 private:
  int w_, h_, spp_, photometric_, compression_;
  const Palette* palette_;
  int rps_ = 0, strips_ = 0;
};

}  // namespace

namespace {

// Produces the directory part and the strip data as two buffers, which belong together in the
// order head, data. Only the rows and columns inside image.area are written.
void EncodeTif8Parts(const ImageRecord& image, TifCompression compression, std::vector<uint8_t>& head,
                     std::vector<uint8_t>& data) {
  const ImageArea& a = image.area;
  const int w = a.Width(), h = a.Height();
  const int code = compression == TifCompression::kLzw ? 5
                   : compression == TifCompression::kPackBits ? 32773 : 1;
  const bool hasPalette = image.paletteLength > 0;
  // Starts zeroed, so colours beyond a short palette come out black. The builder points at this
  // copy until the end of the function.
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
    // The area's bottom row is inclusive, hence the - 1; the last strip stops at it even when
    // fewer rows remain.
    int y1 = std::min(a.bottom, y0 + tif.RowsPerStrip() - 1);
    size_t before = data.size();
    // Each strip is a separate LZW stream, since ReadTif decodes every strip on its own.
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
    if (code == 5) lzw.End();
    // Measured after End, so anything the encoder writes when closing the stream counts towards
    // this strip.
    sizes[s] = data.size() - before;
  }
  tif.Build(sizes, head);
}

// Writes uncompressed interleaved RGB. The red plane's area sets the size for all three planes, so
// green and blue must cover the same rows and columns.
void EncodeTif24Parts(const RgbImage& image, std::vector<uint8_t>& head, std::vector<uint8_t>& data) {
  const ImageArea& a = image.red.area;
  const int w = a.Width(), h = a.Height();
  TifBuilder tif(w, h, 3, 2, 1, nullptr);
  std::vector<size_t> sizes(tif.Strips());
  data.resize(static_cast<size_t>(w) * h * 3);
  uint8_t* d = data.data();
  for (int s = 0; s < tif.Strips(); ++s) {
    int y0 = a.top + s * tif.RowsPerStrip();
    int y1 = std::min(a.bottom, y0 + tif.RowsPerStrip() - 1);
    // Needs no measuring, as each pixel takes 3 bytes: 12 rows of 640 pixels make 23040.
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
  EncodeTif8Parts(image, compression, out, data);
  // The strip offsets count from the start of the file, with the first strip at head's size, so
  // nothing may come between the two parts.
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
  // Passes the two parts on in file order, which spares the joined copy that EncodeTif8 makes.
  return WriteImageFile(path, {std::span<const uint8_t>(head), std::span<const uint8_t>(data)});
}

int SaveTif24(const std::string& path, const RgbImage& image) {
  std::vector<uint8_t> head, data;
  EncodeTif24Parts(image, head, data);
  return WriteImageFile(path, {std::span<const uint8_t>(head), std::span<const uint8_t>(data)});
}

}  // namespace imaging
