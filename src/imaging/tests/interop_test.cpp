// Files written here open in ImageMagick (and pass tiffinfo); files written by
// ImageMagick, netpbm and libtiff's tools read back with the same pixels.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "image_test_util.h"
#include "imaging/bif.h"
#include "imaging/byte_order.h"
#include "imaging/eps.h"
#include "imaging/gif.h"
#include "imaging/pcx.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"
#include "imaging/png.h"
#include "imaging/jpeg.h"
#include "imaging/webp.h"
#include "imaging/bmp.h"

namespace imaging {
namespace {

using namespace imaging::testing;

// Two places below depend on these numbers: WritePbm packs 37 pixels into five bytes a row with
// three bits left over, and the identify check spells the size out as "37 23", so that text has to
// change with them.
constexpr int kW = 37, kH = 23;  // odd sizes: PCX pads rows, TIFF has several strips

// The right and bottom edges of an area are inclusive, hence the minus 1: {0, 0, 36, 22} covers 37
// x 23 pixels. ToRgb takes the size of the expected picture from this area.
ImageRecord Palette200() {
  ImageRecord img = MakePicture(kW, kH, 200);
  img.area = {0, 0, kW - 1, kH - 1};
  return img;
}

ImageRecord Palette16() {
  ImageRecord img = MakePicture(kW, kH, 16);
  img.area = {0, 0, kW - 1, kH - 1};
  return img;
}

// A colour count of 0 asks for a picture without a palette, so its samples are grey levels.
// Bilevel relies on that when it compares them with 128.
ImageRecord Grey() {
  ImageRecord img = MakePicture(kW, kH, 0);
  img.area = {0, 0, kW - 1, kH - 1};
  return img;
}

// Each of the three planes is an image with an area of its own, so the same rectangle has to be
// set on all of them.
RgbImage Rgb() {
  RgbImage rgb = MakeRgbPicture(kW, kH);
  for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {0, 0, kW - 1, kH - 1};
  return rgb;
}

// Builds the expected colours for the comparisons by looking up each pixel of the area. The result
// starts at 0,0 wherever the area lies: an area of {3, 4, 25, 15} would give 23 x 12 pixels, the
// first taken from column 3, row 4.
RgbImage ToRgb(const ImageRecord& img) {
  RgbImage rgb;
  // A fatal ASSERT may only stand in a function that returns void, so the helpers that return a
  // picture use EXPECT: a failure is recorded and the code runs on.
  EXPECT_EQ(AllocateRgbImage(rgb, img.area.Width(), img.area.Height()), 0);
  for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {0, 0, img.area.Width() - 1, img.area.Height() - 1};
  for (int y = 0; y < img.area.Height(); ++y)
    for (int x = 0; x < img.area.Width(); ++x) {
      uint8_t col[3];
      ColourOf(img, img.area.left + x, img.area.top + y, col);
      for (int c = 0; c < 3; ++c) rgb.Plane(c).At(x, y) = col[c];
    }
  return rgb;
}

// Without a palette length the indices count as grey levels, which is what the EPS cases for a
// palette picture expect. The change is made on a copy because the caller still saves the original
// with its palette.
ImageRecord AsGrey(const ImageRecord& img) {
  ImageRecord grey;
  EXPECT_EQ(CopyImage(img, grey), 0);
  grey.paletteLength = 0;
  return grey;
}

// Writes a binary PGM, one byte a sample, after the header "P5", "37 23", "255". The loops run
// over kW and kH and ignore the area, so the picture must start at 0,0 and be at least that large.
void WritePgm(const std::string& path, const ImageRecord& img) {
  std::string head = "P5\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
  std::vector<uint8_t> b(head.begin(), head.end());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) b.push_back(img.At(x, y));
  Spill(path, b);
}

// Black where the grey picture is dark, else white.
ImageRecord Bilevel() {
  ImageRecord g = Grey(), img;
  EXPECT_EQ(AllocateImage(img, kW, kH), 0);
  img.area = g.area;
  // The cut lies at 128: a level of 127 becomes 0 and 128 becomes 255. No other value comes out,
  // which suits WritePbm, as it tests for 0 alone.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.At(x, y) = g.At(x, y) < 128 ? 0 : 255;
  return img;
}

// In a binary PBM the leftmost pixel is the top bit and every row starts on a new byte. A row of
// 37 pixels takes 5 bytes, so the 23 rows take 115.
void WritePbm(const std::string& path, const ImageRecord& img) {
  std::string head = "P4\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n";
  std::vector<uint8_t> b(head.begin(), head.end());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; x += 8) {
      uint8_t v = 0;
      // The second condition ends the last byte of a row early: at x = 32 only k = 0 to 4 are
      // pixels, and the three low bits stay 0. Without it the loop would read past column 36.
      for (int k = 0; k < 8 && x + k < kW; ++k)
        if (img.At(x + k, y) == 0) v |= 0x80 >> k;  // 1 = black
      b.push_back(v);
    }
  Spill(path, b);
}

// GoogleTest makes a new fixture object for each test, so each has its own dir_ and the tests can
// use the same file names, such as a.gif, without meeting each other's files.
class Interop : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. The tests therefore call convert without
  // asking for it again, while the other tools are looked up where they are used.
  void SetUp() override {
    if (!HaveTool("convert") || !HaveTool("identify")) GTEST_SKIP() << "ImageMagick missing";
  }
  TempDir dir_;
};

// Each case goes through our writer, then an outside decoder, then MatchesPnm. None of our readers
// takes part, so a mistake shared by a writer and its reader can't hide here.
TEST_F(Interop, WrittenFilesOpenInImageMagickWithTheSamePixels) {
  ImageRecord pal = Palette200(), pal16 = Palette16(), grey = Grey();
  RgbImage rgb = Rgb();
  // The save functions capture the pictures by reference, so those must outlive the table. The
  // expected colours are worked out while the table is built, before any file is written.
  struct Case {
    const char* name;
    std::function<int(const std::string&)> save;
    RgbImage want;
  };
  Case cases[] = {
      {"a.gif", [&](auto& p) { return SaveGif(p, pal, false, {}); }, ToRgb(pal)},
      {"b.gif", [&](auto& p) { return SaveGif(p, pal, true, {2026, 12, 21}); }, ToRgb(pal)},
      {"g.gif", [&](auto& p) { return SaveGif(p, grey, true, {}); }, ToRgb(grey)},
      {"a.pcx", [&](auto& p) { return SavePcx(p, pal); }, ToRgb(pal)},
      {"p16.pcx", [&](auto& p) { return SavePcx(p, pal16); }, ToRgb(pal16)},
      {"g.pcx", [&](auto& p) { return SavePcx(p, grey); }, ToRgb(grey)},
      {"a.tga", [&](auto& p) { return SaveTga(p, rgb, false); }, Rgb()},
      {"b.tga", [&](auto& p) { return SaveTga(p, rgb, true); }, Rgb()},
      {"a.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kNone); }, ToRgb(pal)},
      {"b.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kLzw); }, ToRgb(pal)},
      {"c.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kPackBits); }, ToRgb(pal)},
      {"g.tif", [&](auto& p) { return SaveTif8(p, grey, TifCompression::kLzw); }, ToRgb(grey)},
      {"d.tif", [&](auto& p) { return SaveTif24(p, rgb); }, Rgb()},
      {"a.eps", [&](auto& p) { return SaveEps(p, grey, 2); }, ToRgb(grey)},
      // The five-operand image operator paints grey whatever colour space is set, so
      // PostScript shows the indices of a colour file as grey levels.
      {"b.eps", [&](auto& p) { return SaveEps(p, pal, 3); }, ToRgb(AsGrey(pal))},
  };
  // The loop tests both flags itself: without gs the EPS cases end after saving, and without
  // tiffinfo the TIFF cases still have their size and pixels compared.
  bool tiffinfo = HaveTool("tiffinfo"), gs = HaveTool("gs");
  SkipUnless(tiffinfo, "tiffinfo");
  SkipUnless(gs, "gs");
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_ / c.name, ppm = dir_ / (std::string(c.name) + ".ppm");
    // A failed save ends the whole test, later cases included, because nothing after it has a file
    // to work on. A pixel mismatch is only recorded, and the loop goes on to the next case.
    ASSERT_EQ(c.save(path), 0);
    if (std::string(c.name).ends_with(".eps")) {
      // Debian's ImageMagick policy refuses PostScript; ghostscript renders it at one
      // pixel per point.
      if (!gs) continue;
      // -dEPSCrop makes the page as large as the bounding box. Without it ghostscript would render
      // a full default page, and the picture would not have the expected 37 x 23 pixels.
      ASSERT_TRUE(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dEPSCrop -sOutputFile=" +
                          ppm + " " + path));
      EXPECT_TRUE(MatchesPnm(c.want, ReadPnm(ppm)));
      // The identify and convert steps below would run into the same PostScript policy, so an EPS
      // case is finished here.
      continue;
    }
    // identify prints the format once for each image in a file, so this text also shows that the
    // file holds exactly one.
    EXPECT_EQ(Capture("identify -quiet -format '%w %h' " + path), "37 23");
    // ImageMagick keeps TARGA rows in file order and notes the origin; -auto-orient
    // applies it.
    ASSERT_TRUE(RunTool("convert " + path + " -auto-orient -depth 8 ppm:" + ppm));
    EXPECT_TRUE(MatchesPnm(c.want, ReadPnm(ppm)));
    if (tiffinfo && std::string(c.name).ends_with(".tif")) {
      std::string info = Capture("tiffinfo " + path);
      EXPECT_EQ(info.find("Error"), std::string::npos) << info;
      // libtiff knows the Predictor tag only for the codecs that use it; the entry
      // is part of every file we write.
      size_t warning = info.find("Warning");
      if (warning != std::string::npos) {
        EXPECT_NE(info.find("tag 317"), std::string::npos) << info;
      }
      EXPECT_NE(info.find("Victor"), std::string::npos) << info;
    }
  }
}

// Declared ahead because the next test needs it for its JPEG case. The result code is written
// through rc without a test, so rc must not be null; the returned picture is empty when the code
// is not 0.
RgbImage ReadAny(const std::string& path, int* rc);

// Every kind of file the viewer saves, opened by each peer that reads its format:
// ImageMagick, Pillow and netpbm, each turning it into a PPM that must hold the pixels
// written. %f is the saved file, %p the PPM made from it.
TEST_F(Interop, SavedFilesOpenInImageMagickPillowAndNetpbm) {
  ImageRecord pal = Palette200(), pal16 = Palette16(), grey = Grey();
  RgbImage rgb = Rgb();
  // An empty want marks a case whose pixels can't be known before saving. The loop fills it in
  // from the saved file, which is why the table is not const.
  struct Saved {
    const char* name;
    std::function<int(const std::string&)> save;
    RgbImage want;
  } saved[] = {
      {"a.gif", [&](auto& p) { return SaveGif(p, pal, false, {}); }, ToRgb(pal)},
      {"b.gif", [&](auto& p) { return SaveGif(p, pal, true, {2026, 12, 21}); }, ToRgb(pal)},
      {"a.pcx", [&](auto& p) { return SavePcx(p, pal); }, ToRgb(pal)},
      {"p16.pcx", [&](auto& p) { return SavePcx(p, pal16); }, ToRgb(pal16)},
      {"g.pcx", [&](auto& p) { return SavePcx(p, grey); }, ToRgb(grey)},
      {"a.eps", [&](auto& p) { return SaveEps(p, grey, 2); }, ToRgb(grey)},
      {"b.eps", [&](auto& p) { return SaveEps(p, pal, 3); }, ToRgb(AsGrey(pal))},
      {"a.tga", [&](auto& p) { return SaveTga(p, rgb, false); }, Rgb()},
      {"b.tga", [&](auto& p) { return SaveTga(p, rgb, true); }, Rgb()},
      {"a.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kNone); }, ToRgb(pal)},
      {"b.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kLzw); }, ToRgb(pal)},
      {"c.tif", [&](auto& p) { return SaveTif8(p, pal, TifCompression::kPackBits); }, ToRgb(pal)},
      {"g.tif", [&](auto& p) { return SaveTif8(p, grey, TifCompression::kPackBits); }, ToRgb(grey)},
      {"d.tif", [&](auto& p) { return SaveTif24(p, rgb); }, Rgb()},
      {"a.bif", [&](auto& p) { return SaveBif(p, grey); }, ToRgb(grey)},
      {"a.png", [&](auto& p) { return SavePng8(p, pal); }, ToRgb(pal)},
      {"g.png", [&](auto& p) { return SavePng8(p, grey); }, ToRgb(grey)},
      {"d.png", [&](auto& p) { return SavePng24(p, rgb); }, Rgb()},
      // Lossy: every peer decodes it with the libjpeg-turbo we decode it with.
      {"a.jpg", [&](auto& p) { return SaveJpeg(p, rgb, 90); }, {}},
  };
  const std::string pil = dir_ / "pil.py";
  {
    // Converting to RGB first makes Pillow resolve palettes and spread grey over three channels,
    // so every kind of file ends up as a colour PPM.
    std::string script =
        "import sys\nfrom PIL import Image\n"
        "Image.open(sys.argv[1]).convert(\"RGB\").save(sys.argv[2], \"PPM\")\n";
    Spill(pil, std::vector<uint8_t>(script.begin(), script.end()));
  }
  // Both BIF commands open the file as bare grey bytes, 37 x 23 = 851 of them with the top row
  // first. Nothing in the file tells those tools its size, so it goes on the command line.
  const std::string size = std::to_string(kW) + "x" + std::to_string(kH);
  // Pillow lives in Debian's python3; another python3 may come first on PATH.
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  // The import is tried with the very interpreter that the commands below use. If it fails, the
  // Pillow row stays in the table and the loop passes it over.
  const bool havePillow = RunTool(python + " -c \"import PIL\"");
  // byExt maps a file extension to a shell command; an extension that is absent means this peer is
  // not asked, as with eps for ImageMagick. The netpbm readers may write PBM or PGM for some
  // files, so ppmtoppm turns their output into PPM.
  struct Peer {
    const char* name;
    // One program answers for the whole package: if giftopnm is found, all netpbm commands are
    // run.
    bool have;
    std::map<std::string, std::string> byExt;
  } peers[] = {
      {"ImageMagick", true,
       {{"gif", "convert %f -depth 8 ppm:%p"},
        {"pcx", "convert %f -depth 8 ppm:%p"},
        {"tga", "convert %f -auto-orient -depth 8 ppm:%p"},
        {"tif", "convert %f -depth 8 ppm:%p"},
        {"bif", "convert -size " + size + " -depth 8 gray:%f ppm:%p"},
        {"png", "convert %f -depth 8 ppm:%p"},
        {"jpg", "convert %f -depth 8 ppm:%p"}}},
      {"Pillow", havePillow,
       {{"gif", python + " " + pil + " %f %p"},
        {"pcx", python + " " + pil + " %f %p"},
        {"tga", python + " " + pil + " %f %p"},
        {"tif", python + " " + pil + " %f %p"},
        {"eps", python + " " + pil + " %f %p"},
        {"png", python + " " + pil + " %f %p"},
        {"jpg", python + " " + pil + " %f %p"}}},
      {"netpbm", HaveTool("giftopnm"),
       {{"gif", "giftopnm %f | ppmtoppm > %p"},
        {"pcx", "pcxtoppm %f | ppmtoppm > %p"},
        {"tga", "tgatoppm %f | ppmtoppm > %p"},
        {"tif", "tifftopnm %f | ppmtoppm > %p"},
        {"eps", "pstopnm -stdout -portrait -xborder=0 -yborder=0 -dpi=72 %f | ppmtoppm > %p"},
        {"bif", "rawtopgm " + std::to_string(kW) + " " + std::to_string(kH) + " %f | ppmtoppm > %p"},
        {"png", "pngtopnm %f | ppmtoppm > %p"},
        {"jpg", "jpegtopnm %f | ppmtoppm > %p"}}},
  };
  SkipUnless(havePillow, "Pillow (python3-pil)");
  SkipUnless(HaveTool("giftopnm"), "netpbm");
  for (auto& s : saved) {
    std::string path = dir_ / s.name, ext = std::string(s.name).substr(std::string(s.name).rfind('.') + 1);
    ASSERT_EQ(s.save(path), 0) << s.name;
    // Only the JPEG case gets here. Its reference is our own reading of the file, so the
    // comparison shows that the peers agree with ReadJpeg, not that the file still equals the
    // source.
    if (s.want.Empty()) {
      int rc = 0;
      s.want = ReadAny(path, &rc);
      ASSERT_EQ(rc, 0) << s.name;
    }
    for (const auto& peer : peers) {
      auto how = peer.byExt.find(ext);
      if (!peer.have || how == peer.byExt.end()) continue;
      SCOPED_TRACE(std::string(s.name) + " in " + peer.name);
      // The peer's name is part of the output name, as in a.gif.netpbm.ppm, so a picture left by
      // one peer can't pass for the result of another. cmd is a copy, which keeps the placeholders
      // in the table for the next file with that extension.
      std::string ppm = path + "." + peer.name + ".ppm", cmd = how->second;
      // Each pass searches from the start again, so the loop ends only if the path put in does not
      // itself contain the placeholder.
      for (size_t at; (at = cmd.find("%f")) != std::string::npos;) cmd.replace(at, 2, path);
      for (size_t at; (at = cmd.find("%p")) != std::string::npos;) cmd.replace(at, 2, ppm);
      EXPECT_TRUE(RunTool(cmd)) << cmd;  // a failing reader leaves no picture either
      EXPECT_TRUE(MatchesPnm(s.want, ReadPnm(ppm))) << cmd;
    }
  }
}

// What each reader makes of a file, as colours.
RgbImage ReadAny(const std::string& path, int* rc) {
  std::vector<uint8_t> b = Slurp(path);
  ImageRecord img;
  RgbImage rgb;
  // The extension alone picks the reader; the content is not looked at. Any extension not listed
  // goes to ReadTif, so a new format needs its own branch here.
  std::string ext = path.substr(path.rfind('.') + 1);
  if (ext == "png") *rc = ReadPng(b, img, rgb);
  else if (ext == "jpg") *rc = ReadJpeg(b, img, rgb);
  else if (ext == "webp") *rc = ReadWebp(b, rgb);
  else if (ext == "bmp") *rc = ReadBmp(b, img, rgb);
  else if (ext == "gif") *rc = ReadGif(b, img);
  else if (ext == "pcx") *rc = ReadPcx(b, img, rgb);
  else if (ext == "tga") *rc = ReadTga(b, rgb);
  else *rc = ReadTif(b, img, rgb);
  if (*rc != 0) return {};
  // The readers that take both pictures fill one of them: rgb for files with three planes, img for
  // palette or grey ones. An empty rgb therefore means that the pixels are in img and still need
  // their colours looked up.
  if (rgb.Empty()) {
    // The area is limited to the test size but never reaches past the picture: a width of 40 would
    // be cut to 37, while a width of 30 stays 30 and shows up as a difference.
    img.area = {0, 0, std::min(kW, img.width) - 1, std::min(kH, img.height) - 1};
    return ToRgb(img);
  }
  // The size of the red plane serves for all three, so the planes must be equally large.
  for (int c = 0; c < 3; ++c) rgb.Plane(c).area = {0, 0, std::min(kW, rgb.red.width) - 1, std::min(kH, rgb.red.height) - 1};
  return rgb;
}

// Our own small PNM writers make the sources, an outside tool turns one into the format under
// test, and ReadAny reads that. The pixels are then compared with a reference decoder's and, where
// the format kept them, with the source.
TEST_F(Interop, FilesMadeByOtherToolsReadBackWithTheSamePixels) {
  const std::string pal = dir_ / "pal.ppm", grey = dir_ / "grey.pgm", rgb = dir_ / "rgb.ppm",
                    bw = dir_ / "bw.pbm", pal16 = dir_ / "pal16.ppm";
  WritePpm(pal, ToRgb(Palette200()));
  ImageRecord sixteen = MakePicture(kW, kH, 16);
  sixteen.area = {0, 0, kW - 1, kH - 1};
  WritePpm(pal16, ToRgb(sixteen));
  WritePgm(grey, Grey());
  WritePpm(rgb, Rgb());
  WritePbm(bw, Bilevel());
  // ref: how the reference decoder turns %o into %r (default: ImageMagick).
  struct Case {
    // In cmd, %o is the file to be read back and %i a TIFF in between for the tiffcp rows. source
    // is compared by address further down, so it must point to one of the path variables above and
    // not to a copy.
    const char* tool; const char* ext; std::string cmd; const std::string* source;
    // A row with a wantRc other than 0 would expect a refusal, and the loop would leave it before
    // comparing pixels. ref needs setting only where ImageMagick is not the decoder to compare
    // with.
    int wantRc = 0; std::string ref = "convert %o -auto-orient -depth 8 ppm:%r";
  } cases[] = {
      {"convert", "gif", "convert " + pal + " gif87:%o", &pal},
      {"convert", "gif", "convert " + pal + " %o", &pal},
      {"convert", "gif", "convert " + pal + " -interlace GIF %o", &pal},
      {"convert", "gif", "convert " + grey + " %o", &grey},
      {"ppmtogif", "gif", "ppmtogif " + pal + " > %o", &pal},
      {"ppmtogif", "gif", "ppmtogif -interlace " + pal + " > %o", &pal},
      {"convert", "pcx", "convert " + pal + " -type Palette %o", &pal},
      {"convert", "pcx", "convert " + rgb + " %o", &rgb},  // 24 bits in three planes
      {"ppmtopcx", "pcx", "ppmtopcx -24bit " + rgb + " > %o", &rgb},
      {"ppmtopcx", "pcx", "ppmtopcx " + pal16 + " > %o", &pal16},  // 16 colours in four bit planes
      {"ppmtopcx", "pcx", "ppmtopcx -8bit " + pal + " > %o", &pal},
      // ImageMagick inverts 1-bit PCX files whose map says 0 black, 1 white.
      {"ppmtopcx", "pcx", "ppmtopcx " + bw + " > %o", &bw, 0, "pcxtoppm %o > %r"},
      // ImageMagick stores the top row first; told the origin, it says so in the file.
      {"convert", "tga", "convert " + rgb + " -orient TopLeft %o", &rgb},
      {"convert", "tga", "convert " + rgb + " -orient TopLeft -compress RLE %o", &rgb},
      {"convert", "tga", "convert " + pal + " -orient TopLeft -type Palette %o", &pal},
      {"convert", "tga", "convert " + pal + " -orient TopLeft -type Palette -compress RLE %o", &pal},
      {"convert", "tga", "convert " + grey + " -orient TopLeft -type Grayscale %o", &grey},
      {"convert", "tga", "convert " + grey + " -orient TopLeft -type Grayscale -compress RLE %o", &grey},
      {"convert", "tga", "convert " + rgb + " -orient TopLeft -alpha set -channel A -evaluate set 100% %o", &rgb},
      {"ppmtotga", "tga", "ppmtotga -rgb -norle " + rgb + " > %o", &rgb},
      {"ppmtotga", "tga", "ppmtotga -rgb " + rgb + " > %o", &rgb},
      {"ppmtotga", "tga", "ppmtotga -cmap " + pal + " > %o", &pal},
      {"ppmtotga", "tga", "ppmtotga -mono " + grey + " > %o", &grey},
      {"convert", "tif", "convert " + rgb + " -compress None %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -compress LZW %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -compress RLE %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -compress LZW -endian MSB %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -interlace Plane %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -compress LZW -define tiff:predictor=2 %o", &rgb},
      {"convert", "tif", "convert " + pal + " -type Palette -compress None %o", &pal},
      {"convert", "tif", "convert " + pal + " -type Palette -compress LZW -endian MSB %o", &pal},
      {"convert", "tif", "convert " + pal + " -type Palette -compress RLE %o", &pal},
      {"convert", "tif", "convert " + grey + " -type Grayscale -compress LZW %o", &grey},
      {"convert", "tif", "convert " + grey + " -type Grayscale -compress RLE -endian MSB %o", &grey},
      {"convert", "tif", "convert " + bw + " -type Bilevel -compress None %o", &bw},
      {"convert", "tif", "convert " + bw + " -type Bilevel -compress LZW %o", &bw},
      {"convert", "tif", "convert " + bw + " -type Bilevel -compress RLE %o", &bw},
      {"convert", "tif", "convert " + rgb + " -depth 16 -compress LZW %o", &rgb},
      {"convert", "tif", "convert " + rgb + " -depth 16 -endian MSB %o", &rgb},
      {"convert", "tif", "convert " + grey + " -type Grayscale -depth 4 %o", &grey, 0},
      {"convert", "tif", "convert " + pal + " +dither -colors 16 -type Palette -depth 4 %o", &pal, 0},
      {"convert", "tif", "convert " + grey + " -type Grayscale -depth 2 -compress LZW %o", &grey, 0},
      {"pnmtotiff", "tif", "pnmtotiff " + pal + " > %o", &pal},
      {"pnmtotiff", "tif", "pnmtotiff -lzw -truecolor " + rgb + " > %o", &rgb},
      {"pnmtotiff", "tif", "pnmtotiff -packbits " + grey + " > %o", &grey},
      {"pnmtotiff", "tif", "pnmtotiff -miniswhite " + grey + " > %o", &grey},
      {"pnmtotiff", "tif", "pnmtotiff -miniswhite " + bw + " > %o", &bw},
      {"pnmtotiff", "tif", "pnmtotiff -minisblack -lzw " + bw + " > %o", &bw},
      {"tiffcp", "tif", "pnmtotiff -truecolor " + rgb + " > %i && tiffcp -c lzw -B %i %o", &rgb},
      {"tiffcp", "tif", "pnmtotiff -truecolor " + rgb + " > %i && tiffcp -c packbits -p separate %i %o", &rgb},
      // What libtiff reads for us: other compressions, tiles, the reversed bit order.
      {"tiffcp", "tif", "pnmtotiff -truecolor " + rgb + " > %i && tiffcp -c zip:2 %i %o", &rgb},
      {"tiffcp", "tif", "pnmtotiff " + pal + " > %i && tiffcp -t -w 16 -l 16 -c lzw %i %o", &pal},
      {"tiffcp", "tif", "pnmtotiff -truecolor " + rgb + " > %i && tiffcp -f lsb2msb %i %o", &rgb},
      {"tiffcp", "tif", "pnmtotiff " + bw + " > %i && tiffcp -c g4 %i %o", &bw},
      {"tiffcp", "tif", "pnmtotiff " + bw + " > %i && tiffcp -c g3:2d -f lsb2msb %i %o", &bw},
      {"tiffcp", "tif", "pnmtotiff -truecolor " + rgb + " > %i && tiffcp -c jpeg:r %i %o", &rgb},
      // Today's formats.
      {"convert", "png", "convert " + pal + " -type Palette %o", &pal},
      {"convert", "png", "convert " + grey + " -type Grayscale %o", &grey},
      {"convert", "png", "convert " + rgb + " -interlace PNG %o", &rgb},
      {"convert", "png", "convert " + rgb + " -depth 16 png48:%o", &rgb},
      {"convert", "png", "convert " + grey + " -depth 16 -type Grayscale %o", &grey},
      {"convert", "png", "convert " + bw + " -type Bilevel %o", &bw},
      {"pnmtopng", "png", "pnmtopng " + pal + " > %o", &pal},
      {"pnmtopng", "png", "pnmtopng -interlace " + grey + " > %o", &grey},
      {"cjpeg", "jpg", "cjpeg -quality 90 " + rgb + " > %o", &rgb},
      {"cjpeg", "jpg", "cjpeg -progressive -quality 75 " + rgb + " > %o", &rgb},
      {"cjpeg", "jpg", "cjpeg -grayscale " + grey + " > %o", &grey},
      {"cwebp", "webp", "cwebp -quiet -q 80 " + rgb + " -o %o", &rgb, 0, "dwebp -quiet %o -ppm -o %r"},
      {"cwebp", "webp", "cwebp -quiet -lossless " + rgb + " -o %o", &rgb, 0, "dwebp -quiet %o -ppm -o %r"},
      {"convert", "bmp", "convert " + pal + " -type Palette bmp3:%o", &pal},
      {"convert", "bmp", "convert " + rgb + " bmp3:%o", &rgb},
      {"convert", "bmp", "convert " + rgb + " -alpha set -define bmp:format=bmp4 %o", &rgb},
      {"convert", "bmp", "convert " + pal + " +dither -colors 16 -type Palette -compress RLE bmp3:%o", &pal},
      {"ppmtobmp", "bmp", "ppmtobmp " + rgb + " > %o", &rgb},
      {"ppmtobmp", "bmp", "ppmtobmp -bpp=8 " + pal + " > %o", &pal},
      {"ppmtobmp", "bmp", "ppmtobmp " + bw + " > %o", &bw},
  };
  // The last comparison for the bilevel source reads this 8-bit copy, in which black is 0 and
  // white 255, instead of the packed bits of bw.pbm.
  ASSERT_TRUE(RunTool("convert " + bw + " -depth 8 pgm:" + dir_ / "bw.pgm"));
  // Rows whose tool is absent take no number, so t5 need not be the sixth row of the table. The
  // traced command tells which row failed.
  int n = 0;
  for (const auto& c : cases) {
    if (!HaveTool(c.tool)) {
      SkipUnless(false, c.tool);
      continue;
    }
    std::string stem = dir_ / ("t" + std::to_string(n++));
    // The extension matters twice: convert chooses the output format by it unless the command
    // names one, and ReadAny chooses the reader by it.
    std::string file = stem + "." + c.ext, cmd = c.cmd;
    for (size_t at; (at = cmd.find("%o")) != std::string::npos;) cmd.replace(at, 2, file);
    // The intermediate file has a name of its own, such as t60.in.tif beside t60.tif, so tiffcp
    // does not read and write the same file.
    for (size_t at; (at = cmd.find("%i")) != std::string::npos;) cmd.replace(at, 2, stem + ".in.tif");
    SCOPED_TRACE(cmd);
    ASSERT_TRUE(RunTool(cmd));
    int rc = 0;
    RgbImage got = ReadAny(file, &rc);
    ASSERT_EQ(rc, c.wantRc);
    if (rc != 0) continue;
    // The pixels as ImageMagick decodes the file (its GIF writer may change colours
    // of the source, so the source itself is no reference).
    std::string ref = stem + ".ref.ppm";
    std::string refCmd = c.ref;
    for (size_t at; (at = refCmd.find("%o")) != std::string::npos;) refCmd.replace(at, 2, file);
    for (size_t at; (at = refCmd.find("%r")) != std::string::npos;) refCmd.replace(at, 2, ref);
    ASSERT_TRUE(RunTool(refCmd));
    // This check covers the lossy rows too, because both sides decode the same file and any loss
    // is already in it.
    EXPECT_TRUE(MatchesPnm(got, ReadPnm(ref)));
    // Rows are recognised by their text: "-q 80" marks the lossy WebP row, while the -lossless one
    // matches nothing here and is held to its source. A new row that changes pixels must match one
    // of these tests, or the comparison below will fail.
    bool lossy = (c.source == &grey && std::string(c.ext) == "gif") || c.cmd.find("-depth 4") != std::string::npos ||
                 std::string(c.ext) == "jpg" || c.cmd.find("-q 80") != std::string::npos ||
                 c.cmd.find("-colors 16") != std::string::npos ||
                 c.cmd.find("-depth 2") != std::string::npos || c.cmd.find("jpeg") != std::string::npos;
    if (!lossy) {  // and otherwise the source
      EXPECT_TRUE(MatchesPnm(got, ReadPnm(c.source == &bw ? dir_ / "bw.pgm" : *c.source)));
    }
  }
}

}  // namespace
}  // namespace imaging
