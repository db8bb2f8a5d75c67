// The information window of every format: its place, its rows and the closing block.
#include <gtest/gtest.h>

#include <functional>

#include "iv/info_window.h"
#include "iv/key_script.h"
#include "imaging/imaging.h"
#include "support/screen_check.h"
#include "viewer_rig.h"

using ivtest::Rig;

namespace {

// Text of one moment of the run, copied out because the screen goes on changing after the window
// closes. Index 0 stays empty, so that screen[r] is row r.
struct Window {
  std::string screen[26];  // rows 1..25 as text
};

// Loads the file, opens CTRL+F1 (after `before`) and keeps the text screen.
Window Open(Rig& rig, const std::string& name, int type, const std::string& before = "") {
  const std::string path = rig.WriteRequest(rig.Request(name, type));
  Window w;
  // Queued work is played in order once Run starts: first the keys of `before` and CTRL+F1, then
  // the capture, then the two ESCs. Putting the ESCs ahead of the capture would copy a screen
  // without the window.
  EXPECT_TRUE(iv::AddKeyScript(rig.console, before + " ctrl+f1"));
  rig.console.Call([&] {
    // TextAt counts columns from 1 while the strings count from 0, so offset n in a kept row is
    // column n + 1. The lambda holds w by reference and fills it during Run, so w has to outlive
    // that call.
    for (int r = 1; r <= 25; ++r) w.screen[r] = rig.console.TextAt(r, 1, 80);
  });
  EXPECT_TRUE(iv::AddKeyScript(rig.console, "esc esc"));
  EXPECT_EQ(rig.Run({path}), 0);
  return w;
}

// Label and value of a row as the window shows them.
std::string RowAt(const Window& w, int row) {
  // A label fills 28 characters from column 13 and its value 30 from column 41. Only the value is
  // trimmed; the padding in front of a label stays, which is why the expected strings carry it: 22
  // blanks and "Name: " make 28. A row that was never captured is empty and makes substr throw.
  std::string label = w.screen[row].substr(12, 28), value = w.screen[row].substr(40, 30);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return label + value;
}

TEST(InfoWindow, BinaryImageRowsAndPlace) {
  Rig rig;
  // A bare block of 240 bytes holds no dimensions, so the script types 20x12 into the prompt. The
  // Bytes row below reads 1234 all the same, so it does not show this file's length.
  rig.drive.WriteHostFile("raw.bif", std::string(20 * 12, '\x40'));
  const Window w = Open(rig, "raw.bif", 1, "shift+del '20x12' enter");
  // Five rows: the window spans rows 6 to 19.
  EXPECT_EQ(w.screen[6].substr(30, 19), " Image Information ");
  EXPECT_EQ(w.screen[6].substr(7, 1), "\xDA");   // LBBorder 1 in the rig: single lines
  EXPECT_EQ(RowAt(w, 8), "                      Name: raw");
  EXPECT_EQ(RowAt(w, 9), "                      Type: BINARY");
  EXPECT_EQ(RowAt(w, 10), "                Dimensions: 20x12");
  EXPECT_EQ(RowAt(w, 11), "                     Bytes: 1234");
  EXPECT_EQ(RowAt(w, 12), "               Compression: None");
  // The closing block starts at the top row + the index of the last format row + 4, here 6 + 4 + 4
  // = 14.
  EXPECT_EQ(RowAt(w, 14), "      Display Adapter Mode: 256 colors, VESA");
  EXPECT_EQ(RowAt(w, 15), "     Image Processing Mode: Palette");
  EXPECT_EQ(RowAt(w, 17), " Expanded Memory Available: N/A");
  EXPECT_EQ(w.screen[16].substr(12, 28), " Extended Memory Available: ");
  EXPECT_EQ(w.screen[25].substr(0, 20), " Press ESC To Cancel");
}

TEST(InfoWindow, FormatRowsOfEachType) {
  imaging::ImageRecord im = Rig::Pattern(20, 12);
  imaging::RgbImage planes;
  ASSERT_EQ(imaging::AllocateRgbImage(planes, 20, 12), 0);
  struct Case {
    const char* name;
    int type;
    int top;                            // the window's top row
    // An empty string marks a row that is not compared. The lists may also stop early, as top is
    // given by hand: TARGA names 9 rows of 13.
    std::vector<std::string> rows;      // from the window's third row on
  };
  std::vector<Case> cases = {
      {"pic.pcx", 3, 3, {"                      Name: pic", "                      Type: PCX",
                         "                Dimensions: 20x12", "                     Bytes: 1234",
                         "               Compression: None", "            Version Number: 5",
                         "            Bits Per Pixel: 8", "            Planes of Data: 1"}},
      {"pic.tga", 4, 2, {"                      Name: pic", "                      Type: TARGA",
                         "                Dimensions: 20x12", "                     Bytes: 1234",
                         "               Compression: RLE", "",  // the writer's own ID field
                         "                 Color Map: No", "      Color Map Entry Bits: 0",
                         "              Image Origin: 0,0"}},
      {"pic.tif", 5, 3, {"                      Name: pic", "                      Type: TIFF, (Palette)",
                         "                Dimensions: 20x12", "                     Bytes: 1234",
                         "               Compression: LZW", "                Byte Order: Intel",
                         "           Bits Per Sample: 8", "         Samples Per Pixel: 1",
                         "Photometric Interpretation: 3"}},
  };
  for (const Case& c : cases) {
    Rig rig;
    const std::string host = rig.drive.Host(c.name);
    const int saved = c.type == 3   ? imaging::SavePcx(host, im)
                      : c.type == 4 ? imaging::SaveTga(host, planes, true)
                                    : imaging::SaveTif8(host, im, imaging::TifCompression::kLzw);
    ASSERT_EQ(saved, 0) << c.name;
    const Window w = Open(rig, c.name, c.type);
    EXPECT_EQ(w.screen[c.top].substr(30, 19), " Image Information ") << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i)
      if (!c.rows[i].empty()) {
        EXPECT_EQ(RowAt(w, c.top + 2 + static_cast<int>(i)), c.rows[i]) << c.name;
      }
    if (c.type == 4) {
      // Top row 2, last format row at index 12, and 4 more: row 18. Only the TARGA case is saved
      // from three planes, hence the RGB mode here.
      EXPECT_EQ(RowAt(w, 2 + 12 + 4), "      Display Adapter Mode: 32,768 colors, Tseng/Sierra");
      EXPECT_EQ(RowAt(w, 2 + 12 + 5), "     Image Processing Mode: RGB");
    }
  }
}

// Today's formats: rows read from their own headers.
TEST(InfoWindow, RowsOfTodaysFormats) {
  imaging::ImageRecord im = Rig::Pattern(20, 12);
  imaging::RgbImage planes;
  ASSERT_EQ(imaging::AllocateRgbImage(planes, 20, 12), 0);
  for (int c = 0; c < 3; ++c) planes.Plane(c).area = {0, 0, 19, 11};
  // Twenty by twelve pixels can hold no more than 240 colours, so the picture fits the 256 entries
  // of the palette BMP made from it.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      planes.red.At(x, y) = static_cast<uint8_t>(x * 8), planes.green.At(x, y) = static_cast<uint8_t>(y * 8);
  struct Case {
    const char* name;
    int type;
    std::function<void(const std::string&)> make;
    std::vector<std::string> rows;  // from the window's third row on
  };
  const std::vector<Case> cases = {
      {"pic.png", 6, [&](const std::string& h) { imaging::SavePng8(h, im); },
       {"                      Name: pic", "                      Type: PNG, (Palette)",
        "                Dimensions: 20x12", "                     Bytes: 1234", "               Compression: Deflate",
        "                Color Type: 3", "                 Bit Depth: 8", "                 Interlace: None",
        "           Palette Entries: 256", "              Transparency: No"}},
      {"pic.jpg", 7, [&](const std::string& h) { imaging::SaveJpeg(h, planes, 75); },
       {"                      Name: pic", "                      Type: JPEG, (Baseline)",
        "                Dimensions: 20x12", "                     Bytes: 1234", "               Compression: DCT",
        "          Color Components: 3", "               Color Space: YCbCr", "          Quality Estimate: 75",
        "          EXIF Orientation: 1", "                    Camera: N/A", "                Date Taken: N/A"}},
      {"pic.web", 8, [&](const std::string& h) {
         // Cutting 7 characters, the length of "pic.web", leaves the folder, so src.tga is found
         // beside the output; a case name of another length would break the path. The webp: prefix
         // names the format because the extension .web does not.
         ivtest::HostCommand("convert '" + h.substr(0, h.size() - 7) + "src.tga' -define webp:lossless=true 'webp:" + h + "'");
       },
       {"                      Name: pic", "                      Type: WebP, (Lossless)",
        "                Dimensions: 20x12", "                     Bytes: 1234", "               Compression: VP8L",
        "             Alpha Channel: No", "                 Animation: No"}},
      {"pic.bmp", 9, [&](const std::string& h) {
         // The bmp3 prefix asks ImageMagick for the Windows 3 header, which is the 40 bytes
         // expected below.
         ivtest::HostCommand("convert '" + h.substr(0, h.size() - 7) + "src.tga' -type Palette -compress RLE 'bmp3:" + h + "'");
       },
       {"                      Name: pic", "                      Type: BMP, (Windows)",
        "                Dimensions: 20x12", "                     Bytes: 1234", "               Compression: RLE8",
        "              Header Bytes: 40", "            Bits Per Pixel: 8", "" /* as ImageMagick counts them */,
        "                 Row Order: Bottom-Up"}},
  };
  for (const Case& c : cases) {
    Rig rig;
    std::vector<uint8_t> tga;
    ASSERT_EQ(imaging::EncodeTga(planes, false, tga), 0);
    // Written before make runs, since the WebP and BMP cases convert it.
    rig.drive.WriteHostFile("src.tga", std::string(tga.begin(), tga.end()));
    c.make(rig.drive.Host(c.name));
    const Window w = Open(rig, c.name, c.type);
    // InfoTopRow takes the index of the last row, so each list here must be complete, with "" for
    // a row not compared. PNG has 10 rows, (14 - 9) / 2 + 1 = 3; WebP has 7 rows, (14 - 6) / 2 + 1
    // = 5.
    const int top = iv::InfoTopRow(static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(w.screen[top].substr(30, 19), " Image Information ") << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i)
      if (!c.rows[i].empty()) {
        EXPECT_EQ(RowAt(w, top + 2 + static_cast<int>(i)), c.rows[i]) << c.name;
      }
  }
}

TEST(InfoWindow, GifSignatureAndCapitalsAfterTheHistogram) {
  Rig rig;
  rig.WriteGif("sunset.gif", Rig::Pattern(20, 12));
  // Read from the file, so the test holds whichever GIF version the writer puts there.
  const std::string signature = rig.drive.ReadHostFile("sunset.gif").substr(0, 6);
  const Window w = Open(rig, "sunset.gif", 2, "ctrl+h esc");
  // Ten rows: top row (14 - 9) / 2 + 1 = 3.
  EXPECT_EQ(RowAt(w, 5), "                      Name: SUNSET");
  EXPECT_EQ(RowAt(w, 6), "                      Type: GIF, (" + signature + ")");
  EXPECT_EQ(RowAt(w, 9), "               Compression: LZW");
  EXPECT_EQ(w.screen[3 + 9 + 4].substr(12, 28), "      Display Adapter Mode: ");
}

TEST(InfoWindow, TiffKindsAndTypeOutOfRange) {
  iv::Viewer v;
  v.typeCode = 10;
  std::vector<iv::InfoRow> rows;
  // Code 10 lies past the format codes used above, and the call returns 1.
  EXPECT_EQ(iv::FormatRows(v, &rows), 1);
  EXPECT_EQ(iv::InfoTopRow(4), 6);
  EXPECT_EQ(iv::InfoTopRow(12), 2);

  testing_support::TempDrive drive;
  imaging::ImageRecord grey;
  ASSERT_EQ(imaging::AllocateImage(grey, 12, 12), 0);
  ASSERT_EQ(imaging::SaveTif8(drive.Host("g.tif"), grey, imaging::TifCompression::kPackBits), 0);
  v.typeCode = 5;
  v.imageName = "g.tif";
  // One vector serves all the calls; rows[1] changing from one file to the next shows that
  // FormatRows starts it afresh rather than appending.
  ASSERT_EQ(iv::FormatRows(v, &rows), 0);
  EXPECT_EQ(rows[1].second, "TIFF, (Grayscale)");
  EXPECT_EQ(rows[4].second, "PackBits");
  // ImageMagick's bilevel TIFF and colour-mapped TARGA.
  ivtest::HostCommand("cd '" + drive.Root() + "' && convert -size 16x16 xc:white -fill black -draw 'rectangle 0,0 7,7' "
                      "-monochrome -depth 1 -compress None b.tif && convert -size 16x16 xc:red -fill blue "
                      "-draw 'rectangle 0,0 7,7' -type Palette -compress None m.tga");
  v.imageName = "b.tif";
  ASSERT_EQ(iv::FormatRows(v, &rows), 0);
  EXPECT_EQ(rows[1].second, "TIFF, (Bilevel)");
  EXPECT_EQ(rows[8].second, "1");  // black is zero
  v.typeCode = 4;
  v.imageName = "m.tga";
  ASSERT_EQ(iv::FormatRows(v, &rows), 0);
  EXPECT_EQ(rows[4].second, "Undefined");  // colour-mapped, type 1
  EXPECT_EQ(rows[6].second, "Yes");
  EXPECT_EQ(rows[7].second, "24");
  // A damaged file shows the fields left at 0.
  drive.WriteHostFile("bad.tga", "garbage");
  v.imageName = "bad.tga";
  ASSERT_EQ(iv::FormatRows(v, &rows), 0);
  EXPECT_EQ(rows[2].second, "0x0");
  // The type code, not the extension, chooses the header reader.
  v.typeCode = 2;  // not a GIF: the header's error instead of the window
  v.imageName = "g.tif";
  EXPECT_EQ(iv::FormatRows(v, &rows), imaging::kUnreadableGif);
}

}  // namespace
