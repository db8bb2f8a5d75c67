/*
 * Turns the first image of a TIFF into an image record or three colour planes. The directory is
 * indexed and its main fields put in a header, then the strips are decoded, or merely pointed at
 * when they are stored plain, and the rows go to a conversion shared with libtiff. A form not
 * handled here is passed to libtiff, while damage found in a handled form is final. Row pointers
 * may lead into the input, so those bytes must stay alive until the conversion is done.
 */
#include "imaging/tiff.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"
#include "imaging/lzw.h"
#include "imaging/packbits.h"
#include "imaging/tiff_samples.h"
#include "imaging/tiff_tags.h"

namespace imaging {
namespace {

using namespace tiff;

// An internal signal, not an error: the public readers answer it by calling libtiff.
constexpr int kNotCovered = 1;  // for libtiff to read

// Keeps where each entry lies, not its values, and looks at the bytes through a span, so the file
// data must outlive it.
class Directory {
 public:
  Directory(std::span<const uint8_t> b, bool intel) : b_(b), intel_(intel) {}

  // Neither reader checks bounds; the caller must have done so. The bytes 2A 00 give 42 in Intel
  // order and 10752 in Motorola order.
  uint16_t U16(size_t at) const { return intel_ ? Le16(&b_[at]) : Be16(&b_[at]); }
  uint32_t U32(size_t at) const { return intel_ ? Le32(&b_[at]) : Be32(&b_[at]); }

  bool Parse(uint32_t offset) {
    if (offset > b_.size() || b_.size() - offset < 2) return false;
    size_t n = U16(offset);
    // Dividing the space left avoids overflow: 27 bytes after the count hold 27 / 12 = 2 whole
    // entries. Once this passes, all 12 bytes of each entry can be read without further checks.
    if ((b_.size() - offset - 2) / 12 < n) return false;
    // If a tag occurs twice, the later entry replaces the earlier.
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
    size_t size = type == kByte ? 1 : type == kShort ? 2 : type == kLong ? 4 : 0;
    if (size == 0 || count == 0) return false;
    // Limits the count before it is multiplied or used for an allocation: count * size cannot
    // exceed the file's length.
    if (count > b_.size() / size) return false;
    size_t at = e + 8;
    // Up to four bytes lie in the entry itself, longer data at an offset. Two 16-bit values are
    // inline, three need 6 bytes and are looked up.
    if (count * size > 4) {
      at = U32(e + 8);
      if (at > b_.size() || b_.size() - at < count * size) return false;
    }
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      out[i] = size == 1 ? b_[at + i] : size == 2 ? U16(at + 2 * i) : U32(at + 4 * i);
    return true;
  }
  // The fallback also stands in for an entry that is malformed, not just for a missing one. Of
  // several values the first counts, so 8, 8, 8 bits per sample gives 8.
  uint32_t Value(uint16_t tag, uint32_t fallback) const {
    std::vector<uint32_t> v;
    return Values(tag, v) ? v[0] : fallback;
  }

 private:
  std::span<const uint8_t> b_;
  bool intel_;
  std::map<uint16_t, size_t> entries_;
};

// The caller owns storage, and dir is pointed at it only on success. On any other result dir is
// left as it was, so it must not be used.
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
  storage = Directory(b, h.intel);
  // BigTIFF has a wider directory layout, which Parse cannot walk, so it is turned away before the
  // offset is read.
  if (storage.U16(2) == 43) return kNotCovered;  // BigTIFF
  if (storage.U16(2) != 42 || !storage.Parse(storage.U32(4))) return kUnreadableTif;
  dir = &storage;
  // The limit keeps a huge 32-bit size from turning negative as an int; CoveredForm refuses it
  // later. The fields below are cut to 16 bits.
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
  // The added 1 makes up for the division rounding down. Nine stored bytes are 8 codes, counted as
  // 9, so at most 36864 bytes.
  return (stored * 8 / 9 + 1) * 4096;                   // one 9-bit code -> 4096 bytes
}

}  // namespace

int ReadTifHeader(std::span<const uint8_t> bytes, TifHeader& header) {
  // The byte order given here is a placeholder; OpenDirectory replaces the object once it has read
  // the file's mark.
  Directory storage(bytes, true), *dir = nullptr;
  const int rc = OpenDirectory(bytes, header, dir, storage);
  return rc == kNotCovered ? ReadTifFieldsWithLibtiff(bytes, header) : rc;
}

namespace {

// Whether our own reader covers the file's form: kImageOk, kNotCovered, or
// kUnreadableTif for a size no reader takes.
int CoveredForm(const TifHeader& h, const Directory& dir) {
  const int bps = h.bitsPerSample, spp = h.samplesPerPixel;
  // Checked before the other limits, so that an impossible size is refused outright and not handed
  // on to libtiff.
  if (h.width < 1 || h.height < 1 || h.width > kMaxImageSide || h.height > kMaxImageSide)
    return kUnreadableTif;
  if (h.compression != 1 && h.compression != 5 && h.compression != 32773) return kNotCovered;
  if (dir.Has(kTileWidth) || (h.planarConfig != 1 && h.planarConfig != 2)) return kNotCovered;
  if (dir.Value(kFillOrder, 1) != 1) return kNotCovered;
  if (h.photometric < 0 || h.photometric > 3) return kNotCovered;
  if (spp < 1 || spp > 16 || bps < 1 || bps > 16) return kNotCovered;
  const uint32_t predictor = dir.Value(kPredictor, 1);
  if (predictor != 1 && !(predictor == 2 && (bps == 8 || bps == 16))) return kNotCovered;
  return kImageOk;
}

// Where the strips lie and how the rows fill them.
struct StripLayout {
  int planes = 1;      // planes stored one after the other
  int rowSamples = 1;  // samples in a row of one plane
  size_t rowBytes = 0, planeBytes = 0;
  uint32_t rowsPerStrip = 0;
  size_t stripsPerPlane = 0, strips = 0;
  std::vector<uint32_t> offsets, counts;
};

bool ReadStripLayout(const TifHeader& h, const Directory& dir, StripLayout& l) {
  // With one sample per pixel both planar settings describe the same bytes, so such files take the
  // simpler path.
  const bool planar = h.planarConfig == 2 && h.samplesPerPixel > 1;
  l.planes = planar ? h.samplesPerPixel : 1;
  l.rowSamples = planar ? 1 : h.samplesPerPixel;
  // Rows start on whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
  l.rowBytes = (static_cast<size_t>(h.width) * l.rowSamples * h.bitsPerSample + 7) / 8;
  l.planeBytes = l.rowBytes * h.height;
  uint32_t rps = dir.Value(kRowsPerStrip, static_cast<uint32_t>(h.height));
  // A value of zero or more than the height means one strip per plane. This also keeps the
  // division below from dividing by zero.
  if (rps == 0 || rps > static_cast<uint32_t>(h.height)) rps = static_cast<uint32_t>(h.height);
  l.rowsPerStrip = rps;
  l.stripsPerPlane = (h.height + rps - 1) / rps;
  l.strips = l.stripsPerPlane * l.planes;
  if (!dir.Values(kStripOffsets, l.offsets) || l.offsets.size() < l.strips) return false;
  // Missing byte counts can be worked out for uncompressed data. A single compressed strip gets
  // its decoded size instead, which is later cut at the end of the file; with several there is no
  // telling where each ends.
  if (!dir.Values(kStripByteCounts, l.counts)) {
    if (h.compression != 1 && l.strips > 1) return false;
    l.counts.assign(l.strips, 0);
    for (size_t st = 0; st < l.strips; ++st)
      l.counts[st] = static_cast<uint32_t>(l.rowBytes * std::min<size_t>(rps, h.height - (st % l.stripsPerPlane) * rps));
  }
  return l.counts.size() >= l.strips;
}

// Refuses sizes the file's data could not fill before anything is allocated for them.
bool DataCanFill(std::span<const uint8_t> b, const TifHeader& h, const StripLayout& l) {
  size_t reachable = 0;
  for (size_t st = 0; st < l.strips; ++st) {
    // ReadOwnTif subtracts these offsets from the file size without testing them again, so it
    // depends on this check.
    if (l.offsets[st] > b.size()) return false;
    const size_t stored = std::min<size_t>(l.counts[st], b.size() - l.offsets[st]);
    // Each strip is credited with no more than a full strip's rows, so one oversized byte count
    // cannot vouch for the whole image.
    reachable += std::min(MostBytesFrom(stored, h.compression), l.rowBytes * l.rowsPerStrip);
  }
  return reachable >= l.planeBytes * l.planes;
}

// Decodes one strip of `stored` bytes into `need` bytes at `dst`.
int DecodeStrip(const uint8_t* src, size_t stored, uint8_t* dst, size_t need, int compression) {
  size_t got;
  if (compression == 1) {
    got = std::min(stored, need);
    std::memcpy(dst, src, got);
  } else if (compression == 5) {
    // Codes start with Clear, 256 in 9 bits. In the usual order that makes the first byte 0x80; in
    // the old one the bytes are 0x00 and then one with its low bit set.
    if (stored >= 2 && src[0] == 0 && (src[1] & 1)) return kNotCovered;  // the old bit order
    LzwDecodeResult r = LzwDecode(LzwFlavour::kTiff, 8, src, stored, dst, need);
    if (r.broken) return kUnreadableTif;
    got = r.produced;
  } else {
    got = PackBitsDecode(src, stored, dst, need);
  }
  // Surplus data is ignored, but a strip that ends early is damage.
  return got < need ? kUnreadableTif : kImageOk;
}

// Horizontal differencing undone: each sample was stored as its change from the one
// before it in the row.
void UndoPredictor(uint8_t* dst, size_t rows, const StripLayout& l, int bps, bool intel) {
  const size_t rowBytes = l.rowBytes, rowSamples = static_cast<size_t>(l.rowSamples);
  if (bps == 8) {
    for (size_t y = 0; y < rows; ++y) {
      uint8_t* row = dst + y * rowBytes;
      // The first pixel is stored whole, so the loop starts one pixel in and must run left to
      // right, adding values already restored. With three samples, red adds to red. Sums wrap at
      // 256: 250 + 10 gives 4.
      for (size_t i = rowSamples; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - rowSamples]);
    }
    return;
  }
  // 16-bit differences, in the file's byte order.
  const int hi = intel ? 1 : 0, lo = 1 - hi;
  for (size_t y = 0; y < rows; ++y) {
    uint8_t* row = dst + y * rowBytes;
    for (size_t i = rowSamples; i < rowBytes / 2; ++i) {
      // The sum wraps at 16 bits, so 0xFFFF + 2 gives 1. It is written back in the file's byte
      // order because the later conversion still reads the samples that way.
      unsigned v = (row[2 * i + hi] << 8 | row[2 * i + lo]) +
                   (row[2 * (i - rowSamples) + hi] << 8 | row[2 * (i - rowSamples) + lo]);
      row[2 * i + hi] = static_cast<uint8_t>(v >> 8);
      row[2 * i + lo] = static_cast<uint8_t>(v);
    }
  }
}

// Our own reader: strips without compression, LZW or PackBits, bytes in their usual
// bit order. What it does not cover is kNotCovered, and libtiff gets its turn; a file
// it covers but finds damaged stays refused.
int ReadOwnTif(std::span<const uint8_t> b, const TifHeader& h, const Directory& dir, TifSamples& s) {
  if (const int rc = CoveredForm(h, dir); rc != kImageOk) return rc;
  const uint32_t predictor = dir.Value(kPredictor, 1);
  s = {};
  s.width = h.width, s.height = h.height;
  s.bitsPerSample = h.bitsPerSample, s.samplesPerPixel = h.samplesPerPixel, s.photometric = h.photometric;
  s.sampleFormat = static_cast<int>(dir.Value(kSampleFormat, 1));
  s.intel = h.intel;
  s.associatedAlpha = dir.Value(kExtraSamples, 0) == 1;
  if (h.photometric == 3 && !dir.Values(kColorMap, s.colorMap)) return kUnreadableTif;
  StripLayout l;
  s.planar = h.planarConfig == 2 && h.samplesPerPixel > 1;
  if (!ReadStripLayout(h, dir, l) || !DataCanFill(b, h, l)) return kUnreadableTif;

  // Rows of uncompressed strips are read where they lie in the file; the others are
  // decoded into the storage.
  const bool direct = h.compression == 1 && predictor == 1;
  const size_t rawBytes = direct ? 0 : l.planeBytes * l.planes;
  // Tested before the resize, so an oversized image gives an error code instead of an allocation.
  // Direct rows need no storage and pass with 0.
  if (rawBytes > ImageMemoryLimit()) return kInsufficientMemory;
  s.storage.resize(rawBytes);
  s.rowAt.assign(static_cast<size_t>(h.height) * l.planes, nullptr);
  for (size_t st = 0; st < l.strips; ++st) {
    // Strips run through all of one plane before the next begins. With 2 strips per plane, strip 3
    // is the second strip of plane 1.
    const size_t plane = st / l.stripsPerPlane;
    const size_t firstRow = (st % l.stripsPerPlane) * l.rowsPerStrip;
    const size_t rows = std::min<size_t>(l.rowsPerStrip, h.height - firstRow);
    const size_t need = rows * l.rowBytes;
    const uint8_t* rowsStart = b.data() + l.offsets[st];
    const size_t stored = std::min<size_t>(l.counts[st], b.size() - l.offsets[st]);
    // Nothing is copied here, so a short strip would leave row pointers running past its data.
    if (direct && stored < need) return kUnreadableTif;
    if (!direct) {
      uint8_t* dst = s.storage.data() + plane * l.planeBytes + firstRow * l.rowBytes;
      if (const int rc = DecodeStrip(rowsStart, stored, dst, need, h.compression); rc != kImageOk) return rc;
      if (predictor == 2) UndoPredictor(dst, rows, l, h.bitsPerSample, h.intel);
      rowsStart = dst;
    }
    // These pointers stay good because storage got its full size before the loop; resizing it
    // later would break them.
    for (size_t y = 0; y < rows; ++y) s.rowAt[plane * h.height + firstRow + y] = rowsStart + y * l.rowBytes;
  }
  return kImageOk;
}

}  // namespace

int ReadTif(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb,
            TifHeader* headerOut) {
  TifHeader h;
  Directory storage(b, true), *dir = nullptr;
  int rc = OpenDirectory(b, h, dir, storage);
  // The result is ignored on purpose of flow: this only fills the header, and the libtiff decode
  // below decides whether the file can be read.
  if (rc == kNotCovered) ReadTifFieldsWithLibtiff(b, h);
  // The header is handed out before decoding, so the caller gets the fields found even if the
  // pixels fail.
  if (headerOut) *headerOut = h;
  TifSamples s;
  if (rc == kImageOk) rc = ReadOwnTif(b, h, *dir, s);
  if (rc == kImageOk) return TifSamplesToImage(s, image, rgb);
  // Our reader may also have answered kNotCovered by now, so both routes to libtiff meet here and
  // all other errors leave.
  if (rc != kNotCovered) return rc;
  rc = ReadTifWithLibtiff(b, s);
  if (rc != kImageOk) return rc;
  return TifSamplesToImage(s, image, rgb);
}

int LoadTif(const std::string& path, ImageRecord& image, RgbImage& rgb, TifHeader* header) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  // Uncompressed rows may point into the file's bytes, so file has to live until ReadTif has
  // copied the pixels into the images.
  return ReadTif(file.Bytes(), image, rgb, header);
}

int LoadTifHeader(const std::string& path, TifHeader& header) {
  // Reset first, so a file that cannot be opened leaves default fields and not those of an earlier
  // call.
  header = {};
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadTifHeader(file.Bytes(), header);
}

}  // namespace imaging
