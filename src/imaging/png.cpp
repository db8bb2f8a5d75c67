/*
 * Turns PNG bytes into image records and back through libpng, with memory buffers in place of file
 * access. Both readers go through Open and then read the header chunks; ReadPng does so in
 * DecodePng, which sets up the conversions, checks the size against the data left, allocates and
 * copies the rows. Both encoders share EncodeRows and differ in the callback that fills a row.
 * libpng reports an error by a long jump, so each path runs setjmp before the libpng calls that
 * read or write data and turns the jump into an error code.
 */
#include "imaging/png.h"

#include <png.h>

#include <cstring>
#include <memory>

#include "imaging/image_file.h"
#include "imaging/picture_rows.h"

namespace imaging {
namespace {

struct Source {
  const uint8_t* at;
  size_t left;
};

// libpng asks for exactly n bytes and knows no short read, so a request beyond the end must not
// return; png_error leaves through Fail.
void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (n > s->left) png_error(png, "cut short");
  std::memcpy(out, s->at, n);
  s->at += n;
  s->left -= n;
}

// libpng requires an error handler that does not return. The jump lands at the latest setjmp on
// this struct's png_jmpbuf, whose function must still be running.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// What a decode needs across libpng's long jump lives here, on the heap.
struct Decode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source{};
  std::vector<uint8_t> rows;
  std::vector<png_bytep> pointers;  // of an interlaced picture's rows
  ~Decode() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool Open(Decode& d, std::span<const uint8_t> b) {
  if (b.size() < 8 || png_sig_cmp(b.data(), 0, 8) != 0) return false;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (!d.png) return false;
  d.info = png_create_info_struct(d.png);
  if (!d.info) return false;
  // libpng keeps the address of d.source, so the Decode must not move while it is in use. The
  // eight signature bytes are only peeked at above; reading starts again at byte 0, as libpng
  // checks them itself.
  d.source = {b.data(), b.size()};
  png_set_read_fn(d.png, &d.source, ReadFromMemory);
  png_set_user_limits(d.png, kMaxImageSide, kMaxImageSide);
  // Our own check of every chunk's CRC stays on: a damaged file is refused, as
  // Pillow and ImageMagick refuse it.
  return true;
}

// Valid after png_read_info, which has by then passed the palette and tRNS chunks, as both come
// before the image data.
void FillHeader(Decode& d, PngHeader& h) {
  h.width = static_cast<int>(png_get_image_width(d.png, d.info));
  h.height = static_cast<int>(png_get_image_height(d.png, d.info));
  h.bitDepth = png_get_bit_depth(d.png, d.info);
  h.colourType = png_get_color_type(d.png, d.info);
  h.interlace = png_get_interlace_type(d.png, d.info) == PNG_INTERLACE_NONE ? 0 : 1;
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(d.png, d.info, &palette, &entries) != 0) h.paletteEntries = entries;
  h.transparency = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
}

// Reads the picture; libpng's errors come back here by its long jump.
int DecodePng(Decode& d, PngHeader& h, ImageRecord& image, RgbImage& rgb) {
  // A libpng error below returns here, even one after the last row, so a failed decode hands back
  // no half-filled picture.
  if (setjmp(png_jmpbuf(d.png))) {
    FreeImage(image);
    FreeRgbImage(rgb);
    return kUnreadablePng;
  }
  png_read_info(d.png, d.info);
  FillHeader(d, h);
  const bool palette = h.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool grey = (h.colourType & PNG_COLOR_MASK_COLOR) == 0;
  // Three planes, the working copy and the rows of an interlaced picture.
  int rc = CheckPictureSize(h.width, h.height, grey || palette ? 2 : 7, kUnreadablePng);
  if (rc != kImageOk) return rc;
  if (h.bitDepth == 16) png_set_strip_16(d.png);  // the high byte, as for TIFF
  if (palette) {
    // Spreads packed indices to one a byte without scaling: 0xB4 at 2 bits becomes 2, 3, 1, 0.
    // Transparency is left for the palette step at the end, as turning it into alpha here would
    // replace the indices by colours.
    png_set_packing(d.png);
  } else {
    // Grey levels are scaled to the full range, unlike indices: a 2-bit 2 becomes 170.
    if (grey && h.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (h.transparency) png_set_tRNS_to_alpha(d.png);
  }
  // Must come before png_read_update_info, after which the channel count and row size are those of
  // the converted rows. Gives 7 passes for Adam7 and 1 otherwise.
  const int passes = png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  const int channels = png_get_channels(d.png, d.info);
  const size_t rowBytes = png_get_rowbytes(d.png, d.info);
  if (rowBytes < static_cast<size_t>(h.width) * channels) return kUnreadablePng;
  // Deflate packs at most 1,032 bytes into one: a picture bigger than its file could
  // hold is refused before anything is allocated for it.
  const uint64_t stored = (static_cast<uint64_t>(h.width) * png_get_channels(d.png, d.info) * h.bitDepth + 15) / 8;
  // A width of 1000 with one 8-bit channel stores (8000 + 15) / 8 = 1001 bytes a row, the filter
  // byte included. With 200 rows that is 200,200, refused when 99 bytes are left, as 100 * 1040 is
  // 104,000.
  if (stored * h.height > static_cast<uint64_t>(d.source.left + 1) * 1040) return kUnreadablePng;

  if (palette || grey) rc = AllocateImage(image, h.width, h.height);
  else rc = AllocateRgbImage(rgb, h.width, h.height);
  if (rc != kImageOk) return rc;
  const bool whole = passes > 1;
  // Each Adam7 pass fills scattered pixels, so the whole picture is held until the last pass;
  // otherwise one row buffer is used again for each row.
  d.rows.assign(whole ? rowBytes * h.height : rowBytes, 0);
  auto put = [&](int y, const uint8_t* px) {
    if (!(palette || grey)) return PutPixelRow(rgb, y, px, channels, h.width);
    uint8_t* out = image.Row(y);
    if (channels == 1) std::memcpy(out, px, h.width);
    else
      for (int x = 0; x < h.width; ++x) out[x] = OverBackground(px[2 * x], px[2 * x + 1]);
  };
  if (whole) {
    d.pointers.resize(h.height);
    for (int y = 0; y < h.height; ++y) d.pointers[y] = d.rows.data() + rowBytes * y;
    png_read_image(d.png, d.pointers.data());
    for (int y = 0; y < h.height; ++y) put(y, d.pointers[y]);
  } else {
    for (int y = 0; y < h.height; ++y) {
      png_read_row(d.png, d.rows.data(), nullptr);
      put(y, d.rows.data());
    }
  }
  png_read_end(d.png, nullptr);  // the rest of the file, to its end chunk, must be sound
  if (palette) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(d.png, d.info, &entries, &count);
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (h.transparency) png_get_tRNS(d.png, d.info, &alpha, &alphas, nullptr);
    for (int i = 0; i < count && i < 256; ++i) {
      // tRNS may list fewer entries than the palette; the rest are opaque. Blending an entry once
      // serves all the pixels that use it.
      const unsigned a = i < alphas ? alpha[i] : 255;
      image.palette[3 * i] = OverBackground(entries[i].red, a);
      image.palette[3 * i + 1] = OverBackground(entries[i].green, a);
      image.palette[3 * i + 2] = OverBackground(entries[i].blue, a);
    }
    image.paletteLength = 768;  // indices beyond the palette show black, as elsewhere
  }
  return kImageOk;
}

struct Sink {
  std::vector<uint8_t>* out;
};

void WriteToMemory(png_structp png, png_bytep data, size_t n) {
  auto* s = static_cast<Sink*>(png_get_io_ptr(png));
  s->out->insert(s->out->end(), data, data + n);
}
void NoFlush(png_structp) {}

struct Encode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
  ~Encode() { png_destroy_write_struct(&png, &info); }
};

// rowOf(y, row) fills one row of `channels` bytes per pixel.
template <typename RowOf>
int EncodeRows(int w, int h, int colourType, const ImageRecord* paletteOf, std::vector<uint8_t>& out, RowOf rowOf) {
  // Emptied first, so bad dimensions leave no old bytes. A libpng error later may leave part of a
  // file in `out`; callers go by the return code.
  out.clear();
  if (w < 1 || h < 1) return kDimensionsOutOfRange;
  auto e = std::make_unique<Encode>();
  e->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (!e->png) return kInsufficientMemory;
  e->info = png_create_info_struct(e->png);
  if (!e->info) return kInsufficientMemory;
  Sink sink{&out};
  if (setjmp(png_jmpbuf(e->png))) return kInsufficientMemory;
  png_set_write_fn(e->png, &sink, WriteToMemory, NoFlush);
  png_set_IHDR(e->png, e->info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (paletteOf) {
    png_color entries[256];
    for (int i = 0; i < 256; ++i)
      entries[i] = {paletteOf->palette[3 * i], paletteOf->palette[3 * i + 1], paletteOf->palette[3 * i + 2]};
    png_set_PLTE(e->png, e->info, entries, 256);
  }
  png_text text{};
  char key[] = "Software", value[] = "DeskROVER";
  text.compression = PNG_TEXT_COMPRESSION_NONE, text.key = key, text.text = value;
  png_set_text(e->png, e->info, &text, 1);
  png_write_info(e->png, e->info);
  e->row.resize(static_cast<size_t>(w) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1));
  for (int y = 0; y < h; ++y) {
    rowOf(y, e->row.data());
    png_write_row(e->png, e->row.data());
  }
  png_write_end(e->png, e->info);
  return kImageOk;
}

}  // namespace

int ReadPngHeader(std::span<const uint8_t> b, PngHeader& h) {
  h = {};
  auto d = std::make_unique<Decode>();
  if (!Open(*d, b)) return kUnreadablePng;
  if (setjmp(png_jmpbuf(d->png))) return kUnreadablePng;
  png_read_info(d->png, d->info);
  FillHeader(*d, h);
  return kImageOk;
}

int LoadPngHeader(const std::string& path, PngHeader& header) {
  header = {};
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadPngHeader(file.Bytes(), header);
}

int ReadPng(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb, PngHeader* header) {
  FreeImage(image);
  FreeRgbImage(rgb);
  PngHeader h;
  auto d = std::make_unique<Decode>();
  if (!Open(*d, b)) return kUnreadablePng;
  const int rc = DecodePng(*d, h, image, rgb);
  if (header) *header = h;
  return rc;
}

int LoadPng(const std::string& path, ImageRecord& image, RgbImage& rgb, PngHeader* header) {
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadPng(file.Bytes(), image, rgb, header);
}

int EncodePng8(const ImageRecord& image, std::vector<uint8_t>& out) {
  const ImageArea& a = image.area;
  const bool palette = image.paletteLength > 0;
  return EncodeRows(a.Width(), a.Height(), palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY,
                    palette ? &image : nullptr, out, [&](int y, uint8_t* row) {
                      // y counts from 0 inside the area: with top 10 and left 5, row 0 is copied
                      // from image row 10, starting at pixel 5.
                      std::memcpy(row, image.Row(a.top + y) + a.left, a.Width());
                    });
}

int EncodePng24(const RgbImage& image, std::vector<uint8_t>& out) {
  // Red's area stands for all three, so green and blue must cover it too.
  const ImageArea& a = image.red.area;
  return EncodeRows(a.Width(), a.Height(), PNG_COLOR_TYPE_RGB, nullptr, out, [&](int y, uint8_t* row) {
    const uint8_t* r = image.red.Row(a.top + y) + a.left;
    const uint8_t* g = image.green.Row(a.top + y) + a.left;
    const uint8_t* b = image.blue.Row(a.top + y) + a.left;
    for (int x = 0; x < a.Width(); ++x) row[3 * x] = r[x], row[3 * x + 1] = g[x], row[3 * x + 2] = b[x];
  });
}

int SavePng8(const std::string& path, const ImageRecord& image) {
  std::vector<uint8_t> bytes;
  const int rc = EncodePng8(image, bytes);
  return rc != kImageOk ? rc : WriteImageFile(path, bytes);
}

int SavePng24(const std::string& path, const RgbImage& image) {
  std::vector<uint8_t> bytes;
  const int rc = EncodePng24(image, bytes);
  return rc != kImageOk ? rc : WriteImageFile(path, bytes);
}

}  // namespace imaging
