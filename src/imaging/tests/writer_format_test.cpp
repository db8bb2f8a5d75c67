// The exact bytes each writer puts into its file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image_test_util.h"
#include "imaging/bif.h"
#include "imaging/byte_order.h"
#include "imaging/eps.h"
#include "imaging/gif.h"
#include "imaging/pcx.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"

namespace imaging {
namespace {

using testing::MakePicture;
using testing::MakeRgbPicture;

// Zero bytes stay in the result because the length is passed, so binary fields can be compared as
// strings. Nothing is bounds-checked: at + n must not pass the end of b.
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data()) + at, n);
}

TEST(BifWriter, RawRowsOfTheArea) {
  ImageRecord img = MakePicture(30, 20, 256);
  // Area corners are inclusive, so columns 2 to 12 make 11. The area starts away from (0, 0) so
  // that copying from the picture's own corner would fail the pixel check.
  img.area = {2, 3, 12, 13};  // 11x11
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodeBif(img, b), 0);
  ASSERT_EQ(b.size(), 121u);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(b[y * 11 + x], img.At(2 + x, 3 + y));
}

TEST(GifWriter, HeaderTableDescriptorCommentAndTrailer) {
  // A width of 300 needs both bytes of a 16-bit field (1 * 256 + 44), so a swapped or truncated
  // size would show.
  ImageRecord img = MakePicture(300, 20, 16);
  img.area = {0, 0, 299, 19};
  for (bool gif89a : {true, false}) {
    std::vector<uint8_t> b;
    ASSERT_EQ(EncodeGif(img, gif89a, {1992, 7, 4}, b), 0);
    EXPECT_EQ(Text(b, 0, 6), gif89a ? "GIF89a" : "GIF87a");
    EXPECT_EQ(Le16(&b[6]), 300);
    EXPECT_EQ(Le16(&b[8]), 20);
    // 247 is binary 1 111 0 111: a global colour table is present, 8 bits per primary, unsorted,
    // with 2^(7 + 1) = 256 entries. The table has its full size even though this picture uses 16
    // colours.
    EXPECT_EQ(b[10], 247);
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(0, std::memcmp(&b[13], img.palette.data(), 48));
    for (int i = 48; i < 768; ++i) ASSERT_EQ(b[13 + i], 0) << i;  // entries not in use
    // The image descriptor follows the 13 header bytes and the 768-byte table, at 781. It holds
    // position 0, 0, then 300 as 44, 1 and 20 as 20, 0, no local table, and last the LZW minimum
    // code size 8.
    const uint8_t desc[] = {0x2C, 0, 0, 0, 0, 44, 1, 20, 0, 0, 8};
    EXPECT_EQ(0, std::memcmp(&b[781], desc, sizeof desc));
    const std::string comment = "File Created on 1992.7.4 using DeskROVER.";
    // Six bytes surround the text: the zero that ends the image data, the two extension bytes and
    // the length before it, then a closing zero and the ';' trailer. The 41 characters fit in one
    // sub-block, which can hold 255.
    std::string tail = Text(b, b.size() - comment.size() - 6, comment.size() + 6);
    std::string want89 = std::string("\0!\xFE", 3) + char(comment.size()) + comment + std::string("\0;", 2);
    if (gif89a) {
      EXPECT_EQ(tail, want89);
    } else {
      // Comment extensions belong to GIF89a, so here the trailer must come straight after the zero
      // that ends the image data.
      EXPECT_EQ(b.end()[-2], 0);
      EXPECT_EQ(b.back(), ';');
      EXPECT_EQ(Text(b, 0, b.size()).find("File Created"), std::string::npos);
    }
  }
}

TEST(GifWriter, GreyImageGetsTheGreyRamp) {
  ImageRecord img = MakePicture(12, 12, 0);
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodeGif(img, false, {}, b), 0);
  // The table starts at byte 13 with three bytes per entry. For entry 200, bytes 613 and 615 must
  // both be 200.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(b[13 + 3 * i] == i && b[15 + 3 * i] == i) << i;
}

TEST(PcxWriter, HeaderFieldsRunsAndPaletteTail) {
  // A grey image gets the grey ramp: other programs show 8-bit files without a palette black.
  // Sixteen colours still get the palette tail: current readers refuse 8-bit files without it.
  struct Case { int colours; int version; bool tail; } cases[] = {{256, 5, true}, {16, 5, true}, {0, 5, true}};
  for (auto c : cases) {
    ImageRecord img = MakePicture(40, 30, c.colours);
    img.area = {5, 6, 15, 20};  // 11 wide: rows padded to 12
    for (int x = 5; x <= 15; ++x) img.At(x, 6) = 0xC5;  // first row: one run of a high value
    img.At(15, 7) = 0xC1;
    std::vector<uint8_t> b;
    ASSERT_EQ(EncodePcx(img, b), 0);
    SCOPED_TRACE(c.colours);
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[1], c.version);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 8);
    // The window keeps the area's place in the source picture and its corners are inclusive: 15 -
    // 5 + 1 = 11 columns, 20 - 6 + 1 = 15 rows.
    EXPECT_EQ(Le16(&b[4]), 5);
    EXPECT_EQ(Le16(&b[6]), 6);
    EXPECT_EQ(Le16(&b[8]), 15);
    EXPECT_EQ(Le16(&b[10]), 20);
    EXPECT_EQ(Le16(&b[12]), 640);
    EXPECT_EQ(Le16(&b[14]), 480);
    // Sixteen colours fill the header's own 48-byte palette. For the other cases those bytes must
    // stay zero, since their colours are found only in the tail.
    if (c.colours == 16)
      EXPECT_EQ(0, std::memcmp(&b[16], img.palette.data(), 48));
    else
      for (int i = 16; i < 64; ++i) ASSERT_EQ(b[i], 0);
    EXPECT_EQ(b[64], 0);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(Le16(&b[66]), 12);
    EXPECT_EQ(Le16(&b[68]), 1);
    for (int i = 70; i < 128; ++i) ASSERT_EQ(b[i], 0);
    // A count byte is 0xC0 plus the run length, so 11 pixels give 0xCB. The pad byte differs from
    // the run and is below 0xC0, so it stands alone without a count.
    const uint8_t row0[] = {0xCB, 0xC5, 0x00};  // 11 x 0xC5, then the zero pad byte
    EXPECT_EQ(0, std::memcmp(&b[128], row0, 3));
    // A lone byte with both high bits set still needs a count byte.
    EXPECT_NE(Text(b, 131, b.size() - 131).find("\xC1\xC1\x00"), std::string::npos);
    // The tail is one marker byte, 12, and 256 * 3 palette bytes, which readers find by counting
    // 769 back from the end.
    size_t tailAt = b.size() - (c.tail ? 769 : 0);
    if (c.tail) {
      EXPECT_EQ(b[tailAt], 12);
      Palette want = img.palette;
      if (c.colours == 0) FillGreyPalette(want);
      EXPECT_EQ(0, std::memcmp(&b[tailAt + 1], want.data(), 768));
    }
    // Read back, the area starts at (0, 0): source pixel (15, 7) becomes (10, 1). The width is 11
    // again, because the pad byte is not a pixel.
    ImageRecord back;
    ASSERT_EQ(ReadPcx(b, back), 0);
    EXPECT_EQ(back.At(10, 1), 0xC1);
    EXPECT_EQ(back.width, 11);
  }
}

TEST(EpsWriter, ExactFilesForBothFormats) {
  ImageRecord img;
  ASSERT_EQ(AllocateImage(img, 10, 10), 0);
  img.area = {1, 1, 3, 2};  // 3x2
  const uint8_t px[2][3] = {{0x00, 0x7f, 0xff}, {0x10, 0xa5, 0x01}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.At(1 + x, 1 + y) = px[y][x];
  // The pixels appear as hex, top row first, and the matrix with -2 and 2 turns them over for
  // PostScript's upward y axis. picstr holds 3 bytes, one row.
  const std::string program =
      "/picstr 3 string def\r\n0 0 translate\r\n3 2 scale\r\n3 2 8\r\n[3 0 0 -2 0 2]\r\n"
      "{currentfile picstr readhexstring pop}\r\nimage\r\n007fff10a501\r\nshowpage\r\n";
  auto header = [](int v) {
    return "%!PS-Adobe-" + std::to_string(v) + ".0 EPSF-" + std::to_string(v) +
           ".0\r\n%%BoundingBox: 0 0 3 2\r\n%%Creator: Victor\r\n%%Title: Image\r\n%%EndComments\r\n";
  };
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodeEps(img, 3, b), 0);  // a grey image: format 2 whatever was asked
  EXPECT_EQ(Text(b, 0, b.size()), header(2) + program);
  ASSERT_EQ(EncodeEps(img, 2, b), 0);
  EXPECT_EQ(Text(b, 0, b.size()), header(2) + program);

  // paletteLength counts bytes, so 6 means two colours; byte 4 is the green of entry 1, giving
  // 000c00. The table is still filled up to 256 entries, so a pixel such as 0xff has an entry.
  img.paletteLength = 6;
  img.palette[0] = 0xAB;
  img.palette[4] = 0x0C;
  std::string table = "[/Indexed /DeviceRGB 255 <ab0000 000c00 ";
  for (int i = 2; i < 256; ++i) table += "000000 ";
  table += ">] setcolorspace\r\n";
  ASSERT_EQ(EncodeEps(img, 3, b), 0);
  EXPECT_EQ(Text(b, 0, b.size()), header(3) + table + program);
  ASSERT_EQ(EncodeEps(img, 2, b), 0);  // indices as grey levels
  EXPECT_EQ(Text(b, 0, b.size()), header(2) + program);
}

TEST(TgaWriter, HeaderIdBottomUpPixelsAndFooter) {
  RgbImage rgb = MakeRgbPicture(20, 12);
  // Each plane carries its own area, so all three must be set alike.
  for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {2, 1, 14, 11};  // 13x11
  for (bool rle : {false, true}) {
    std::vector<uint8_t> b;
    ASSERT_EQ(EncodeTga(rgb, rle, b), 0);
    // The first byte is the length of the id field, which puts the pixels at 18 + 46 = 64. Type 2
    // is plain true colour and 10 the run-length form; 13 and 11 are the size, 24 the bits per
    // pixel.
    const uint8_t head[18] = {46, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0, 11, 0, 24, 0};
    EXPECT_EQ(0, std::memcmp(b.data(), head, 18));
    std::string id = Text(b, 18, 46);
    EXPECT_EQ(id, std::string("Victor Image") + std::string(34, '\0'));
    EXPECT_EQ(Text(b, b.size() - 26, 26), std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0'));
    // Only the plain form has a size known beforehand: 64 + 429 + 26 = 519 bytes.
    if (!rle) {
      ASSERT_EQ(b.size(), 64u + 13 * 11 * 3 + 26);
      // First stored pixel: the bottom-left one of the area, blue first.
      EXPECT_EQ(b[64], rgb.blue.At(2, 11));
      EXPECT_EQ(b[65], rgb.green.At(2, 11));
      EXPECT_EQ(b[66], rgb.red.At(2, 11));
    }
  }
  // A flat row of 13 pixels is one run packet.
  RgbImage flat;
  ASSERT_EQ(AllocateRgbImage(flat, 13, 10), 0);
  for (int c = 0; c < 3; ++c) std::memset(flat.Plane(c).buffer.get(), 9 * (c + 1), flat.Plane(c).Bytes());
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodeTga(flat, true, b), 0);
  // The high bit marks a run and the low seven bits hold the length less one, so 12 means 13
  // pixels. One pixel follows in blue, green, red order: 27, 18, 9.
  const uint8_t packet[] = {0x80 | 12, 27, 18, 9};
  EXPECT_EQ(0, std::memcmp(&b[64], packet, 4));
  // Ten packets of 4 bytes show that runs stop at row ends. Runs across rows would pack the 130
  // equal pixels into two packets.
  EXPECT_EQ(b.size(), 64u + 10 * 4 + 26);
}

struct TifEntry { uint16_t tag, type; uint32_t count, value; };

// Reads the directory as a plain Intel-order reader would, without bounds checks, so it suits only
// files the encoder has just made.
std::vector<TifEntry> Directory(const std::vector<uint8_t>& b) {
  std::vector<TifEntry> out;
  uint32_t at = Le32(&b[4]);
  int n = Le16(&b[at]);
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = &b[at + 2 + 12 * i];
    TifEntry t{Le16(e), Le16(e + 2), Le32(e + 4), 0};
    // A single 16-bit value sits in the first two bytes of the four-byte field. Otherwise the
    // field is read whole, as a 32-bit value or as the file offset of values too long to fit.
    t.value = (t.type == 3 && t.count == 1) ? Le16(e + 8) : Le32(e + 8);
    out.push_back(t);
  }
  EXPECT_EQ(Le32(&b[at + 2 + 12 * n]), 0u);  // one directory only
  return out;
}

TEST(TifWriter, EntriesInOrderWithTheirValues) {
  ImageRecord img = MakePicture(30, 20, 256);
  img.area = {0, 0, 29, 19};
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodeTif8(img, TifCompression::kLzw, b), 0);
  EXPECT_EQ(Text(b, 0, 4), std::string("II*\0", 4));
  EXPECT_EQ(Le32(&b[4]), 8u);
  auto d = Directory(b);
  // TIFF wants tags in ascending order. The checks below index d by position in this list, so d[8]
  // is the strip offset and d[11] its byte count; a new tag in the middle shifts them.
  const uint16_t tags[] = {254, 255, 256, 257, 258, 259, 262, 269, 273, 277, 278, 279, 282, 283, 284, 296, 317, 320};
  ASSERT_EQ(d.size(), std::size(tags));
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].tag, tags[i]) << i;
  EXPECT_EQ(d[0].value, 0u);
  EXPECT_EQ(d[1].value, 1u);
  EXPECT_EQ(d[2].value, 30u);
  EXPECT_EQ(d[3].value, 20u);
  EXPECT_EQ(d[4].value, 8u);
  EXPECT_EQ(d[5].value, 5u);
  EXPECT_EQ(d[6].value, 3u);
  EXPECT_EQ(Text(b, d[7].value, d[7].count), std::string("Victor\0", 7));
  EXPECT_EQ(d[9].value, 1u);
  EXPECT_EQ(d[10].value, 20u);  // 600 bytes: one strip
  EXPECT_EQ(d[8].count, 1u);
  // The pixel data comes last, so the single strip must end exactly at the end of the file.
  EXPECT_EQ(d[8].value + d[11].value, b.size());
  for (int r : {12, 13}) EXPECT_TRUE(Le32(&b[d[r].value]) == 75 && Le32(&b[d[r].value + 4]) == 1);
  EXPECT_EQ(d[14].value, 1u);
  EXPECT_EQ(d[15].value, 2u);
  EXPECT_EQ(d[16].value, 1u);
  EXPECT_EQ(d[17].count, 768u);
  // The colour map holds all reds, then all greens, then all blues, as 16-bit values. Multiplying
  // by 257 stretches the range exactly: 255 * 257 = 65535.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; i += 51)
      EXPECT_EQ(Le16(&b[d[17].value + 2 * (c * 256 + i)]), img.palette[3 * i + c] * 257);

  ImageRecord grey = MakePicture(12, 12, 0);
  // The buffer is reused, so the encoder has to replace its contents. Without a colour map, tag
  // 320 is gone and 17 entries remain.
  ASSERT_EQ(EncodeTif8(grey, TifCompression::kPackBits, b), 0);
  d = Directory(b);
  ASSERT_EQ(d.size(), 17u);
  EXPECT_EQ(d[5].value, 32773u);
  EXPECT_EQ(d[6].value, 1u);
  EXPECT_EQ(d[16].tag, 317);

  RgbImage rgb = MakeRgbPicture(12, 12);
  ASSERT_EQ(EncodeTif24(rgb, b), 0);
  d = Directory(b);
  ASSERT_EQ(d.size(), 17u);
  EXPECT_EQ(d[4].count, 3u);
  // Three 16-bit values take 6 bytes, too many for the entry, so its value is an offset to them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Le16(&b[d[4].value + 2 * i]), 8);
  EXPECT_EQ(d[5].value, 1u);
  EXPECT_EQ(d[6].value, 2u);
  EXPECT_EQ(d[9].value, 3u);
  EXPECT_EQ(d[11].value, 12u * 12 * 3);
}

TEST(TifWriter, StripsOfAbout8KB) {
  struct Case { int w, h; uint32_t rows, strips; } cases[] = {
      {100, 50, 50, 1},    // 5000 bytes: one strip
      {128, 64, 64, 1},    // exactly 8192
      {100, 100, 81, 2},   // 8192 / 100 = 81 rows
      {1000, 40, 8, 5},
      {9000, 11, 1, 11},   // wider than 8192: a row per strip
  };
  for (auto c : cases) {
    ImageRecord img = MakePicture(c.w, c.h, 0);
    std::vector<uint8_t> b;
    ASSERT_EQ(EncodeTif8(img, TifCompression::kNone, b), 0);
    auto d = Directory(b);
    EXPECT_EQ(d[10].value, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(d[8].count, c.strips);
    EXPECT_EQ(d[11].count, c.strips);
    // With a single strip the entry holds the number itself, so only longer tables may be followed
    // as offsets. For 100 x 100 the first strip has 81 * 100 = 8100 bytes and the last 19 rows,
    // 1900 bytes.
    if (c.strips > 1) {  // strip tables: offsets ascending, counts of whole rows
      uint32_t last = Le32(&b[d[8].value + 4 * (c.strips - 1)]);
      uint32_t lastCount = Le32(&b[d[11].value + 4 * (c.strips - 1)]);
      EXPECT_EQ(last + lastCount, b.size());
      EXPECT_EQ(Le32(&b[d[11].value]), c.rows * c.w);
    }
  }
}

}  // namespace
}  // namespace imaging

namespace imaging {
namespace {

// The 24-bit TIFF file is written strip by strip: the same bytes as the encoder's,
// for a cropped area and a picture of many pieces.
TEST(WriterFormat, Tif24FileIsTheEncodedBytes) {
  testing::TempDir dir;
  for (auto [w, h] : {std::pair{37, 23}, {700, 900}}) {
    RgbImage rgb = testing::MakeRgbPicture(w, h);
    // The areas leave a margin on every side, for 37 x 23 columns 3 to 32 and rows 2 to 19, so
    // both paths must crop alike.
    for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {3, 2, w - 5, h - 4};
    std::vector<uint8_t> encoded;
    ASSERT_EQ(EncodeTif24(rgb, encoded), 0);
    ASSERT_EQ(SaveTif24(dir / "t.tif", rgb), 0);
    EXPECT_EQ(testing::Slurp(dir / "t.tif"), encoded) << w << "x" << h;
  }
}

}  // namespace
}  // namespace imaging
