/*
 * Converts a Frame to PNG bytes and back in memory, with zlib for the compression and the CRCs.
 * EncodePng puts a filter byte before each row, compresses all rows as one stream and wraps it
 * with Chunk. DecodePng first walks the chunks to collect header, palette and data, then inflates,
 * undoes the row filters and turns each pixel into three RGB bytes. It reads more colour types
 * than EncodePng writes.
 */
#include <zlib.h>

#include <cstring>

#include "platform/display_backends.h"

namespace vga {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The length counts the data alone, while the CRC covers type and data, so the start is marked
  // after the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

uint32_t Get32(const uint8_t* p) {
  // The first byte is made unsigned before its shift, as 128 << 24 does not fit an int.
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties go to a, then b, as PNG lays down; a = 10, b = 20, c = 10 gives p = 20 and so b.
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  std::vector<uint8_t> raw;
  const size_t stride = static_cast<size_t>(frame.width) * 3;
  raw.reserve((stride + 1) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), frame.rgb.begin() + y * stride, frame.rgb.begin() + (y + 1) * stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the room available, the worst case, and comes back as the bytes used.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  packed.resize(packedSize);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(frame.width));
  Put32(ihdr, static_cast<uint32_t>(frame.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool DecodePng(const std::vector<uint8_t>& bytes, Frame* out) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSig, 8) != 0) return false;
  size_t pos = 8;
  int width = 0, height = 0, colourType = -1, depth = 0, interlace = 0;
  std::vector<uint8_t> idat, plte;
  while (pos + 12 <= bytes.size()) {
    const uint32_t len = Get32(&bytes[pos]);
    // Subtracting keeps a huge length from wrapping a sum; the loop condition ensures that the
    // right side does not go below 0.
    if (len > bytes.size() - pos - 12) return false;
    const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
    const uint8_t* d = &bytes[pos + 8];
    if (type == "IHDR" && len >= 13) {
      width = static_cast<int>(Get32(d)), height = static_cast<int>(Get32(d + 4));
      depth = d[8], colourType = d[9], interlace = d[12];
    } else if (type == "PLTE") {
      plte.assign(d, d + len);
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      idat.insert(idat.end(), d, d + len);
    }
    pos += 12 + len;
  }
  int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 0 ? 1 : colourType == 3 ? 1 : colourType == 4 ? 2 : 0;
  if (width <= 0 || height <= 0 || depth != 8 || channels == 0 || interlace != 0 ||
      width > 1 << 14 || height > 1 << 14)
    return false;
  const size_t stride = static_cast<size_t>(width) * channels;
  uLongf rawSize = static_cast<uLongf>((stride + 1) * height);
  std::vector<uint8_t> raw(rawSize);
  if (uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  // Until here a false return has left *out as it was.
  out->width = width, out->height = height;
  out->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, and 0 at the left edge.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i], c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = line[1 + i];
      switch (filter) {
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: break;
      }
      // Filters add modulo 256: 200 + 100 = 300 is kept as 44.
      cur[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < width; ++x) {
      uint8_t* o = &out->rgb[(static_cast<size_t>(y) * width + x) * 3];
      const uint8_t* p = &cur[static_cast<size_t>(x) * channels];
      if (colourType == 3) {
        const size_t k = static_cast<size_t>(p[0]) * 3;
        if (k + 2 >= plte.size() + 0 && k + 2 > plte.size() - 1) return false;
        o[0] = plte[k], o[1] = plte[k + 1], o[2] = plte[k + 2];
      } else if (channels >= 3) {
        o[0] = p[0], o[1] = p[1], o[2] = p[2];
      } else {
        o[0] = o[1] = o[2] = p[0];
      }
    }
    // The row just decoded is the row above for the next one; the buffer swapped in is overwritten
    // in full.
    prev.swap(cur);
  }
  return true;
}

}  // namespace vga
