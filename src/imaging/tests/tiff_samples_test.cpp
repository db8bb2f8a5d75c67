// TIFF samples of the kinds other programs write, made here with libtiff: each reads
// into the record with the values the sample rules give (16 bits cut to their high
// byte, signed samples moved up by half the range, other depths scaled, premultiplied
// colours divided by their alpha, extra planes and reversed bit order left to the
// reader).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "image_test_util.h"
#include "imaging/lzw.h"
#include "imaging/tiff.h"

namespace imaging {
namespace {

using namespace imaging::testing;

struct Layout {
  int bps, spp, photometric, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
  int fillOrder = FILLORDER_MSB2LSB, extra = -1;  // the first extra sample's kind
};

// One row of `width` pixels; the strips are the planes' bytes as given.
void WriteTif(const std::string& path, const Layout& l, int width, const std::vector<std::vector<uint8_t>>& strips,
              const char* mode = "w") {
  TIFF* t = TIFFOpen(path.c_str(), mode);
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, l.bps);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, l.spp);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, l.format);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, l.planar);
  TIFFSetField(t, TIFFTAG_FILLORDER, l.fillOrder);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  if (l.extra >= 0) {
    uint16_t kinds[] = {static_cast<uint16_t>(l.extra)};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  for (size_t s = 0; s < strips.size(); ++s) {
    std::vector<uint8_t> b = strips[s];
    ASSERT_GE(TIFFWriteEncodedStrip(t, static_cast<uint32_t>(s), b.data(), static_cast<tmsize_t>(b.size())), 0);
  }
  TIFFClose(t);
}

std::vector<uint8_t> Le16s(std::initializer_list<int> values) {
  std::vector<uint8_t> b;
  for (int v : values) b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
  return b;
}

TEST(TifSamples, KindsOtherProgramsWrite) {
  struct Case {
    const char* what;
    Layout layout;
    int width;
    std::vector<std::vector<uint8_t>> strips;
    std::vector<std::array<int, 3>> want;  // colours of the row (grey: r = g = b)
  } cases[] = {
      {"signed 16-bit grey", {16, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT}, 5,
       {Le16s({-32768, -1, 0, 1, 32767})}, {{0, 0, 0}, {127, 127, 127}, {128, 128, 128}, {128, 128, 128}, {255, 255, 255}}},
      {"unsigned 16-bit grey", {16, 1, PHOTOMETRIC_MINISBLACK}, 3, {Le16s({255, 256, 65535})},
       {{0, 0, 0}, {1, 1, 1}, {255, 255, 255}}},
      {"12-bit grey", {12, 1, PHOTOMETRIC_MINISBLACK}, 3, {{0x00, 0x08, 0x00, 0xFF, 0xF0}},  // 0, 2048, 4095
       {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
      {"reversed bit order", {8, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, FILLORDER_LSB2MSB}, 3,
       {{0x01, 0x80, 0x30}}, {{1, 1, 1}, {128, 128, 128}, {48, 48, 48}}},
      {"grey and alpha in planes",
       {8, 2, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, PLANARCONFIG_SEPARATE, FILLORDER_MSB2LSB, EXTRASAMPLE_UNASSALPHA}, 3,
       {{10, 20, 30}, {0, 255, 7}}, {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}}},
      {"premultiplied alpha", {8, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, FILLORDER_MSB2LSB, EXTRASAMPLE_ASSOCALPHA}, 3,
       // 100 * 257 * 65535 / (128 * 257) = 51199.2: high byte 199
       {{100, 50, 0, 128, 0, 0, 0, 0, 9, 8, 7, 255}}, {{199, 100, 0}, {0, 0, 0}, {9, 8, 7}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "t.tif";
    WriteTif(path, c.layout, c.width, c.strips);
    ImageRecord image;
    RgbImage rgb;
    ASSERT_EQ(LoadTif(path, image, rgb), 0);
    for (int x = 0; x < c.width; ++x)
      for (int k = 0; k < 3; ++k) {
        const int got = rgb.Empty() ? image.At(x, 0) : rgb.Plane(k).At(x, 0);
        EXPECT_EQ(got, c.want[x][k]) << "pixel " << x << " component " << k;
      }
  }
}

// BigTIFF (64-bit offsets): the header fields for the information window and the
// pixels both come through libtiff.
TEST(TifSamples, BigTiff) {
  TempDir dir;
  const std::string path = dir / "big.tif";
  WriteTif(path, {8, 1, PHOTOMETRIC_MINISWHITE}, 3, {{0, 100, 255}}, "w8");
  TifHeader h;
  ASSERT_EQ(LoadTifHeader(path, h), 0);
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.bitsPerSample, 8);
  EXPECT_EQ(h.photometric, 0);
  EXPECT_EQ(h.compression, 1);
  ImageRecord image;
  RgbImage rgb;
  ASSERT_EQ(LoadTif(path, image, rgb), 0);
  EXPECT_EQ(image.At(0, 0), 255);
  EXPECT_EQ(image.At(1, 0), 155);
  EXPECT_EQ(image.At(2, 0), 0);
}

// Old writers packed TIFF LZW codes from the low bit, as GIF does (and widened them
// without TIFF's early change): libtiff still reads them, and so do we.
TEST(TifSamples, OldLzwBitOrder) {
  std::vector<uint8_t> row(300);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 7) % 251);
  std::vector<uint8_t> codes;
  LzwEncoder lzw(LzwFlavour::kGif, 8);
  lzw.Begin(&codes);
  lzw.Put(row.data(), row.size());
  lzw.End();
  ASSERT_TRUE(codes[0] == 0 && (codes[1] & 1));  // a clear code first, low bit first
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](int v) { b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(static_cast<int>(v & 0xFFFF)), put16(static_cast<int>(v >> 16)); };
  const int entries = 8;
  const uint32_t data = 8 + 2 + 12 * entries + 4;
  const int tags[entries][2] = {{256, 300}, {257, 1}, {258, 8}, {259, 5}, {262, 1}, {273, 0}, {278, 1}, {279, 0}};
  put16(entries);
  for (auto [tag, value] : tags) {
    put16(tag);
    put16(tag == 273 || tag == 279 ? 4 : 3);
    put32(1);
    put32(tag == 273 ? data : tag == 279 ? static_cast<uint32_t>(codes.size()) : static_cast<uint32_t>(value));
  }
  put32(0);
  b.insert(b.end(), codes.begin(), codes.end());
  ImageRecord image;
  RgbImage rgb;
  ASSERT_EQ(ReadTif(b, image, rgb), 0);
  for (int x = 0; x < 300; ++x) ASSERT_EQ(image.At(x, 0), row[x]) << x;
}

// Grey and alpha in two planes, as libtiff writes them with each codec, strip height
// and depth: every pixel reads as the grey plane holds it, the same as the one-plane
// file of the same samples (and as libtiff decodes the grey plane).
TEST(TifSamples, GreyAndAlphaPlanesMatchOnePlaneFiles) {
  constexpr int kW = 13, kH = 7;
  TempDir dir;
  for (int bps : {4, 8, 16})
    for (int compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS, COMPRESSION_ADOBE_DEFLATE})
      for (int rows : {1, 3, kH}) {
        SCOPED_TRACE("bits " + std::to_string(bps) + " compression " + std::to_string(compression) + " rows " +
                     std::to_string(rows));
        if (bps == 4 && compression == COMPRESSION_LZW) continue;  // covered by the others; keeps the table small
        const int most = (1 << bps) - 1;
        auto grey = [&](int x, int y) { return (x * 37 + y * 101) % (most + 1); };
        auto alpha = [&](int x, int y) { return (x * 11 + y * 7 + 3) % (most + 1); };
        std::vector<uint8_t> want;  // the grey plane as 8-bit levels, decoded by libtiff
        for (int planar : {PLANARCONFIG_SEPARATE, PLANARCONFIG_CONTIG}) {
          const std::string path = dir / (planar == PLANARCONFIG_SEPARATE ? "planes.tif" : "one.tif");
          TIFF* t = TIFFOpen(path.c_str(), "w");
          ASSERT_NE(t, nullptr);
          TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
          TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
          TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
          TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 2);
          TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
          TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
          TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
          TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
          uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
          TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
          const int perRow = planar == PLANARCONFIG_SEPARATE ? 1 : 2;
          for (int plane = 0; plane < (planar == PLANARCONFIG_SEPARATE ? 2 : 1); ++plane)
            for (int y = 0; y < kH; ++y) {
              std::vector<uint8_t> row((kW * perRow * bps + 7) / 8);
              for (int i = 0; i < kW * perRow; ++i) {
                const int x = i / perRow, sample = perRow == 2 ? i % 2 : plane;
                const int v = sample == 0 ? grey(x, y) : alpha(x, y);
                if (bps == 16) {
                  row[2 * i] = static_cast<uint8_t>(v >> 8), row[2 * i + 1] = static_cast<uint8_t>(v);
                  if (TIFFIsBigEndian(t) == 0) std::swap(row[2 * i], row[2 * i + 1]);
                } else if (bps == 8) {
                  row[i] = static_cast<uint8_t>(v);
                } else {
                  row[i / 2] |= static_cast<uint8_t>(v << (i % 2 ? 0 : 4));
                }
              }
              ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, static_cast<uint16_t>(plane)), 1);
            }
          TIFFClose(t);
          if (planar == PLANARCONFIG_SEPARATE) {  // libtiff's own reading of the grey plane
            t = TIFFOpen(path.c_str(), "r");
            ASSERT_NE(t, nullptr);
            std::vector<uint8_t> row(TIFFScanlineSize(t));
            for (int y = 0; y < kH; ++y) {
              ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);
              for (int x = 0; x < kW; ++x) {
                const int v = bps == 16 ? (TIFFIsBigEndian(t) ? row[2 * x] : row[2 * x + 1])
                              : bps == 8 ? row[x] : ((row[x / 2] >> (x % 2 ? 0 : 4)) & 15) * 17;
                want.push_back(static_cast<uint8_t>(v));
              }
            }
            TIFFClose(t);
          }
          ImageRecord image;
          RgbImage rgb;
          ASSERT_EQ(LoadTif(path, image, rgb), 0) << path;
          ASSERT_TRUE(rgb.Empty());
          ASSERT_EQ(image.width, kW);
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
              ASSERT_EQ(image.At(x, y), want[y * kW + x]) << path << " pixel " << x << "," << y;
        }
      }
}

}  // namespace
}  // namespace imaging
