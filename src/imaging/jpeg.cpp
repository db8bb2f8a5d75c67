/*
 * Decodes JPEG data into a grey record or three colour planes, and encodes planes back to JPEG.
 * libjpeg reports a fatal error by calling Fail, which must not return, so it jumps back to the
 * setjmp of the running function. That point is set before the first library call, and the state
 * that has to survive a jump sits in a heap object, Decode or Encode, created before the setjmp. A
 * full read goes through Begin, FillHeader, the row loop and ApplyOrientation, in that order.
 */
#include "imaging/jpeg.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imaging/exif.h"
#include "imaging/image_file.h"
#include "imaging/orientation.h"
#include "imaging/picture_rows.h"

namespace imaging {
namespace {

struct Errors {
  // Has to stay the first member: libjpeg hands back only c->err, which points to mgr, and Fail
  // and Warn cast that pointer to Errors.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  int warnings = 0;
};

[[noreturn]] void Fail(j_common_ptr c) { std::longjmp(reinterpret_cast<Errors*>(c->err)->jump, 1); }
// Takes the place of libjpeg's own message handler. Level -1 is a warning; levels from 0 up are
// trace notes and are dropped. The 1001st warning of one decode ends it.
void Warn(j_common_ptr c, int level) {
  // A corrupt-data warning repeats for every damaged block; enough of them end the read
  // (a file of garbage after a valid header must not grind on).
  if (level < 0 && ++reinterpret_cast<Errors*>(c->err)->warnings > 1000) Fail(c);
  // A file cut short is refused (libjpeg would show the rest grey), as Pillow does.
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) Fail(c);
}

// What a decode needs across the long jump lives here, on the heap.
struct Decode {
  jpeg_decompress_struct info{};
  Errors errors{};
  std::vector<uint8_t> rows;
  bool created = false;
  ~Decode() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// libjpeg's standard luminance table, in natural order.
constexpr unsigned kStdLuminance[64] = {
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
    69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// The quality whose scaling of the standard table comes nearest the file's.
int EstimateQuality(const jpeg_decompress_struct& info) {
  const JQUANT_TBL* t = info.quant_tbl_ptrs[0];
  if (!t) return 0;
  double scale = 0;
  bool ones = true;  // quality 100 makes every entry 1, which the scaling cannot show
  for (int i = 0; i < 64; ++i) {
    scale += t->quantval[i] * 100.0 / kStdLuminance[i];
    ones = ones && t->quantval[i] == 1;
  }
  if (ones) return 100;
  scale /= 64;
  // The inverse of libjpeg's scaling rule, which is 200 - 2q percent from quality 50 up and 5000 /
  // q below. An average scale of 50 gives (200 - 50) / 2 = 75; an average of 200 gives 5000 / 200
  // = 25.
  const double q = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
  return q < 1 ? 1 : q > 100 ? 100 : static_cast<int>(q + 0.5);
}

void FillHeader(Decode& d, JpegHeader& h) {
  const jpeg_decompress_struct& i = d.info;
  h.width = static_cast<int>(i.image_width);
  h.height = static_cast<int>(i.image_height);
  h.components = i.num_components;
  h.colourSpace = i.jpeg_color_space;
  h.progressive = i.progressive_mode != 0;
  h.quality = EstimateQuality(i);
  for (jpeg_saved_marker_ptr m = i.marker_list; m; m = m->next) {
    // APP1 also carries other data such as XMP, so the six signature bytes decide; the length is
    // tested first to keep memcmp inside the marker. The first EXIF block wins.
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
    ExifFields f = ParseExif({m->data + 6, m->data_length - 6});
    h.orientation = f.orientation, h.make = f.make, h.model = f.model, h.dateTime = f.dateTime;
    break;
  }
}

// The caller must have called setjmp on d.errors.jump already, since the library calls from
// jpeg_create_decompress on can end in Fail. The error manager is installed before that call for
// the same reason.
bool Begin(Decode& d, std::span<const uint8_t> b) {
  d.info.err = jpeg_std_error(&d.errors.mgr);
  d.errors.mgr.error_exit = Fail;
  d.errors.mgr.emit_message = Warn;
  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_mem_src(&d.info, b.data(), static_cast<unsigned long>(b.size()));
  // Has to come before jpeg_read_header, which otherwise drops the APP1 markers that FillHeader
  // looks for. 0xFFFF keeps a marker of any length whole.
  jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
  return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// Inks to colours without a colour profile: each ink and black taken away from white,
// reckoned at 16 bits as for TIFF.
uint8_t FromInks(unsigned ink, unsigned black) {
  // 257 spreads 0..255 over 0..65535 exactly. No ink with black 128 gives k = 32896 and v = 32639,
  // whose high byte is 127; full ink gives 0 whatever the black.
  const double k = black * 257.0, c = ink * 257.0;
  const double v = 65535.0 - (c / 65535.0 * (65535.0 - k) + k);
  return static_cast<uint8_t>((v <= 0 ? 0u : v >= 65535 ? 65535u : static_cast<unsigned>(v + 0.5)) >> 8);
}

int DecodeJpeg(Decode& d, std::span<const uint8_t> b, JpegHeader& h, ImageRecord& image, RgbImage& rgb) {
  // A Fail further down lands here, perhaps with the pixels half filled, so both pictures are
  // released. They belong to the caller and are reached by reference, so the jump does not lose
  // them.
  if (setjmp(d.errors.jump)) {
    FreeImage(image);
    FreeRgbImage(rgb);
    return kUnreadableJpeg;
  }
  if (!Begin(d, b)) return kUnreadableJpeg;
  FillHeader(d, h);
  const bool grey = d.info.num_components == 1;
  const bool inks = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  // A sequential file spends at least a bit on every 8x8 block: one that could not
  // hold the picture its header claims is refused before anything is allocated.
  if (!h.progressive && static_cast<uint64_t>(b.size()) * 8 < (static_cast<uint64_t>(h.width) / 8) * (h.height / 8))
    return kUnreadableJpeg;
  // Planes, the working copy and a turned copy.
  int rc = CheckPictureSize(h.width, h.height, grey ? 2 : 7, kUnreadableJpeg);
  if (rc != kImageOk) return rc;
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so ink files come out as four channels and
  // FromInks does the rest.
  d.info.out_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_RGB;
  // A progressive file keeps all its coefficients: a small file claiming a huge
  // picture is refused by the library rather than given gigabytes.
  d.info.mem->max_memory_to_use = static_cast<long>(std::min<size_t>(ImageMemoryLimit() / 2, LONG_MAX));
  // The colour space and memory limit have to be set before this call. It fills in
  // output_components and rec_outbuf_height, used below, and for a progressive file it first reads
  // all the scans.
  jpeg_start_decompress(&d.info);
  const int channels = d.info.output_components;
  // Adobe's files store 255 for no ink, the opposite of what FromInks expects, so the row loop
  // flips each value when the marker was seen.
  const bool inverted = inks && d.info.saw_Adobe_marker;
  rc = grey ? AllocateImage(image, h.width, h.height) : AllocateRgbImage(rgb, h.width, h.height);
  if (rc != kImageOk) return rc;
  // The number of rows the library prefers to deliver per call, at least 1; the read below asks
  // for no more than 16, the size of pointers.
  const int batch = std::max(1, d.info.rec_outbuf_height);
  const size_t rowBytes = static_cast<size_t>(h.width) * channels;
  d.rows.assign(rowBytes * batch, 0);
  JSAMPROW pointers[16];
  for (int k = 0; k < batch && k < 16; ++k) pointers[k] = d.rows.data() + rowBytes * k;
  while (d.info.output_scanline < d.info.output_height) {
    const int y0 = static_cast<int>(d.info.output_scanline);
    const int got = static_cast<int>(jpeg_read_scanlines(&d.info, pointers, std::min(batch, 16)));
    for (int k = 0; k < got; ++k) {
      const uint8_t* px = pointers[k];
      if (grey) {
        // Copies the picture's width, not the record's: AllocateImage raises sides below 10, so a
        // row may be longer than the picture.
        std::memcpy(image.Row(y0 + k), px, h.width);
      } else if (!inks) {
        PutPixelRow(rgb, y0 + k, px, 3, h.width);
      } else {
        uint8_t* r = rgb.red.Row(y0 + k);
        uint8_t* g = rgb.green.Row(y0 + k);
        uint8_t* bl = rgb.blue.Row(y0 + k);
        for (int x = 0; x < h.width; ++x, px += 4) {
          unsigned c[4] = {px[0], px[1], px[2], px[3]};
          if (inverted)
            for (unsigned& v : c) v = 255 - v;
          r[x] = FromInks(c[0], c[3]), g[x] = FromInks(c[1], c[3]), bl[x] = FromInks(c[2], c[3]);
        }
      }
    }
    // Without progress the loop would never end. Leaving early makes jpeg_finish_decompress raise
    // an error for the missing rows, so the read still fails.
    if (got == 0) break;
  }
  jpeg_finish_decompress(&d.info);
  return ApplyOrientation(h.orientation, h.width, h.height, image, rgb);
}

}  // namespace

int ReadJpegHeader(std::span<const uint8_t> b, JpegHeader& h) {
  h = {};
  auto d = std::make_unique<Decode>();
  // d is set before setjmp and not changed afterwards, so it is still valid after a jump.
  if (setjmp(d->errors.jump)) return kUnreadableJpeg;
  if (!Begin(*d, b)) return kUnreadableJpeg;
  FillHeader(*d, h);
  return kImageOk;
}

int LoadJpegHeader(const std::string& path, JpegHeader& header) {
  header = {};
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadJpegHeader(file.Bytes(), header);
}

int ReadJpeg(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb, JpegHeader* header) {
  FreeImage(image);
  FreeRgbImage(rgb);
  JpegHeader h;
  auto d = std::make_unique<Decode>();
  const int rc = DecodeJpeg(*d, b, h, image, rgb);
  // Copied on failure too; it then holds the fields read before the error, or the defaults.
  if (header) *header = h;
  return rc;
}

int LoadJpeg(const std::string& path, ImageRecord& image, RgbImage& rgb, JpegHeader* header) {
  // The file has to stay mapped during the decode, as libjpeg reads straight from its bytes. When
  // Open fails, image and rgb keep what they held, whereas ReadJpeg empties them first.
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadJpeg(file.Bytes(), image, rgb, header);
}

namespace {

struct Encode {
  jpeg_compress_struct info{};
  Errors errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> row;
  bool created = false;
  ~Encode() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// Takes the area from the red plane and applies it to all three, so they have to agree. A libjpeg
// error of whatever kind comes back as -14.
int EncodeInto(Encode& e, const RgbImage& image, int quality) {
  const ImageArea& a = image.red.area;
  if (setjmp(e.errors.jump)) return kInsufficientMemory;
  e.info.err = jpeg_std_error(&e.errors.mgr);
  e.errors.mgr.error_exit = Fail;
  jpeg_create_compress(&e.info);
  e.created = true;
  // With a null buffer the library allocates the output itself. buffer and size describe the
  // complete file only after jpeg_finish_compress.
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  e.info.image_width = static_cast<JDIMENSION>(a.Width());
  e.info.image_height = static_cast<JDIMENSION>(a.Height());
  e.info.input_components = 3;
  e.info.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first, and sets a default quality, so jpeg_set_quality
  // follows. TRUE there caps table entries at 255, the baseline limit.
  jpeg_set_defaults(&e.info);
  jpeg_set_quality(&e.info, quality, TRUE);
  jpeg_start_compress(&e.info, TRUE);
  e.row.resize(static_cast<size_t>(a.Width()) * 3);
  for (int y = a.top; y <= a.bottom; ++y) {
    const uint8_t* r = image.red.Row(y) + a.left;
    const uint8_t* g = image.green.Row(y) + a.left;
    const uint8_t* b = image.blue.Row(y) + a.left;
    for (int x = 0; x < a.Width(); ++x) e.row[3 * x] = r[x], e.row[3 * x + 1] = g[x], e.row[3 * x + 2] = b[x];
    JSAMPROW p = e.row.data();
    jpeg_write_scanlines(&e.info, &p, 1);
  }
  jpeg_finish_compress(&e.info);
  return kImageOk;
}

}  // namespace

int EncodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out) {
  out.clear();
  const ImageArea& a = image.red.area;
  if (image.Empty() || a.Width() < 1 || a.Height() < 1) return kDimensionsOutOfRange;
  if (quality < 1 || quality > 100) return kDimensionsOutOfRange;
  auto e = std::make_unique<Encode>();
  const int rc = EncodeInto(*e, image, quality);
  if (rc == kImageOk) out.assign(e->buffer, e->buffer + e->size);
  return rc;
}

int SaveJpeg(const std::string& path, const RgbImage& image, int quality) {
  std::vector<uint8_t> bytes;
  const int rc = EncodeJpeg(image, quality, bytes);
  return rc != kImageOk ? rc : WriteImageFile(path, bytes);
}

}  // namespace imaging
