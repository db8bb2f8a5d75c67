/*
 * Reads a few tags from a TIFF-structured EXIF body in either byte order. ParseExif walks the
 * first directory, then the EXIF directory it points to, and Reader does the number and text
 * access. Reader's U16 and U32 do not check bounds, so Has must cover the bytes first.
 */
#include "imaging/exif.h"

namespace imaging {
namespace {

struct Reader {
  std::span<const uint8_t> b;
  bool intel;
  // Testing at first keeps the subtraction from wrapping; at + n is never formed, so it cannot
  // overflow.
  bool Has(size_t at, size_t n) const { return at <= b.size() && n <= b.size() - at; }
  unsigned U16(size_t at) const {
    return intel ? b[at] | b[at + 1] << 8 : b[at] << 8 | b[at + 1];
  }
  uint32_t U32(size_t at) const {
    return intel ? U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16
                 : static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2);
  }
  // An ASCII value's text, without its terminating zero and trailing blanks.
  std::string Text(size_t entry) const {
    const uint32_t count = U32(entry + 4);
    if (U16(entry + 2) != 2 || count == 0 || count > 256) return {};
    // Values of up to 4 bytes sit in the entry itself; longer ones are reached through an offset.
    const size_t at = count <= 4 ? entry + 8 : U32(entry + 8);
    if (!Has(at, count)) return {};
    std::string s;
    for (uint32_t i = 0; i < count && b[at + i] != 0; ++i)
      s += b[at + i] >= 32 && b[at + i] < 127 ? static_cast<char>(b[at + i]) : '?';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

constexpr unsigned kMake = 0x010F, kModel = 0x0110, kOrientation = 0x0112, kDateTime = 0x0132,
                   kExifIfd = 0x8769, kDateTimeOriginal = 0x9003;

}  // namespace

ExifFields ParseExif(std::span<const uint8_t> b) {
  ExifFields f;
  if (b.size() < 8) return f;
  Reader r{b, b[0] == 'I'};
  if (!(b[0] == 'I' && b[1] == 'I') && !(b[0] == 'M' && b[1] == 'M')) return f;
  if (r.U16(2) != 42) return f;
  size_t ifd = r.U32(4), exifIfd = 0;
  std::string original;
  // Pass 0 is the main directory, pass 1 the EXIF one; a missing pointer leaves 0 and ends the
  // loop.
  for (int pass = 0; pass < 2 && ifd != 0; ++pass) {
    if (!r.Has(ifd, 2)) break;
    const unsigned n = r.U16(ifd);
    for (unsigned i = 0; i < n; ++i) {
      // Two count bytes, then 12 per entry: entry 3 starts at ifd + 38.
      const size_t e = ifd + 2 + 12 * size_t{i};
      if (!r.Has(e, 12)) break;
      const unsigned tag = r.U16(e);
      if (pass == 0) {
        if (tag == kOrientation && r.U16(e + 2) == 3) {
          const unsigned v = r.U16(e + 8);
          f.orientation = v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
        } else if (tag == kMake) {
          f.make = r.Text(e);
        } else if (tag == kModel) {
          f.model = r.Text(e);
        } else if (tag == kDateTime) {
          f.dateTime = r.Text(e);
        } else if (tag == kExifIfd) {
          exifIfd = r.U32(e + 8);
        }
      } else if (tag == kDateTimeOriginal) {
        original = r.Text(e);
      }
    }
    ifd = exifIfd;
    if (ifd >= b.size()) break;
  }
  // The time of taking wins over the main directory's date.
  if (!original.empty()) f.dateTime = original;
  return f;
}

}  // namespace imaging
