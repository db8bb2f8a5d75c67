#include "imaging/tiff_samples.h"

#include <algorithm>

namespace imaging {
namespace {

// Sample i of a row as a 16-bit value: 16-bit samples as they are (signed ones moved
// up by half the range, so that the most negative is black), others scaled to the full
// 16-bit range and rounded. Other signed samples are taken as stored, as the peer
// readers do.
class SampleReader {
 public:
  explicit SampleReader(const TifSamples& s)
      : bps_(s.bitsPerSample), intel_(s.intel), flip_(s.sampleFormat == 2 && bps_ == 16 ? 0x8000u : 0),
        max_((uint64_t{1} << bps_) - 1) {}

  uint32_t Raw(const uint8_t* row, size_t i) const {
    uint32_t v;
    if (bps_ == 8) {
      v = row[i];
    } else if (bps_ == 16 || bps_ == 32) {
      const int n = bps_ / 8;
      const uint8_t* p = row + n * i;
      v = 0;
      for (int k = 0; k < n; ++k) v = v << 8 | p[intel_ ? n - 1 - k : k];
    } else {
      v = 0;
      size_t bit = i * bps_;
      for (int k = 0; k < bps_; ++k, ++bit) v = v << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
    }
    return v ^ flip_;
  }
  unsigned Wide(const uint8_t* row, size_t i) const {
    const uint64_t v = Raw(row, i);
    return bps_ == 16 ? static_cast<unsigned>(v) : static_cast<unsigned>((v * 65535 + max_ / 2) / max_);
  }

 private:
  int bps_;
  bool intel_;
  uint32_t flip_;
  uint64_t max_;
};

// A premultiplied 16-bit colour value divided by its alpha, rounded and limited the
// way the peer readers do it.
unsigned Unpremultiply(unsigned v, unsigned alpha) {
  const double gamma = alpha == 0 ? 1e12 : 1.0 / (alpha * (1.0 / 65535.0));
  const double out = gamma * v;
  return out <= 0 ? 0 : out >= 65535 ? 65535 : static_cast<unsigned>(out + 0.5);
}

}  // namespace

int TifSamplesToImage(const TifSamples& s, ImageRecord& image, RgbImage& rgb) {
  const int bps = s.bitsPerSample, spp = s.samplesPerPixel, ph = s.photometric;
  if (s.width < 1 || s.height < 1 || s.width > kMaxImageSide || s.height > kMaxImageSide)
    return kUnreadableTif;
  if (bps < 1 || (bps > 16 && bps != 32) || spp < 1 || spp > 16) return kUnreadableTif;
  if (s.sampleFormat != 1 && s.sampleFormat != 2) return kUnreadableTif;
  const int colours = ph == 2 ? 3 : ph == 5 ? 4 : 1;
  if ((ph < 0 || ph > 3) && ph != 5) return kUnreadableTif;
  if (spp < colours) return kUnreadableTif;
  if (ph == 3 && (bps > 8 || s.sampleFormat != 1 || s.colorMap.size() < 3u << bps)) return kUnreadableTif;
  if (ph == 5 && bps != 8 && bps != 16) return kUnreadableTif;
  const int planes = s.planar ? spp : 1;
  if (s.rowAt.size() < static_cast<size_t>(planes) * s.height) return kUnreadableTif;

  const SampleReader reader(s);
  const bool alpha = s.associatedAlpha && spp > colours && ph != 3;
  // Sample c of pixel x in row y, 16 bits wide.
  auto sample = [&](int c, int y, int x) -> unsigned {
    if (s.planar) return reader.Wide(s.rowAt[static_cast<size_t>(c) * s.height + y], x);
    return reader.Wide(s.rowAt[y], static_cast<size_t>(x) * spp + c);
  };

  if (ph == 2 || ph == 5) {
    int rc = AllocateRgbImage(rgb, s.width, s.height);
    if (rc != kImageOk) return rc;
    if (ph == 2 && bps == 8 && s.sampleFormat == 1 && !alpha) {
      // The common case, 8-bit samples as they are: bytes moved without the scaling.
      for (int y = 0; y < s.height; ++y) {
        uint8_t* out[3] = {rgb.red.Row(y), rgb.green.Row(y), rgb.blue.Row(y)};
        if (s.planar) {
          for (int c = 0; c < 3; ++c) std::copy_n(s.rowAt[static_cast<size_t>(c) * s.height + y], s.width, out[c]);
          continue;
        }
        const uint8_t* px = s.rowAt[y];
        for (int x = 0; x < s.width; ++x, px += spp) out[0][x] = px[0], out[1][x] = px[1], out[2][x] = px[2];
      }
      return kImageOk;
    }
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        unsigned v[3];
        if (ph == 2) {
          for (int c = 0; c < 3; ++c) v[c] = sample(c, y, x);
        } else {  // CMYK without a colour profile: each ink and black taken away from white
          const double k = sample(3, y, x);
          for (int c = 0; c < 3; ++c) {
            const double out = 65535.0 - (sample(c, y, x) / 65535.0 * (65535.0 - k) + k);
            v[c] = out <= 0 ? 0 : out >= 65535 ? 65535 : static_cast<unsigned>(out + 0.5);
          }
        }
        if (alpha) {
          const unsigned a = sample(colours, y, x);
          for (unsigned& c : v) c = Unpremultiply(c, a);
        }
        for (int c = 0; c < 3; ++c) rgb.Plane(c).At(x, y) = static_cast<uint8_t>(v[c] >> 8);
      }
    return kImageOk;
  }

  int rc = AllocateImage(image, s.width, s.height);
  if (rc != kImageOk) return rc;
  if (bps == 8 && s.sampleFormat == 1 && !alpha && ph != 3 && (spp == 1 || s.planar)) {
    for (int y = 0; y < s.height; ++y) {  // 8-bit grey: the bytes, turned over for white-is-zero
      const uint8_t* in = s.rowAt[y];
      uint8_t* out = image.Row(y);
      if (ph == 0) for (int x = 0; x < s.width; ++x) out[x] = static_cast<uint8_t>(255 - in[x]);
      else std::copy_n(in, s.width, out);
    }
    return kImageOk;
  }
  for (int y = 0; y < s.height; ++y) {
    uint8_t* out = image.Row(y);
    for (int x = 0; x < s.width; ++x) {
      if (ph == 3) {
        const uint8_t* row = s.rowAt[y];
        out[x] = static_cast<uint8_t>(reader.Raw(row, s.planar ? x : static_cast<size_t>(x) * spp));
        continue;
      }
      unsigned v = sample(0, y, x);
      if (alpha) v = Unpremultiply(v, sample(1, y, x));
      if (ph == 0) v = 65535 - v;
      out[x] = static_cast<uint8_t>(v >> 8);
    }
  }
  if (ph == 3) {
    const size_t entries = size_t{1} << bps;
    for (size_t i = 0; i < entries; ++i)
      for (int c = 0; c < 3; ++c)
        image.palette[3 * i + c] = static_cast<uint8_t>(s.colorMap[c * entries + i] >> 8);
    image.paletteLength = static_cast<int>(3 * entries);
  }
  return kImageOk;
}

}  // namespace imaging
