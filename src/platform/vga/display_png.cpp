/*
 * Turns an RGB frame into a PNG held in memory: the rows are gathered, compressed in one go by
 * zlib, and wrapped as IHDR, IDAT and IEND chunks. An empty result means a frame without area or a
 * failed compression.
 */
#include <zlib.h>

#include <cstring>

#include "platform/vga/display_backends.h"

namespace vga {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so the start is taken after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  std::vector<uint8_t> raw;
  const size_t stride = static_cast<size_t>(frame.width) * 3;
  raw.reserve((stride + 1) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    // PNG puts a filter byte before each row; 0 leaves the row unfiltered.
    raw.push_back(0);
    raw.insert(raw.end(), frame.rgb.begin() + y * stride, frame.rgb.begin() + (y + 1) * stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  // compress2 has replaced the upper bound with the real length.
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

}  // namespace vga
