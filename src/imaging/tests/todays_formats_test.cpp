// PNG, JPEG, WebP and BMP: what the readers make of files the peer tools write (EXIF
// orientation, quality estimate, alpha over black, 16-bit samples), and the clean
// refusal of damaged files with each format's own error.
#include <gtest/gtest.h>

#include <functional>

#include "image_test_util.h"
#include "imaging/bmp.h"
#include "imaging/exif.h"
#include "imaging/jpeg.h"
#include "imaging/png.h"
#include "imaging/webp.h"

namespace imaging {
namespace {

using namespace imaging::testing;

// An EXIF block (after "Exif\0\0") in Intel order: orientation, make, model and, in
// the EXIF directory, the original's date.
std::vector<uint8_t> Exif(int orientation) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](unsigned v) { b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const std::string make = "Canon", model = "Canon EOS 5D", date = "2024:07:01 12:34:56";
  const uint32_t data = 8 + 2 + 4 * 12 + 4;  // after IFD0
  const uint32_t exifIfd = data + 6 + 13;
  u16(4);
  u16(0x010F), u16(2), u32(6), u32(data);
  u16(0x0110), u16(2), u32(13), u32(data + 6);
  u16(0x0112), u16(3), u32(1), u16(static_cast<unsigned>(orientation)), u16(0);
  u16(0x8769), u16(4), u32(1), u32(exifIfd);
  u32(0);
  b.insert(b.end(), make.begin(), make.end()), b.push_back(0);
  b.insert(b.end(), model.begin(), model.end()), b.push_back(0);
  u16(1);
  u16(0x9003), u16(2), u32(20), u32(exifIfd + 2 + 12 + 4);
  u32(0);
  b.insert(b.end(), date.begin(), date.end()), b.push_back(0);
  return b;
}

// The JPEG with an APP1 EXIF segment put in after its start mark.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& exif) {
  std::vector<uint8_t> seg = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  seg.insert(seg.end(), exif.begin(), exif.end());
  seg[2] = static_cast<uint8_t>((seg.size() - 2) >> 8), seg[3] = static_cast<uint8_t>(seg.size() - 2);
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), seg.begin(), seg.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TEST(TodaysFormats, ExifFieldsAndOrientation) {
  const ExifFields f = ParseExif(Exif(6));
  EXPECT_EQ(f.orientation, 6);
  EXPECT_EQ(f.make, "Canon");
  EXPECT_EQ(f.model, "Canon EOS 5D");
  EXPECT_EQ(f.dateTime, "2024:07:01 12:34:56");
  EXPECT_EQ(ParseExif(Exif(9)).orientation, 1);  // no such orientation
  std::vector<uint8_t> cut = Exif(6);
  cut.resize(40);
  EXPECT_EQ(ParseExif(cut).make, "");  // a value beyond the block is left unset

  // A 4x2 picture of distinct grey levels, stored as the camera held it; each
  // orientation turns it so that its stored top-left pixel lands where the tag says.
  RgbImage src;
  ASSERT_EQ(AllocateRgbImage(src, 16, 8), 0);
  for (int c = 0; c < 3; ++c) src.Plane(c).area = {0, 0, 15, 7};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c) src.Plane(c).At(x, y) = static_cast<uint8_t>(x < 8 ? (y < 4 ? 0 : 80) : (y < 4 ? 160 : 240));
  std::vector<uint8_t> plain;
  ASSERT_EQ(EncodeJpeg(src, 100, plain), 0);
  // Where the stored quadrant (top left 0, top right 160, bottom left 80) shows, as
  // (width, height, value at the upright top left, value at the upright top right).
  const struct { int orientation, w, h, topLeft, topRight; } cases[] = {
      {1, 16, 8, 0, 160},  {2, 16, 8, 160, 0},  {3, 16, 8, 240, 80}, {4, 16, 8, 80, 240},
      {5, 8, 16, 0, 80},   {6, 8, 16, 80, 0},   {7, 8, 16, 240, 160}, {8, 8, 16, 160, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    ImageRecord image;
    RgbImage rgb;
    JpegHeader h;
    ASSERT_EQ(ReadJpeg(WithExif(plain, Exif(c.orientation)), image, rgb, &h), 0);
    EXPECT_EQ(h.orientation, c.orientation);
    EXPECT_EQ(h.make, "Canon");
    ASSERT_EQ(rgb.red.width, std::max(10, c.w));
    ASSERT_EQ(rgb.red.height, std::max(10, c.h));
    EXPECT_NEAR(rgb.green.At(1, 1), c.topLeft, 6);
    EXPECT_NEAR(rgb.green.At(c.w - 2, 1), c.topRight, 6);
  }
}

TEST(TodaysFormats, JpegQualityEstimate) {
  RgbImage rgb = MakeRgbPicture(40, 30);
  for (int q : {30, 75, 90, 100}) {
    std::vector<uint8_t> b;
    ASSERT_EQ(EncodeJpeg(rgb, q, b), 0);
    JpegHeader h;
    ASSERT_EQ(ReadJpegHeader(b, h), 0);
    EXPECT_EQ(h.quality, q);
    EXPECT_FALSE(h.progressive);
    EXPECT_EQ(h.components, 3);
  }
}

// Round trips through our own writers, and the pixels of alpha and 16-bit files as
// ImageMagick writes them.
TEST(TodaysFormats, WrittenAndPeerFilesReadBack) {
  ImageRecord pal = MakePicture(23, 17, 200);
  RgbImage rgb = MakeRgbPicture(23, 17);
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodePng8(pal, b), 0);
  ImageRecord back;
  RgbImage planes;
  PngHeader ph;
  ASSERT_EQ(ReadPng(b, back, planes, &ph), 0);
  EXPECT_EQ(ph.colourType, 3);
  EXPECT_TRUE(planes.Empty());
  EXPECT_TRUE(SameColours(pal, back));
  ASSERT_EQ(EncodePng24(rgb, b), 0);
  ASSERT_EQ(ReadPng(b, back, planes, &ph), 0);
  EXPECT_EQ(ph.colourType, 2);
  EXPECT_TRUE(SamePlanes(rgb, planes));

  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  TempDir dir;
  // Half-transparent white over black is mid grey; 16-bit 0x8180 keeps its high byte.
  const struct { const char* what; std::string cmd; int want; } cases[] = {
      {"alpha", "convert -size 12x12 xc:white -alpha set -channel A -evaluate set 50% +channel png32:%o", 128},
      {"grey and alpha", "convert -size 12x12 xc:white -alpha set -channel A -evaluate set 50% +channel "
                         "-type GrayscaleAlpha %o", 128},
      {"16-bit", "convert -size 12x12 xc:\"rgb(50.5882%,50.5882%,50.5882%)\" -depth 16 png48:%o", 0x81},
      {"bmp alpha", "convert -size 12x12 xc:white -alpha set -channel A -evaluate set 50% +channel "
                    "-define bmp:format=bmp4 %o", 128},
      {"webp alpha", "convert -size 12x12 xc:white -alpha set -channel A -evaluate set 50% +channel "
                     "-define webp:lossless=true %o", 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ext = std::string(c.what).find("bmp") != std::string::npos    ? ".bmp"
                            : std::string(c.what).find("webp") != std::string::npos ? ".webp"
                                                                                    : ".png";
    std::string path = dir / ("t" + ext), cmd = c.cmd;
    cmd.replace(cmd.find("%o"), 2, path);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<uint8_t> bytes = Slurp(path);
    ImageRecord image;
    RgbImage out;
    int rc = ext == ".bmp" ? ReadBmp(bytes, image, out) : ext == ".webp" ? ReadWebp(bytes, out) : ReadPng(bytes, image, out);
    ASSERT_EQ(rc, 0);
    const int got = out.Empty() ? image.At(5, 5) : out.green.At(5, 5);
    EXPECT_NEAR(got, c.want, 1);
  }
}

// Damaged files: cut short, bytes flipped in the pixel data, claims of huge pictures
// in a few bytes: each is refused with its format's code, never shown or allocated.
TEST(TodaysFormats, DamagedFilesAreRefused) {
  const size_t limit = ImageMemoryLimit();
  SetImageMemoryLimit(size_t{256} << 20);
  RgbImage rgb = MakeRgbPicture(40, 30);
  std::vector<uint8_t> png, jpeg;
  ASSERT_EQ(EncodePng24(rgb, png), 0);
  ASSERT_EQ(EncodeJpeg(rgb, 80, jpeg), 0);
  auto cut = [](std::vector<uint8_t> b, size_t keep) { b.resize(keep); return b; };
  auto flip = [](std::vector<uint8_t> b, size_t at) { b[at] ^= 0xFF; return b; };
  // A PNG claiming 60000x60000 in its header (its CRC made right) and nothing else.
  std::vector<uint8_t> huge = cut(png, 33);
  huge[16] = huge[20] = 0, huge[17] = huge[21] = 0, huge[18] = huge[22] = 0xEA, huge[19] = huge[23] = 0x60;
  {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {
      crc ^= huge[i];
      for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    crc ^= 0xFFFFFFFF;
    for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
  }
  const std::vector<uint8_t> bmpHeader = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                          0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0};
  const struct { const char* what; std::vector<uint8_t> bytes; char kind; int code; } cases[] = {
      {"png cut in its data", cut(png, png.size() / 2), 'p', kUnreadablePng},
      {"png without its end", cut(png, png.size() - 12), 'p', kUnreadablePng},
      {"png data flipped", flip(png, png.size() / 2), 'p', kUnreadablePng},
      {"png of 60000x60000 in 45 bytes", huge, 'p', kUnreadablePng},
      {"png signature only", cut(png, 8), 'p', kUnreadablePng},
      {"jpeg cut short", cut(jpeg, jpeg.size() / 2), 'j', kUnreadableJpeg},
      {"jpeg header only", cut(jpeg, 20), 'j', kUnreadableJpeg},
      {"not a jpeg", std::vector<uint8_t>(100, 0x41), 'j', kUnreadableJpeg},
      {"webp garbage", std::vector<uint8_t>{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8'}, 'w',
       kUnreadableWebp},
      {"bmp of 60000x60000 in 34 bytes", bmpHeader, 'b', kUnreadableBmp},
      {"bmp header cut", cut(bmpHeader, 20), 'b', kUnreadableBmp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageRecord image;
    RgbImage out;
    int rc = c.kind == 'p'   ? ReadPng(c.bytes, image, out)
             : c.kind == 'j' ? ReadJpeg(c.bytes, image, out)
             : c.kind == 'w' ? ReadWebp(c.bytes, out)
                             : ReadBmp(c.bytes, image, out);
    EXPECT_EQ(rc, c.code);
    EXPECT_TRUE(image.Empty());
    EXPECT_TRUE(out.Empty());
  }
  // A BMP whose indices go beyond its colour table.
  std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                              0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 1, 2, 0, 0};
  ImageRecord image;
  RgbImage out;
  EXPECT_EQ(ReadBmp(bmp, image, out), kUnreadableBmp);
  bmp[63] = 0;  // index 0 and 1: fine
  EXPECT_EQ(ReadBmp(bmp, image, out), 0);
  EXPECT_EQ(image.At(0, 0), 1);
  EXPECT_EQ(image.palette[3], 255);
  SetImageMemoryLimit(limit);
}

}  // namespace
}  // namespace imaging
