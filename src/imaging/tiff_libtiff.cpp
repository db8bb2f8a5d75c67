// The first image of a TIFF file decoded by libtiff into sample rows: what our own
// strip reader does not cover (other compressions, tiles, reversed bit order, BigTIFF).
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "imaging/tiff_samples.h"

namespace imaging {
namespace {

// Stands in for an open file in libtiff's callbacks: the bytes, which it does not own, and the
// current read position.
struct Memory {
  std::span<const uint8_t> bytes;
  toff_t at = 0;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<Memory*>(h);
  // SeekProc may leave the position beyond the end; without this test the subtraction below would
  // wrap. Near the end, fewer bytes than asked for are returned.
  if (m->at >= m->bytes.size()) return 0;
  const size_t got = std::min<size_t>(static_cast<size_t>(n), m->bytes.size() - m->at);
  std::memcpy(buf, m->bytes.data() + m->at, got);
  m->at += got;
  return static_cast<tmsize_t>(got);
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<Memory*>(h);
  // Offsets are unsigned, so a backward seek arrives as a wrapped number and the addition wraps
  // back: position 100 with an offset of -4 gives 96.
  const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
  m->at = base + off;
  return m->at;
}
// Nothing to release, because the bytes belong to the caller.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
int MapProc(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<Memory*>(h);
  *base = const_cast<uint8_t*>(m->bytes.data());
  *size = m->bytes.size();
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// The viewer reports a refusal by its own code; libtiff's messages would only reach
// the terminal under the text screen. An error means damaged data even where the
// codec still hands back a strip.
int NoteError(TIFF*, void* failed, const char*, const char*, va_list) {
  *static_cast<bool*>(failed) = true;
  // A nonzero result tells libtiff that the message is dealt with, so the process-wide handler is
  // not called as well.
  return 1;
}
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Lets unique_ptr close the handle on every way out.
struct Closer {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// Checks the fields, describes the layout in `s`, then decodes all tiles or strips into s.storage.
// An early return can leave `s` partly filled, so its contents count only with kImageOk.
int ReadSamples(TIFF* t, TifSamples& s) {
  uint32_t width = 0, height = 0;
  uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = 1;
  uint16_t compression = COMPRESSION_NONE;
  if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height) ||
      !TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
    return kUnreadableTif;
  // The Defaulted calls supply the standard's value when a tag is absent; size and photometric
  // have none and are required above.
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
  if (width < 1 || height < 1 || width > static_cast<uint32_t>(kMaxImageSide) ||
      height > static_cast<uint32_t>(kMaxImageSide))
    return kUnreadableTif;
  if (photometric == PHOTOMETRIC_YCBCR) {
    // Only JPEG data is handed back as RGB by the codec itself.
    if (compression != COMPRESSION_JPEG || !TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
      return kUnreadableTif;
    photometric = PHOTOMETRIC_RGB;
  }
  if (photometric == PHOTOMETRIC_SEPARATED) {
    uint16_t inks = INKSET_CMYK;
    TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inks);
    if (inks != INKSET_CMYK) return kUnreadableTif;
  }
  s.width = static_cast<int>(width), s.height = static_cast<int>(height);
  s.bitsPerSample = bps, s.samplesPerPixel = spp, s.photometric = photometric;
  s.sampleFormat = format;
  s.planar = planar == PLANARCONFIG_SEPARATE && spp > 1;
  s.intel = true;  // libtiff hands 16- and 32-bit samples over in the machine's order
  static_assert(std::endian::native == std::endian::little);
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  // Only the first extra sample is looked at to tell whether the colours are already multiplied by
  // alpha.
  if (TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
    s.associatedAlpha = extra[0] == EXTRASAMPLE_ASSOCALPHA;
  if (photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *r, *g, *b;
    // Depth is limited before it is used as a shift count. The three arrays belong to libtiff, so
    // their values are copied: n reds, then n greens, then n blues.
    if (bps > 8 || !TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b)) return kUnreadableTif;
    const size_t n = size_t{1} << bps;
    s.colorMap.resize(3 * n);
    for (size_t i = 0; i < n; ++i) s.colorMap[i] = r[i], s.colorMap[n + i] = g[i], s.colorMap[2 * n + i] = b[i];
  }

  const int planes = s.planar ? spp : 1;
  // For separate planes this is the size of one component's row, which is why the total is
  // multiplied by `planes`.
  const uint64_t rowBytes = TIFFScanlineSize64(t);
  if (rowBytes == 0) return kUnreadableTif;
  const uint64_t total = rowBytes * height * planes;
  if (total > ImageMemoryLimit()) return kInsufficientMemory;
  s.storage.assign(static_cast<size_t>(total), 0);
  s.rowAt.resize(static_cast<size_t>(height) * planes);
  // The row pointers refer to s.storage, ordered plane by plane, so the buffer must not be resized
  // after this.
  for (size_t i = 0; i < s.rowAt.size(); ++i) s.rowAt[i] = s.storage.data() + i * rowBytes;
  auto rowOf = [&](int plane, uint32_t y) { return s.storage.data() + (static_cast<uint64_t>(plane) * height + y) * rowBytes; };

  if (TIFFIsTiled(t)) {
    uint32_t tw = 0, tl = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &tl);
    const uint64_t tileRow = TIFFTileRowSize64(t), tileSize = TIFFTileSize64(t);
    // The middle conditions make sure that tl rows of tileRow bytes fit in the tile buffer, on
    // which the copying below depends.
    if (tw == 0 || tl == 0 || tileRow == 0 || tileSize < tileRow * tl || tileSize > ImageMemoryLimit())
      return kUnreadableTif;
    std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
    const uint64_t pixelBits = static_cast<uint64_t>(bps) * (s.planar ? 1 : spp);
    for (int p = 0; p < planes; ++p)
      for (uint32_t ty = 0; ty < height; ty += tl)
        for (uint32_t tx = 0; tx < width; tx += tw) {
          const ttile_t n = TIFFComputeTile(t, tx, ty, 0, static_cast<uint16_t>(p));
          if (TIFFReadEncodedTile(t, n, tile.data(), static_cast<tmsize_t>(tileSize)) < 0)
            return kUnreadableTif;
          // Byte position of the tile's left edge in the row: column 256 with 24-bit pixels gives
          // 768.
          const uint64_t at = tx * pixelBits / 8;
          // Tiles at the right edge reach past the picture. For 300 grey pixels of 8 bits and
          // 256-wide tiles, the second tile copies only 300 - 256 = 44 bytes per row; the row loop
          // likewise drops lines below the picture.
          const uint64_t len = std::min<uint64_t>(tileRow, rowBytes - at);
          for (uint32_t y = 0; y < tl && ty + y < height; ++y)
            std::memcpy(rowOf(p, ty + y) + at, tile.data() + y * tileRow, len);
        }
    return kImageOk;
  }
  uint32_t rps = height;
  TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
  // The default is a huge number meaning one strip for everything, so it is cut to the height;
  // this also keeps y += rps from wrapping.
  if (rps == 0 || rps > height) rps = height;
  for (int p = 0; p < planes; ++p)
    for (uint32_t y = 0; y < height; y += rps) {
      const uint32_t rows = std::min(rps, height - y);
      const tstrip_t n = TIFFComputeStrip(t, y, static_cast<uint16_t>(p));
      const tmsize_t want = static_cast<tmsize_t>(rows * rowBytes);
      // Strips are decoded straight into their final rows. A short one refuses the picture, just
      // as a negative error result does.
      if (TIFFReadEncodedStrip(t, n, rowOf(p, y), want) < want) return kUnreadableTif;
    }
  return kImageOk;
}

}  // namespace

namespace {

// Opens the file's bytes; *failed turns true at libtiff's first error.
std::unique_ptr<TIFF, Closer> OpenMemory(Memory& memory, bool* failed) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  // The handlers are set for this handle only, so other users of libtiff in the process keep
  // theirs.
  TIFFOpenOptionsSetErrorHandlerExtR(options, NoteError, failed);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  // Limits any single allocation libtiff makes on the strength of sizes stated in the file.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(ImageMemoryLimit()));
  // The "m" in the mode turns memory mapping off, so data is fetched through ReadProc and
  // SeekProc.
  std::unique_ptr<TIFF, Closer> tif(TIFFClientOpenExt("image", "rm", &memory, ReadProc, WriteProc,
                                                      SeekProc, CloseProc, SizeProc, MapProc,
                                                      UnmapProc, options));
  TIFFOpenOptionsFree(options);
  return tif;
}

}  // namespace

int ReadTifWithLibtiff(std::span<const uint8_t> bytes, TifSamples& s) {
  s = {};
  // `memory` and `failed` are declared before the handle so that they outlive it: closing still
  // runs callbacks that receive them.
  Memory memory{bytes};
  bool failed = false;
  std::unique_ptr<TIFF, Closer> tif = OpenMemory(memory, &failed);
  if (!tif) return kUnreadableTif;
  int rc = ReadSamples(tif.get(), s);
  // A reported error outweighs the result code, even when every strip seemed to decode.
  return failed ? kUnreadableTif : rc;
}

// Reads the fields without decoding pixels or judging whether the picture is supported. If the
// file cannot be opened, `h` stays unchanged; an absent size is reported as 0.
int ReadTifFieldsWithLibtiff(std::span<const uint8_t> bytes, TifHeader& h) {
  Memory memory{bytes};
  bool failed = false;
  std::unique_ptr<TIFF, Closer> tif = OpenMemory(memory, &failed);
  if (!tif) return kUnreadableTif;
  TIFF* t = tif.get();
  uint32_t width = 0, height = 0;
  uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
  // This is the byte order of the file itself, unlike TifSamples::intel, which describes the
  // decoded samples.
  h.intel = !TIFFIsBigEndian(t);
  // The same limit of 2^30 as in OpenDirectory, so that large sizes stay positive as int.
  h.width = static_cast<int>(std::min<uint32_t>(width, 1u << 30));
  h.height = static_cast<int>(std::min<uint32_t>(height, 1u << 30));
  h.bitsPerSample = bps, h.samplesPerPixel = spp, h.photometric = photometric;
  h.planarConfig = planar, h.compression = compression;
  return kImageOk;
}

}  // namespace imaging
