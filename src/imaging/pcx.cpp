#include "imaging/pcx.h"

#include <algorithm>
#include <cstring>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"

namespace imaging {

int ReadPcxHeader(std::span<const uint8_t> b, PcxHeader& h) {
  h = {};
  if (b.size() < 128 || b[0] != 10) return kUnreadablePcx;
  h.version = b[1];
  h.encoding = b[2];
  h.bitsPerPixel = b[3];
  h.xMin = Le16(&b[4]);
  h.yMin = Le16(&b[6]);
  h.xMax = Le16(&b[8]);
  h.yMax = Le16(&b[10]);
  h.planes = b[65];
  h.bytesPerLine = Le16(&b[66]);
  h.paletteInfo = Le16(&b[68]);
  return kImageOk;
}

namespace {

// 8 bits in one plane (palette) or three or four (red, green, blue, alpha left out);
// 1 bit in one to four planes, the planes giving the bits of a colour index.
bool IsTrueColour(const PcxHeader& h) { return h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4); }

bool TakesForm(const PcxHeader& h) {
  const bool bitPlanes = h.bitsPerPixel == 1 && h.planes >= 1 && h.planes <= 4;
  if (!(h.bitsPerPixel == 8 && h.planes == 1) && !IsTrueColour(h) && !bitPlanes) return false;
  if (h.encoding > 1) return false;
  const int width = h.Width(), height = h.Height();
  return width >= 1 && height >= 1 && h.bytesPerLine >= (width * h.bitsPerPixel + 7) / 8;
}

// The picture's lines one after the other, stored or run-length coded.
class LineReader {
 public:
  LineReader(std::span<const uint8_t> b, bool runs, size_t lineBytes) : b_(b), runs_(runs), line_(lineBytes) {}
  // The next line, or null when the data ends first.
  const uint8_t* Next() {
    if (!runs_) {
      std::memcpy(line_.data(), &b_[pos_], line_.size());
      pos_ += line_.size();
      return line_.data();
    }
    size_t got = 0;
    while (got < line_.size()) {
      if (carry_) {
        const size_t n = std::min(carry_, line_.size() - got);
        std::memset(&line_[got], carryValue_, n);
        got += n;
        carry_ -= n;
        continue;
      }
      if (pos_ >= b_.size()) return nullptr;
      const uint8_t v = b_[pos_++];
      if ((v & 0xC0) != 0xC0) {
        line_[got++] = v;
        continue;
      }
      if (pos_ >= b_.size()) return nullptr;
      carry_ = v & 0x3F;
      carryValue_ = b_[pos_++];
    }
    return line_.data();
  }

 private:
  std::span<const uint8_t> b_;
  const bool runs_;
  std::vector<uint8_t> line_;
  size_t pos_ = 128;
  size_t carry_ = 0;  // the rest of a run that crossed into the next line
  uint8_t carryValue_ = 0;
};

// One decoded line into the picture: colour indexes from a byte or from bit planes.
void StoreIndexLine(const PcxHeader& h, const uint8_t* line, uint8_t* row) {
  const int width = h.Width();
  const size_t planeBytes = static_cast<size_t>(h.bytesPerLine);
  if (h.bitsPerPixel == 8) {
    std::memcpy(row, line, width);
    return;
  }
  for (int x = 0; x < width; ++x) {
    int v = 0;
    for (int p = 0; p < h.planes; ++p) v |= ((line[p * planeBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
    row[x] = static_cast<uint8_t>(v);
  }
}

// The palette of an indexed picture: the file's 256-colour tail, the header's 16 or 2
// colours, or none (grey levels).
void ReadPalette(std::span<const uint8_t> b, const PcxHeader& h, ImageRecord& image) {
  if (h.bitsPerPixel == 8) {
    if (b.size() >= 128 + 769 && b[b.size() - 769] == 12) {
      std::memcpy(image.palette.data(), &b[b.size() - 768], 768);
      image.paletteLength = 768;
    } else if (h.version == 5 || h.version == 2) {
      std::memcpy(image.palette.data(), &b[16], 48);
      image.paletteLength = 48;
    }  // else grey levels
  } else if (h.planes > 1) {
    std::memcpy(image.palette.data(), &b[16], 48);  // the header's 16 colours
    image.paletteLength = 48;
  } else {
    // Two colours: the header's first two entries, or black and white when they are
    // both black (many writers leave the map empty for bitmaps).
    bool empty = std::all_of(&b[16], &b[22], [](uint8_t v) { return v == 0; });
    if (empty) {
      image.palette[3] = image.palette[4] = image.palette[5] = 255;
    } else {
      std::memcpy(image.palette.data(), &b[16], 6);
    }
    image.paletteLength = 6;
  }
}

}  // namespace

int ReadPcx(std::span<const uint8_t> b, ImageRecord& image, RgbImage& rgb, PcxHeader* headerOut) {
  PcxHeader h;
  int rc = ReadPcxHeader(b, h);
  if (headerOut) *headerOut = h;
  if (rc != kImageOk) return rc;
  if (!TakesForm(h)) return kUnreadablePcx;
  const bool truecolour = IsTrueColour(h);
  const int width = h.Width(), height = h.Height();
  const size_t planeBytes = static_cast<size_t>(h.bytesPerLine);
  const size_t lineBytes = planeBytes * h.planes;
  const size_t total = lineBytes * height;
  const size_t data = b.size() - 128;
  // A run byte pair gives at most 63 bytes: refuse pictures the file cannot hold.
  if (h.encoding == 1 ? total / 63 > data / 2 + 1 : total > data) return kUnreadablePcx;

  rc = truecolour ? AllocateRgbImage(rgb, width, height) : AllocateImage(image, width, height);
  if (rc != kImageOk) return rc;
  LineReader lines(b, h.encoding == 1, lineBytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = lines.Next();
    if (line == nullptr) {
      FreeImage(image);
      FreeRgbImage(rgb);
      return kUnreadablePcx;
    }
    if (!truecolour) StoreIndexLine(h, line, image.Row(y));
    else
      for (int c = 0; c < 3; ++c) std::memcpy(rgb.Plane(c).Row(y), &line[c * planeBytes], width);
  }
  if (!truecolour) ReadPalette(b, h, image);
  return kImageOk;
}

int ReadPcx(std::span<const uint8_t> b, ImageRecord& image, PcxHeader* header) {
  RgbImage rgb;
  int rc = ReadPcx(b, image, rgb, header);
  if (rc == kImageOk && !rgb.Empty()) return kUnreadablePcx;  // the caller takes no planes
  return rc;
}

int LoadPcx(const std::string& path, ImageRecord& image, RgbImage& rgb, PcxHeader* header) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  // The pixels are copied out, so the file may close on return.
  return ReadPcx(file.Bytes(), image, rgb, header);
}

int EncodePcx(const ImageRecord& image, std::vector<uint8_t>& out) {
  out.clear();
  // A grey image goes out with the grey ramp as its palette: without one, other
  // programs show an 8-bit PCX file black.
  Palette palette = image.palette;
  int paletteLength = image.paletteLength;
  if (paletteLength <= 0) {
    FillGreyPalette(palette);
    paletteLength = kPaletteBytes;
  }
  const ImageArea& a = image.area;
  const int w = a.Width(), h = a.Height();
  const int bytesPerLine = (w + 1) & ~1;
  out.resize(128, 0);
  out[0] = 10;
  out[1] = paletteLength > 0 ? 5 : 3;
  out[2] = 1;
  out[3] = 8;
  auto put16 = [&](size_t at, unsigned v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(4, a.left);
  put16(6, a.top);
  put16(8, a.right);
  put16(10, a.bottom);
  put16(12, 640);
  put16(14, 480);
  if (paletteLength > 0 && paletteLength <= 48)
    std::memcpy(&out[16], palette.data(), paletteLength);
  out[65] = 1;
  put16(66, bytesPerLine);
  put16(68, 1);

  out.reserve(128 + static_cast<size_t>(bytesPerLine) * h + 769);
  std::vector<uint8_t> line(bytesPerLine, 0);
  for (int y = a.top; y <= a.bottom; ++y) {
    std::memcpy(line.data(), image.Row(y) + a.left, w);
    for (int x = 0; x < bytesPerLine;) {
      uint8_t v = line[x];
      int run = 1;
      while (x + run < bytesPerLine && run < 63 && line[x + run] == v) ++run;
      if (run > 1 || (v & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(v);
      x += run;
    }
  }
  // Every 8-bit, one-plane file carries the 768-byte palette at its end, even when the
  // header's map holds all the colours: current readers seek to it unconditionally and
  // refuse a file without it.
  out.push_back(12);
  out.insert(out.end(), palette.begin(), palette.end());
  return kImageOk;
}

int SavePcx(const std::string& path, const ImageRecord& image) {
  std::vector<uint8_t> bytes;
  int rc = EncodePcx(image, bytes);
  if (rc != kImageOk) return rc;
  return WriteImageFile(path, bytes);
}

int LoadPcxHeader(const std::string& path, PcxHeader& header) {
  // Cleared first, so a failed open leaves zeros and not old values.
  header = {};
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadPcxHeader(file.Bytes(), header);
}

}  // namespace imaging
