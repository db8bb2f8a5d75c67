// Reader variants no local tool writes, built byte by byte, and the header fields the
// information window shows.
#include <gtest/gtest.h>

#include <cstring>

#include "image_test_util.h"
#include "imaging/byte_order.h"
#include "imaging/gif.h"
#include "imaging/lzw.h"
#include "imaging/pcx.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"

namespace imaging {
namespace {

using testing::MakePicture;

// A GIF whose first image lies at (left, top) inside the screen, with a global or a
// local table, interlaced or not; extensions before the image.
std::vector<uint8_t> BuildGif(const ImageRecord& pic, int screenW, int screenH, int left, int top,
                              bool local, bool interlaced, int bits, int minCode = 0) {
  // The palette must hold at least 3 * entries bytes, as table() copies that many: 48 for 4 bits.
  // bits may run from 1 to 8, because the header stores bits - 1 in three bits.
  const int w = pic.area.Width(), h = pic.area.Height(), entries = 1 << bits;
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(b, screenW);
  PutLe16(b, screenH);
  // 0x80 announces a global table, 0x70 gives the colour resolution, and the low three bits give
  // the table size: 4 bits make 0xF3. With a local table only 0x70 is left.
  b.push_back(static_cast<uint8_t>(local ? 0x70 : 0xF0 | (bits - 1)));
  b.push_back(3);  // background
  b.push_back(0);
  auto table = [&] { b.insert(b.end(), pic.palette.begin(), pic.palette.begin() + 3 * entries); };
  if (!local) table();
  // Two extensions to be skipped: a graphic control block of four bytes, then an application block
  // with an unusual length of 3 and a sub-block of 2. A reader gets past them only by following
  // the length bytes up to each closing 0.
  const uint8_t gce[] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x21, 0xFF, 3, 'a', 'b', 'c', 2, 1, 1, 0};
  b.insert(b.end(), gce, gce + sizeof gce);
  b.push_back(0x2C);
  PutLe16(b, left);
  PutLe16(b, top);
  PutLe16(b, w);
  PutLe16(b, h);
  b.push_back(static_cast<uint8_t>((local ? 0x80 | (bits - 1) : 0) | (interlaced ? 0x40 : 0)));
  if (local) table();
  // GIF allows no code size below 2, so even a picture of one bit a pixel starts with 2.
  if (minCode == 0) minCode = std::max(2, bits);
  b.push_back(static_cast<uint8_t>(minCode));
  std::vector<uint8_t> codes;
  LzwEncoder lzw(LzwFlavour::kGif, minCode);
  lzw.Begin(&codes);
  std::vector<int> order;
  if (interlaced) {
    // The four passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2. Nine rows are stored
    // as 0, 8, 4, 2, 6, 1, 3, 5, 7.
    for (int p = 0; p < 4; ++p)
      for (int y = (int[]){0, 4, 2, 1}[p]; y < h; y += (int[]){8, 8, 4, 2}[p]) order.push_back(y);
  } else {
    for (int y = 0; y < h; ++y) order.push_back(y);
  }
  for (int y : order) lzw.Put(pic.Row(pic.area.top + y) + pic.area.left, w);
  lzw.End();
  // A sub-block's length is a single byte, so the codes are cut into pieces of at most 200: 450
  // bytes would become 200, 200 and 50. The 0 after the loop is the empty block that ends the
  // data.
  for (size_t i = 0; i < codes.size(); i += 200) {
    size_t n = std::min<size_t>(200, codes.size() - i);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), codes.begin() + i, codes.begin() + i + n);
  }
  b.push_back(0);
  b.push_back(';');
  return b;
}

TEST(GifReader, PlacementTablesInterlaceAndHeader) {
  // bits sets both the table size and the number of colours in the picture. A minCode of 0 leaves
  // the code size to BuildGif.
  struct Case { int sw, sh, left, top, w, h; bool local, interlaced; int bits, minCode = 0; } cases[] = {
      {30, 20, 0, 0, 30, 20, false, false, 8},
      {30, 20, 0, 0, 30, 20, false, false, 8, 9},  // codes wider than the pixels need
      {90, 60, 0, 0, 90, 60, true, false, 4, 11},
      {30, 20, 0, 0, 30, 20, true, true, 8},
      {30, 20, 4, 3, 11, 13, true, false, 4},
      {20, 20, 15, 2, 11, 9, false, true, 2},  // reaches past the screen: widened
      {4, 6, 0, 0, 4, 6, false, false, 1},     // held as 10x10, black outside
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " local " << c.local << " interlaced " << c.interlaced);
    ImageRecord pic = MakePicture(c.w, c.h, 1 << c.bits);
    pic.area = {0, 0, c.w - 1, c.h - 1};
    std::vector<uint8_t> b = BuildGif(pic, c.sw, c.sh, c.left, c.top, c.local, c.interlaced, c.bits, c.minCode);
    ImageRecord img;
    GifHeader hd;
    ASSERT_EQ(ReadGif(b, img, &hd), 0);
    EXPECT_EQ(hd.signature, "GIF89a");
    EXPECT_EQ(hd.width, c.sw);
    EXPECT_EQ(hd.height, c.sh);
    EXPECT_EQ(hd.interlaced, c.interlaced ? 1 : 0);
    EXPECT_EQ(hd.lzwCodeSize, c.minCode ? c.minCode : std::max(2, c.bits));
    EXPECT_EQ(hd.backgroundColor, 3);
    // This and the next value come from the packed screen byte. 0x70 holds 7, reported as 8;
    // without a global table the low bits are 0, reported as 1 however large the local table is.
    EXPECT_EQ(hd.colorResolutionBits, 8);
    EXPECT_EQ(hd.bitsPerPixel, c.local ? 1 : c.bits);
    // The picture must hold the screen, the whole image and at least 10 pixels each way. For the
    // image at 15 that is 11 wide on a screen of 20, the width is 15 + 11 = 26.
    EXPECT_EQ(img.width, std::max({10, c.sw, c.left + c.w}));
    EXPECT_EQ(img.height, std::max({10, c.sh, c.top + c.h}));
    EXPECT_EQ(img.paletteLength, 3 << c.bits);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        bool inside = x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h;
        // Pixels the image does not cover come back as index 0, although the header names 3 as the
        // background.
        ASSERT_EQ(img.At(x, y), inside ? pic.At(x - c.left, y - c.top) : 0) << x << "," << y;
      }
    EXPECT_EQ(0, std::memcmp(img.palette.data(), pic.palette.data(), 3u << c.bits));
  }
}

// TARGA files of every pixel kind from one list of colours, stored in each origin.
struct TgaPixel { uint8_t r, g, b; };

// px lists the colours from the top left, row by row, whatever origin the descriptor asks for.
// Only the low bytes of w and h are written, so neither may exceed 255.
std::vector<uint8_t> BuildTga(int type, int bits, int descriptor, const std::vector<TgaPixel>& px, int w,
                              int h, int mapBits = 0, int mapFirst = 0) {
  std::vector<uint8_t> b(18, 0);
  b[0] = 3;
  b[2] = static_cast<uint8_t>(type);
  b[12] = static_cast<uint8_t>(w);
  b[14] = static_cast<uint8_t>(h);
  b[16] = static_cast<uint8_t>(bits);
  b[17] = static_cast<uint8_t>(descriptor);
  b.insert(b.end(), {'a', 'b', 'c'});
  auto colour = [&](std::vector<uint8_t>& out, TgaPixel p, int nbits) {
    if (nbits == 15 || nbits == 16) {
      // Five bits a channel, red highest: the colour 8, 16, 24 becomes 1 << 10 | 2 << 5 | 3 =
      // 0x443. The top bit stays 0.
      PutLe16(out, (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
    } else {
      out.insert(out.end(), {p.b, p.g, p.r});
      if (nbits == 32) out.push_back(255);
    }
  };
  // Run-length types are the plain ones plus 8, so 9, 10 and 11 give the kinds 1, 2 and 3.
  const int kind = type & 7;
  if (kind == 1) {  // the map holds the colours in list order; pixels index it
    b[1] = 1;
    b[3] = static_cast<uint8_t>(mapFirst);
    PutLe16(b, 0);
    b[5] = static_cast<uint8_t>(px.size());
    b[6] = static_cast<uint8_t>(px.size() >> 8);
    b[7] = static_cast<uint8_t>(mapBits);
    b.resize(b.size() - 2);
    for (auto p : px) colour(b, p, mapBits);
  }
  std::vector<std::vector<uint8_t>> stored;  // one value per pixel, file order
  for (int fy = 0; fy < h; ++fy)
    for (int fx = 0; fx < w; ++fx) {
      // Without 0x20 the bottom row comes first: of 11 rows, the first in the file is y = 10. 0x10
      // turns the columns round in the same way.
      int y = descriptor & 0x20 ? fy : h - 1 - fy;
      int x = descriptor & 0x10 ? w - 1 - fx : fx;
      size_t i = static_cast<size_t>(y) * w + x;
      std::vector<uint8_t> v;
      if (kind == 1) {
        // The map has one entry for each pixel, numbered from mapFirst. With mapFirst 5, pixel 0
        // is stored as 5 and means the first entry in the map.
        if (bits == 8) v.push_back(static_cast<uint8_t>(i + mapFirst));
        else PutLe16(v, static_cast<unsigned>(i + mapFirst));
      } else if (kind == 3) {
        v.push_back(px[i].r);
      } else {
        colour(v, px[i], bits);
      }
      stored.push_back(v);
    }
  if (type & 8) {  // run-length: pairs of equal pixels become runs, others one literal each
    for (size_t i = 0; i < stored.size();) {
      if (i + 1 < stored.size() && stored[i] == stored[i + 1]) {
        // The high bit marks a run and the low seven bits hold the count less one, so 0x81 is a
        // run of two and 0 a single literal pixel.
        b.push_back(0x81);
        b.insert(b.end(), stored[i].begin(), stored[i].end());
        i += 2;
      } else {
        b.push_back(0);
        b.insert(b.end(), stored[i].begin(), stored[i].end());
        i += 1;
      }
    }
  } else {
    for (auto& v : stored) b.insert(b.end(), v.begin(), v.end());
  }
  return b;
}

TEST(TgaReader, EveryPixelKindAndOrigin) {
  const int w = 12, h = 11;
  std::vector<TgaPixel> px;
  for (int i = 0; i < w * h; ++i) {
    uint8_t v = static_cast<uint8_t>(i * 37 / 8 * 8);  // multiples of 8: exact in 5 bits
    // Neighbouring reds differ by 32 or 40, so the run-length cases here consist of literals
    // alone; the next test supplies runs. Green is not a multiple of 8 and loses its low bits in
    // the 16-bit cases.
    px.push_back({v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>((i / 2) * 16)});
  }
  struct Case { int type, bits, descriptor, mapBits, mapFirst; bool grey; } cases[] = {
      {2, 24, 0, 0, 0, false},    {2, 24, 0x20, 0, 0, false}, {2, 24, 0x30, 0, 0, false},
      {2, 32, 0x28, 0, 0, false}, {2, 16, 0, 0, 0, false},    {2, 15, 0x20, 0, 0, false},
      {10, 24, 0, 0, 0, false},   {10, 16, 0x10, 0, 0, false}, {10, 32, 0x20, 0, 0, false},
      {1, 16, 0, 24, 5, false},   {9, 16, 0x20, 32, 0, false}, {1, 16, 0, 16, 0, false},
      {3, 8, 0, 0, 0, true},      {11, 8, 0x20, 0, 0, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " bits " << c.bits << " desc " << c.descriptor);
    std::vector<uint8_t> b = BuildTga(c.type, c.bits, c.descriptor, px, w, h, c.mapBits, c.mapFirst);
    RgbImage img;
    TgaHeader hd;
    ASSERT_EQ(ReadTga(b, img, &hd), 0);
    EXPECT_EQ(hd.imageType, c.type);
    EXPECT_EQ(hd.idLength, 3);
    EXPECT_EQ(hd.bitsPerPixel, c.bits);
    EXPECT_EQ(hd.descriptor, c.descriptor);
    EXPECT_EQ(hd.colorMapType, c.type & 7 ? (c.type & 7) == 1 : 0);
    EXPECT_EQ(hd.width, w);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        TgaPixel p = px[y * w + x];
        if (c.grey) p.g = p.b = p.r;
        // Five bits a channel widen to eight by repeating their top bits.
        bool five = (c.type & 7) == 1 ? c.mapBits == 16 : c.bits <= 16 && !c.grey;
        // A green of 223 is cut to 216 and widened with 223 >> 5 = 6 to 222. For mapped files the
        // width of the map entries decides, not that of the index: 16-bit indices into a 24-bit
        // map lose nothing.
        auto want = [&](uint8_t v) { return five ? static_cast<uint8_t>((v & 0xF8) | (v >> 5)) : v; };
        ASSERT_EQ(img.red.At(x, y), want(p.r)) << x << "," << y;
        ASSERT_EQ(img.green.At(x, y), want(p.g)) << x << "," << y;
        ASSERT_EQ(img.blue.At(x, y), want(p.b)) << x << "," << y;
      }
  }
}

// Run-length data that ends between two packets, short of the last pixels, is refused.
TEST(TgaReader, RunsEndingBeforeTheLastPixelAreRefused) {
  const int w = 12, h = 11;
  const std::vector<TgaPixel> px(w * h, TgaPixel{8, 16, 24});  // pairs: one run packet each
  std::vector<uint8_t> b = BuildTga(10, 24, 0, px, w, h, 0, 0);
  RgbImage img;
  // The whole file must read first, so that the refusal below can only come from the cut.
  ASSERT_EQ(ReadTga(b, img), 0);
  // 132 equal pixels make 66 packets of 4 bytes. With one gone, the data ends neatly after 130
  // pixels, and only a count of the pixels can tell that two are absent.
  b.resize(b.size() - 4);  // the last packet: its head and one pixel
  RgbImage cut;
  EXPECT_EQ(ReadTga(b, cut), kUnreadableTga);
  EXPECT_TRUE(cut.Empty());
}

// A run-length PCX of `w` x `h` pixels, `bits` a pixel in one plane, its data as given.
std::vector<uint8_t> PcxWith(int w, int h, int bits, std::vector<uint8_t> data) {
  // All header bytes not set here stay 0, including the colour map, which gives the bitmap case
  // its two black entries. Bytes 8 and 10 hold the last column and row, hence the minus 1.
  std::vector<uint8_t> b(128, 0);
  b[0] = 10, b[1] = 5, b[2] = 1, b[3] = static_cast<uint8_t>(bits);
  b[8] = static_cast<uint8_t>(w - 1), b[10] = static_cast<uint8_t>(h - 1);
  b[65] = 1;
  b[66] = static_cast<uint8_t>((w * bits + 7) / 8);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// What other writers may do: runs that go on into the next line, a file that ends
// between a run's count and its value, a bitmap whose header leaves its two colours black.
TEST(PcxReader, RunsAcrossLinesCutRunsAndBlackBitmapColours) {
  ImageRecord across;
  // 0xC8 is a run of 0xC8 - 0xC0 = 8 pixels, twice the line length, so one run has to fill both
  // lines.
  ASSERT_EQ(ReadPcx(PcxWith(4, 2, 8, {0xC8, 5}), across), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(across.At(x, y), 5) << x << "," << y;

  ImageRecord cut;
  // 1 and 2 are below 0xC0 and stand for themselves; 0xC2 then promises two more pixels, but no
  // value follows.
  EXPECT_EQ(ReadPcx(PcxWith(4, 1, 8, {1, 2, 0xC2}), cut), kUnreadablePcx);
  EXPECT_TRUE(cut.Empty());

  ImageRecord bitmap;
  // 0xF0 has its two top bits set and would be taken for a count, so it is written as a run of
  // one. Its bits make the first four pixels 1 and the last four 0.
  ASSERT_EQ(ReadPcx(PcxWith(8, 1, 1, {0xC1, 0xF0}), bitmap), 0);
  ASSERT_EQ(bitmap.paletteLength, 6);
  EXPECT_EQ(std::vector<int>(bitmap.palette.begin(), bitmap.palette.begin() + 6), (std::vector<int>{0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(bitmap.At(0, 0), 1);
  EXPECT_EQ(bitmap.At(7, 0), 0);
}

TEST(HeaderFields, PcxTgaTif) {
  ImageRecord img = MakePicture(30, 20, 256);
  // The area covers columns 3 to 25 and rows 4 to 15, both ends included: 23 x 12 pixels. The odd
  // width shows the padding, as a PCX line takes 24 bytes.
  img.area = {3, 4, 25, 15};
  std::vector<uint8_t> b;
  ASSERT_EQ(EncodePcx(img, b), 0);
  PcxHeader p;
  ASSERT_EQ(ReadPcxHeader(b, p), 0);
  EXPECT_EQ(p.version, 5);
  EXPECT_EQ(p.bitsPerPixel, 8);
  EXPECT_EQ(p.planes, 1);
  EXPECT_EQ(p.bytesPerLine, 24);
  EXPECT_EQ(p.paletteInfo, 1);
  EXPECT_EQ(p.Width(), 23);
  EXPECT_EQ(p.Height(), 12);
  ImageRecord back;
  ASSERT_EQ(ReadPcx(b, back), 0);  // the window's size, not the padded line's
  EXPECT_EQ(back.width, 23);

  // No two fields have the same value, so a field read from the wrong place shows up. The 16-bit
  // fields have their low byte first, and 18 bytes without any pixels are enough for the header
  // reader.
  const uint8_t tga[18] = {7, 1, 9, 2, 0, 16, 0, 24, 5, 0, 6, 0, 12, 0, 11, 0, 8, 0xA8};
  TgaHeader t;
  ASSERT_EQ(ReadTgaHeader({tga, 18}, t), 0);
  EXPECT_EQ(t.idLength, 7);
  EXPECT_EQ(t.colorMapType, 1);
  EXPECT_EQ(t.imageType, 9);
  EXPECT_EQ(t.colorMapFirst, 2);
  EXPECT_EQ(t.colorMapLength, 16);
  EXPECT_EQ(t.colorMapEntryBits, 24);
  EXPECT_EQ(t.xOrigin, 5);
  EXPECT_EQ(t.yOrigin, 6);
  EXPECT_EQ(t.width, 12);
  EXPECT_EQ(t.height, 11);
  EXPECT_EQ(t.bitsPerPixel, 8);
  EXPECT_EQ(t.descriptor, 0xA8);

  // b still holds the PCX file at this point. The header can be read below only if the encoder
  // replaces those bytes instead of adding to them.
  ASSERT_EQ(EncodeTif8(img, TifCompression::kPackBits, b), 0);
  TifHeader f;
  ASSERT_EQ(ReadTifHeader(b, f), 0);
  EXPECT_TRUE(f.intel);
  EXPECT_EQ(f.width, 23);
  EXPECT_EQ(f.height, 12);
  EXPECT_EQ(f.bitsPerSample, 8);
  EXPECT_EQ(f.samplesPerPixel, 1);
  // 32773 is TIFF's number for PackBits; the photometric value 3 that follows means palette
  // colour.
  EXPECT_EQ(f.compression, 32773);
  EXPECT_EQ(f.photometric, 3);
  EXPECT_EQ(f.planarConfig, 1);
}

}  // namespace
}  // namespace imaging
