// Files that cannot be made or read, and damaged input: each gives its error code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>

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
using testing::TempDir;

// The lambdas hold img and rgb by reference, so both must outlive the returned list. One common
// signature lets a test run the same checks over all the writers.
std::vector<std::function<int(const std::string&)>> AllSaves(const ImageRecord& img, const RgbImage& rgb) {
  return {
      [&](const std::string& p) { return SaveBif(p, img); },
      [&](const std::string& p) { return SaveGif(p, img, true, {}); },
      [&](const std::string& p) { return SavePcx(p, img); },
      [&](const std::string& p) { return SaveEps(p, img, 3); },
      [&](const std::string& p) { return SaveTga(p, rgb, true); },
      [&](const std::string& p) { return SaveTif8(p, img, TifCompression::kLzw); },
      [&](const std::string& p) { return SaveTif24(p, rgb); },
  };
}

// Each save runs three times: into a directory that does not exist, to a good path, and under a
// size limit. The good run shows that the last failure comes from the limit and not from the
// picture.
TEST(SaveErrors, PathNotFoundAndDiskFullRemovesThePartialFile) {
  TempDir dir;
  ImageRecord img = MakePicture(200, 150, 256);
  RgbImage rgb = MakeRgbPicture(200, 150);
  auto saves = AllSaves(img, rgb);
  for (size_t i = 0; i < saves.size(); ++i) {
    EXPECT_EQ(saves[i](dir / "no-such-dir/out"), kPathNotFound) << i;
    EXPECT_EQ(saves[i](dir / "ok"), 0) << i;
  }
  // A file-size limit makes the write fail part way, as a full disk does.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Passing the limit raises SIGXFSZ, which would end the process; with the signal ignored, the
  // write returns an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowers the soft limit alone, so it can be raised again without privileges. Each saved file
  // must be larger than 4096 bytes for its write to fail.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<int> results;
  // Results are collected here and compared after the limit is restored, so that test output sent
  // to a file is not cut by it.
  for (auto& save : saves) results.push_back(save(dir / "full"));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], kDiskFull) << i;
  EXPECT_FALSE(std::filesystem::exists(dir / "full"));
}

TEST(LoadErrors, MissingFilesAndDirectories) {
  TempDir dir;
  ImageRecord img;
  RgbImage rgb;
  // The second path is the directory itself, which exists and yet must count as a missing file.
  for (std::string p : {dir / "none.gif", dir / ""}) {
    EXPECT_EQ(LoadBif(p, 20, 20, img), kFileNotFound);
    EXPECT_EQ(LoadGif(p, img), kFileNotFound);
    EXPECT_EQ(LoadPcx(p, img, rgb), kFileNotFound);
    EXPECT_EQ(LoadTga(p, rgb), kFileNotFound);
    EXPECT_EQ(LoadTif(p, img, rgb), kFileNotFound);
    GifHeader gh;
    PcxHeader ph;
    TgaHeader th;
    TifHeader fh;
    EXPECT_EQ(LoadGifHeader(p, gh), kFileNotFound);
    EXPECT_EQ(LoadPcxHeader(p, ph), kFileNotFound);
    EXPECT_EQ(LoadTgaHeader(p, th), kFileNotFound);
    EXPECT_EQ(LoadTifHeader(p, fh), kFileNotFound);
  }
  // The same calls on files that are there.
  ImageRecord pic = MakePicture(20, 20, 256);
  // Shows that the GIF loaders succeed on a real file, so their codes above come from the paths.
  // Pixel (19, 19) is the last one of the picture.
  ASSERT_EQ(SaveGif(dir / "a.gif", pic, true, {}), 0);
  GifHeader gh;
  ASSERT_EQ(LoadGifHeader(dir / "a.gif", gh), 0);
  EXPECT_EQ(gh.signature, "GIF89a");
  ASSERT_EQ(LoadGif(dir / "a.gif", img), 0);
  EXPECT_EQ(img.At(19, 19), pic.At(19, 19));
}

TEST(LoadErrors, ShortBifLeavesBlackRows) {
  std::vector<uint8_t> b(25, 7);  // two rows and a half of a 10-wide picture
  ImageRecord img;
  ASSERT_EQ(ReadBif(b, 10, 12, img), 0);
  EXPECT_EQ(img.At(9, 1), 7);
  // With 10 pixels a row, the last byte, number 24, is pixel (4, 2); pixel (5, 2) would be byte 25
  // and stays 0, as does the last row.
  EXPECT_EQ(img.At(4, 2), 7);
  EXPECT_EQ(img.At(5, 2), 0);
  EXPECT_EQ(img.At(0, 11), 0);
}

using Mutate = std::function<void(std::vector<uint8_t>&)>;
void Cut(std::vector<uint8_t>& b, size_t n) { b.resize(std::min(n, b.size())); }
// Low byte first: 65000 is stored as 0xE8, 0xFD. Both bytes must lie within the buffer.
void Put16(std::vector<uint8_t>& b, size_t at, unsigned v) { b[at] = v & 255; b[at + 1] = v >> 8; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { Put16(b, at, v & 0xFFFF); Put16(b, at + 2, v >> 16); }

// The offset of a TIFF entry's value field in a file our writer made.
size_t TifField(const std::vector<uint8_t>& b, uint16_t tag) {
  // Entries begin at 10, after the 8-byte header and the 2-byte entry count, and take 12 bytes,
  // with the tag first and the value 8 bytes in. The tag must be present, as nothing else ends the
  // loop. Taking 8 off the result gives the tag itself, which the missing colour map case
  // overwrites.
  for (size_t at = 10;; at += 12)
    if (Le16(&b[at]) == tag) return at + 8;
}

TEST(LoadErrors, DamagedFilesGiveTheFormatsCode) {
  ImageRecord img = MakePicture(120, 90, 256);
  RgbImage rgb = MakeRgbPicture(120, 90);
  std::vector<uint8_t> gif, pcx, tga, tgaRle, tif, tifLzw;
  ASSERT_EQ(EncodeGif(img, false, {}, gif), 0);
  ASSERT_EQ(EncodePcx(img, pcx), 0);
  ASSERT_EQ(EncodeTga(rgb, false, tga), 0);
  ASSERT_EQ(EncodeTga(rgb, true, tgaRle), 0);
  ASSERT_EQ(EncodeTif8(img, TifCompression::kNone, tif), 0);
  ASSERT_EQ(EncodeTif8(img, TifCompression::kLzw, tifLzw), 0);

  // `base` picks the bytes to damage and, by its address, the reader to run; a base not named in
  // the chain below goes to ReadTif.
  struct Case { const char* what; const std::vector<uint8_t>* base; Mutate mutate; int want; };
  // The GIF offsets follow from 13 bytes of signature and screen plus a table of 256 * 3 = 768:
  // the image block starts at 781, its left, top, width and height are at 782, 784, 786 and 788,
  // the code size at 791 and the first codes at 793. The TARGA map case claims 60000 * 3 = 180,000
  // bytes in a file of 64 + 32,400 + 26. In the TIFF strip case the field holds the place of a
  // table, so 4 bytes on is the second strip's offset.
  const Case cases[] = {
      {"gif not a gif", &gif, [](auto& b) { b[2] = 'X'; }, kUnreadableGif},
      {"gif cut in header", &gif, [](auto& b) { Cut(b, 10); }, kUnreadableGif},
      {"gif cut in table", &gif, [](auto& b) { Cut(b, 500); }, kUnreadableGif},
      {"gif cut in data", &gif, [](auto& b) { Cut(b, b.size() / 2); }, kUnreadableGif},
      {"gif code past the table", &gif, [](auto& b) { b[793] = 0xFF; b[794] = 0xFF; }, kUnreadableGif},
      {"gif huge size, little data", &gif, [](auto& b) { Put16(b, 786, 65535); Put16(b, 788, 65535); }, kUnreadableGif},
      {"gif huge screen, small image", &gif, [](auto& b) { Put16(b, 6, 65535); Put16(b, 8, 65535); }, kUnreadableGif},
      {"gif image far inside the screen", &gif, [](auto& b) { Put16(b, 782, 65000); Put16(b, 784, 65000); }, kUnreadableGif},
      {"gif code size 12", &gif, [](auto& b) { b[791] = 12; }, kUnreadableGif},
      {"pcx 4 bits", &pcx, [](auto& b) { b[3] = 4; }, kUnreadablePcx},
      {"pcx three planes", &pcx, [](auto& b) { b[65] = 3; }, kUnreadablePcx},
      {"pcx cut in data", &pcx, [](auto& b) { Cut(b, 600); }, kUnreadablePcx},
      {"pcx short header", &pcx, [](auto& b) { Cut(b, 100); }, kUnreadablePcx},
      {"pcx line shorter than width", &pcx, [](auto& b) { Put16(b, 66, 20); }, kUnreadablePcx},
      {"pcx window reversed", &pcx, [](auto& b) { Put16(b, 4, 500); }, kUnreadablePcx},
      {"pcx huge window", &pcx, [](auto& b) { Put16(b, 8, 65000); Put16(b, 10, 65000); Put16(b, 66, 65002); }, kUnreadablePcx},
      {"tga compressed type 32", &tga, [](auto& b) { b[2] = 32; }, kUnreadableTga},
      {"tga 12 bits", &tga, [](auto& b) { b[16] = 12; }, kUnreadableTga},
      {"tga cut", &tga, [](auto& b) { Cut(b, 5000); }, kUnreadableTga},
      {"tga rle cut", &tgaRle, [](auto& b) { Cut(b, b.size() / 2); }, kUnreadableTga},
      {"tga map past the end", &tga, [](auto& b) { b[1] = 1; b[2] = 1; b[16] = 8; Put16(b, 5, 60000); b[7] = 24; }, kUnreadableTga},
      {"tga huge size", &tgaRle, [](auto& b) { Put16(b, 12, 65535); Put16(b, 14, 65535); }, kUnreadableTga},
      {"tga short header", &tga, [](auto& b) { Cut(b, 17); }, kUnreadableTga},
      {"tga mapped 24 bits", &tga, [](auto& b) { b[1] = 1; b[2] = 1; b[7] = 24; }, kUnreadableTga},
      {"tif byte order", &tif, [](auto& b) { b[0] = 'X'; }, kUnreadableTif},
      {"tif directory past the end", &tif, [](auto& b) { Put32(b, 4, 1u << 30); }, kUnreadableTif},
      {"tif strip past the end", &tif, [](auto& b) { Put32(b, Le32(&b[TifField(b, 273)]) + 4, 1u << 30); }, kUnreadableTif},
      {"tif strip table past the end", &tif, [](auto& b) { Put32(b, TifField(b, 273), 1u << 30); }, kUnreadableTif},
      {"tif lzw counts past the end", &tifLzw, [](auto& b) { Put32(b, TifField(b, 279), 1u << 30); }, kUnreadableTif},
      {"tif jpeg", &tif, [](auto& b) { Put16(b, TifField(b, 259), 7); }, kUnreadableTif},
      {"tif cut", &tif, [](auto& b) { Cut(b, b.size() - 100); }, kUnreadableTif},
      {"tif lzw cut", &tifLzw, [](auto& b) { Cut(b, b.size() - 300); }, kUnreadableTif},
      {"tif lzw broken codes", &tifLzw, [](auto& b) { for (size_t i = b.size() - 2000; i < b.size() - 1900; ++i) b[i] = 0xFF; }, kUnreadableTif},
      {"tif huge size", &tifLzw, [](auto& b) { Put16(b, TifField(b, 256), 65535); Put16(b, TifField(b, 257), 65535); Put16(b, TifField(b, 278), 65535); }, kUnreadableTif},
      {"tif colour map missing", &tif, [](auto& b) { Put16(b, TifField(b, 320) - 8, 1); }, kUnreadableTif},
      {"tif 16-bit palette", &tif, [](auto& b) { Put16(b, TifField(b, 258), 16); }, kUnreadableTif},
  };
  // Well above what these small files hold: a size check that lets a file ask for more
  // shows up as -14 instead of the format's code.
  size_t old = ImageMemoryLimit();
  // Counted from what is in use, so pictures already held do not eat into it. 65535 by 65535
  // pixels would need about 4 GB against these 64 MB, so a reader has to refuse by the file's size
  // first.
  SetImageMemoryLimit(ImageMemoryInUse() + (size_t{64} << 20));
  for (const auto& c : cases) {
    std::vector<uint8_t> b = *c.base;
    c.mutate(b);
    ImageRecord out;
    RgbImage outRgb;
    int rc;
    if (c.base == &gif) rc = ReadGif(b, out);
    else if (c.base == &pcx) rc = ReadPcx(b, out);
    else if (c.base == &tga || c.base == &tgaRle) rc = ReadTga(b, outRgb);
    else rc = ReadTif(b, out, outRgb);
    EXPECT_EQ(rc, c.want) << c.what;
    // A refused file must leave no picture behind, even when decoding had begun, as with
    // run-length data cut half way.
    EXPECT_TRUE(out.Empty() && outRgb.Empty()) << c.what;
  }
  SetImageMemoryLimit(old);
}

TEST(LoadErrors, ShortMemoryGivesInsufficientMemory) {
  ImageRecord img = MakePicture(200, 200, 256);
  RgbImage rgb = MakeRgbPicture(200, 200);
  std::vector<uint8_t> gif, tga, tif;
  ASSERT_EQ(EncodeGif(img, true, {}, gif), 0);
  ASSERT_EQ(EncodeTga(rgb, true, tga), 0);
  ASSERT_EQ(EncodeTif24(rgb, tif), 0);
  size_t old = ImageMemoryLimit();
  // Set after encoding, so it meets the readers alone. One plane of 200 * 200 = 40,000 bytes is
  // already above the 30,000 allowed, and these sound files must give the memory code, not their
  // format's.
  SetImageMemoryLimit(ImageMemoryInUse() + 30000);
  ImageRecord out;
  RgbImage outRgb;
  EXPECT_EQ(ReadGif(gif, out), kInsufficientMemory);
  EXPECT_EQ(ReadTga(tga, outRgb), kInsufficientMemory);
  EXPECT_EQ(ReadTif(tif, out, outRgb), kInsufficientMemory);
  SetImageMemoryLimit(old);
}

}  // namespace
}  // namespace imaging
