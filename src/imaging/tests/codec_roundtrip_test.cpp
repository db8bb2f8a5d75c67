// Every writer's output read back by the matching reader gives the same pixels.
#include <gtest/gtest.h>

#include "image_test_util.h"
#include "imaging/bif.h"
#include "imaging/gif.h"
#include "imaging/lzw.h"
#include "imaging/packbits.h"
#include "imaging/pcx.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"

namespace imaging {
namespace {

using testing::MakePicture;
using testing::MakeRgbPicture;
using testing::SameColours;
using testing::SamePlanes;

// Encodes synthetic data in memory and hands the bytes straight to the matching decoder, expecting
// the input back. LzwSample supplies repeatable byte patterns for the LZW and PackBits tests,
// while the picture tests draw theirs with MakePicture and MakeRgbPicture and compare with
// SameColours or SamePlanes. Small pictures sit in a buffer of at least 10 by 10, so the tests
// narrow the area to the requested size before encoding and again after reading.
std::vector<uint8_t> LzwSample(int kind, size_t n, int bits) {
  std::mt19937 rng(kind * 7 + 1);
  std::vector<uint8_t> v(n);
  // Widths above 8 give masks such as 511 or 2047, but the cast to a byte below keeps values
  // within 0 to 255, so the wide code sizes are still fed valid byte literals.
  int mask = (1 << bits) - 1;
  for (size_t i = 0; i < n; ++i) {
    switch (kind) {
      case 0: v[i] = static_cast<uint8_t>(rng() & mask); break;           // noise: table fills, clears
      case 1: v[i] = 3 & mask; break;                                      // one long run
      // A value lasts three bytes and the sequence shifts every 512: byte 511 is 170 ^ 0 = 170,
      // byte 512 is 170 ^ 1 = 171.
      default: v[i] = static_cast<uint8_t>(((i / 3) ^ (i >> 9)) & mask);   // patterns
    }
  }
  return v;
}

TEST(Lzw, BothFlavoursDecodeWhatTheyEncode) {
  // Lengths 0 and 1 cover streams with no literal or a single one. The long noise cases need far
  // more codes than a 4096-entry table holds, so the table must be cleared in mid-stream.
  struct Case { LzwFlavour flavour; int minCode; int kind; size_t n; } cases[] = {
      {LzwFlavour::kGif, 8, 0, 200000}, {LzwFlavour::kGif, 8, 1, 300000},
      {LzwFlavour::kGif, 8, 2, 100000}, {LzwFlavour::kGif, 2, 0, 50000},
      {LzwFlavour::kGif, 4, 2, 70000},  {LzwFlavour::kGif, 8, 0, 1},
      {LzwFlavour::kGif, 9, 0, 100000}, {LzwFlavour::kGif, 11, 2, 100000},
      {LzwFlavour::kGif, 8, 0, 0},      {LzwFlavour::kTiff, 8, 0, 200000},
      {LzwFlavour::kTiff, 8, 1, 300000}, {LzwFlavour::kTiff, 8, 2, 100000},
      {LzwFlavour::kTiff, 8, 0, 1},     {LzwFlavour::kTiff, 8, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flavour " << int(c.flavour) << " min " << c.minCode
                                      << " kind " << c.kind << " n " << c.n);
    // The 16 spare bytes let a decoder that runs on too long show up as a wrong count, instead of
    // being stopped at the right length by the end of the buffer.
    std::vector<uint8_t> data = LzwSample(c.kind, c.n, c.minCode), coded, back(c.n + 16);
    LzwEncoder enc(c.flavour, c.minCode);
    // Begin names the output, Put adds to it and End finishes the stream. For an empty sample the
    // loop below makes no Put, so End follows Begin directly.
    enc.Begin(&coded);
    // Fed in uneven pieces, as rows arrive.
    for (size_t i = 0; i < data.size(); i += 777) enc.Put(data.data() + i, std::min<size_t>(777, data.size() - i));
    enc.End();
    LzwDecodeResult r = LzwDecode(c.flavour, c.minCode, coded.data(), coded.size(), back.data(), back.size());
    EXPECT_FALSE(r.broken);
    EXPECT_TRUE(r.ended);
    ASSERT_EQ(r.produced, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  }
}

// Codes packed from the low bit, as GIF stores them.
std::vector<uint8_t> PackGifCodes(const std::vector<int>& codes, int width) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int n = 0;
  for (int c : codes) {
    // Fewer than 8 bits wait in acc here, and the new code goes above them. With width 10, code
    // 512 emits 0x00 and leaves 2 in two bits; code 65 then makes 2 | 65 << 2 = 0x106, which emits
    // 0x06 and leaves 1 in four bits.
    acc |= static_cast<uint32_t>(c) << n;
    for (n += width; n >= 8; n -= 8, acc >>= 8) out.push_back(static_cast<uint8_t>(acc));
  }
  // Bits left over go out in a last byte, with zeros above them. Four 10-bit codes fill five bytes
  // exactly and leave nothing for this step.
  if (n > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

TEST(Lzw, WideGifLiteralsBeyondAByteAreBroken) {
  // Minimum code size 9: clear 512, end 513, 10-bit codes. Literal 200 is a byte,
  // literal 300 names none.
  for (int literal : {200, 300}) {
    std::vector<uint8_t> coded = PackGifCodes({512, 65, literal, 513}, 10), back(8);
    LzwDecodeResult r = LzwDecode(LzwFlavour::kGif, 9, coded.data(), coded.size(), back.data(), back.size());
    EXPECT_EQ(r.broken, literal > 255) << literal;
    // Literal 65 is already out when the second one is looked at, so a refused 300 still leaves a
    // count of one, and 200 makes it two.
    EXPECT_EQ(r.produced, literal > 255 ? 1u : 2u) << literal;
  }
}

TEST(PackBits, RowsDecodeToThemselves) {
  // A PackBits packet covers at most 128 bytes, so 129 is the shortest length that must be split.
  for (int kind = 0; kind < 3; ++kind)
    for (size_t n : {size_t{1}, size_t{2}, size_t{129}, size_t{5000}}) {
      std::vector<uint8_t> data = LzwSample(kind, n, 8), coded, back(n);
      PackBitsEncode(data.data(), n, coded);
      ASSERT_EQ(PackBitsDecode(coded.data(), coded.size(), back.data(), n), n);
      EXPECT_EQ(back, data) << kind << " " << n;
    }
}

struct Size { int w, h; };
// 4x6 lies below the 10x10 minimum buffer and 11x11 just above it; the others mix odd widths with
// wide and tall shapes.
const Size kSizes[] = {{11, 11}, {4, 6}, {333, 77}, {1000, 40}, {17, 300}};

TEST(RoundTrip, EightBitFormats) {
  for (Size s : kSizes)
    for (int colours : {256, 16, 0}) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " colours " << colours);
      ImageRecord img = MakePicture(s.w, s.h, colours);
      img.area = {0, 0, s.w - 1, s.h - 1};  // the picture, not the padding to 10x10
      std::vector<uint8_t> bytes;
      ImageRecord back;
      RgbImage unused;

      ASSERT_EQ(EncodeGif(img, colours % 2 == 0, {1992, 7, 4}, bytes), 0);
      ASSERT_EQ(ReadGif(bytes, back), 0);
      back.area = {0, 0, s.w - 1, s.h - 1};
      EXPECT_TRUE(SameColours(img, back)) << "gif";

      ASSERT_EQ(EncodePcx(img, bytes), 0);
      ASSERT_EQ(ReadPcx(bytes, back), 0);
      back.area = {0, 0, s.w - 1, s.h - 1};
      EXPECT_TRUE(SameColours(img, back)) << "pcx";

      for (auto comp : {TifCompression::kNone, TifCompression::kLzw, TifCompression::kPackBits}) {
        ASSERT_EQ(EncodeTif8(img, comp, bytes), 0);
        ASSERT_EQ(ReadTif(bytes, back, unused), 0);
        back.area = {0, 0, s.w - 1, s.h - 1};
        EXPECT_TRUE(SameColours(img, back)) << "tif " << int(comp);
      }

      ASSERT_EQ(EncodeBif(img, bytes), 0);
      ASSERT_EQ(ReadBif(bytes, s.w, s.h, back), 0);
      back.area = {0, 0, s.w - 1, s.h - 1};
      // ReadBif is told the size by its caller, and the colours are lent from the source here.
      // MakePicture gives each entry a different blue, so equal colours mean equal indices.
      back.palette = img.palette;
      back.paletteLength = img.paletteLength;
      EXPECT_TRUE(SameColours(img, back)) << "bif";
    }
}

TEST(RoundTrip, TwentyFourBitFormats) {
  for (Size s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
    RgbImage rgb = MakeRgbPicture(s.w, s.h);
    // Each plane carries an area of its own, so the three are narrowed together.
    for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {0, 0, s.w - 1, s.h - 1};
    std::vector<uint8_t> bytes;
    RgbImage back;
    ImageRecord unused;
    for (bool rle : {false, true}) {
      ASSERT_EQ(EncodeTga(rgb, rle, bytes), 0);
      ASSERT_EQ(ReadTga(bytes, back), 0);
      for (int c = 0; c < 3; ++c) back.Plane(c).area = {0, 0, s.w - 1, s.h - 1};
      EXPECT_TRUE(SamePlanes(rgb, back)) << "tga rle " << rle;
    }
    ASSERT_EQ(EncodeTif24(rgb, bytes), 0);
    ASSERT_EQ(ReadTif(bytes, unused, back), 0);
    for (int c = 0; c < 3; ++c) back.Plane(c).area = {0, 0, s.w - 1, s.h - 1};
    EXPECT_TRUE(SamePlanes(rgb, back)) << "tif";
  }
}

TEST(RoundTrip, OnlyTheAreaIsWritten) {
  ImageRecord img = MakePicture(50, 40, 256);
  img.area = {7, 5, 30, 20};
  ImageRecord want;
  // Area edges are inclusive: 30 - 7 + 1 = 24 columns and 20 - 5 + 1 = 16 rows. Both exceed 10, so
  // this buffer has no padding.
  ASSERT_EQ(AllocateImage(want, 24, 16), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) want.At(x, y) = img.At(7 + x, 5 + y);
  want.palette = img.palette;
  want.paletteLength = img.paletteLength;
  want.area = {0, 0, 23, 15};
  std::vector<uint8_t> bytes;
  ImageRecord back;
  RgbImage unused;
  ASSERT_EQ(EncodeGif(img, false, {}, bytes), 0);
  ASSERT_EQ(ReadGif(bytes, back), 0);
  back.area = want.area;
  EXPECT_TRUE(SameColours(want, back));
  ASSERT_EQ(EncodeTif8(img, TifCompression::kLzw, bytes), 0);
  ASSERT_EQ(ReadTif(bytes, back, unused), 0);
  back.area = want.area;
  EXPECT_TRUE(SameColours(want, back));
}

}  // namespace
}  // namespace imaging
