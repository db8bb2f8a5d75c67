// Synthetic pictures, outside tools and PNM files for the imaging tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging::testing {

// Supplies the imaging tests with repeatable pictures, pixel comparisons, raw file access and ways
// to run outside programs. MakePicture and MakeRgbPicture draw from seeded generators, so equal
// arguments give equal pixels. The comparisons walk the areas of both pictures, not their whole
// buffers, and look 8-bit pixels up through ColourOf, so different palettes can still match.
// WritePpm and ReadPnm carry pictures to and from tools started with RunTool, inside a TempDir
// that vanishes with its test.
inline std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Replaces a file already at the path. The stream closes on return, so the bytes are written out
// before a caller starts a tool on them.
inline void Spill(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X letters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/drover-img-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // Plain text joining: an empty name gives the directory's path with a slash at the end.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline bool HaveTool(const std::string& name) {
  std::string cmd = "command -v " + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Marks the running test skipped, naming the missing tool, when `have` is false; the
// test goes on with the checks that need no such tool.
inline void SkipUnless(bool have, const std::string& tool) {
  // GTEST_SKIP returns from the function it stands in. Inside this helper that marks the test as
  // skipped but leaves the caller running.
  if (!have) GTEST_SKIP() << tool << " is not installed: the checks that need it did not run";
}

// Runs a command line made by the test itself (no single quotes); true when it ends
// with 0.
inline bool RunTool(const std::string& cmd) {
  // The inner shell puts a whole chain such as "a > b && c" under one 60-second limit. A single
  // quote in the command would end its argument early.
  std::string full = "timeout 60 sh -c '" + cmd + "' >/dev/null 2>&1";
  int rc = std::system(full.c_str());
  // std::system gives a wait status, or -1 when no process could be made. A command stopped by the
  // time limit exits with a nonzero code and so counts as failed.
  return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

// Returns what the command prints, with its error output mixed in so callers can search for
// warnings; the exit code is dropped. There is no inner quoting as in RunTool, so the command may
// contain single quotes. The result is empty if the pipe cannot be opened.
inline std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(("timeout 60 " + cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A binary PPM (P6) or PGM (P5), 8 bits.
struct Pnm {
  // Zero width stands for "no picture". ReadPnm fills in the size only after its checks, so Ok is
  // false after an early return.
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> data;
  bool Ok() const { return width > 0; }
  const uint8_t* Pixel(int x, int y) const {
    return &data[(static_cast<size_t>(y) * width + x) * channels];
  }
};

inline Pnm ReadPnm(const std::string& path) {
  Pnm p;
  std::vector<uint8_t> b = Slurp(path);
  size_t pos = 0;
  // Skips blanks and # comments, then collects one word. It stops on the blank after the word
  // without consuming it, which the step to the pixel data relies on.
  auto token = [&]() {
    std::string t;
    while (pos < b.size()) {
      if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') ++pos;
      } else if (isspace(b[pos])) {
        if (!t.empty()) break;
        ++pos;
      } else {
        t += static_cast<char>(b[pos++]);
      }
    }
    return t;
  };
  // A file that cannot be opened reads as no bytes, so the word is empty and the result is not Ok.
  std::string magic = token();
  if (magic != "P6" && magic != "P5") return p;
  int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
  int maxv = std::atoi(token().c_str());
  // Exactly one blank separates the header from the pixels. Skipping more would eat pixels whose
  // value happens to be that of a blank.
  ++pos;
  if (maxv != 255) return p;
  p.channels = magic == "P6" ? 3 : 1;
  size_t n = static_cast<size_t>(w) * h * p.channels;
  // A file with fewer pixels than its header promises counts as no picture.
  if (b.size() < pos + n) return p;
  p.data.assign(b.begin() + pos, b.begin() + pos + n);
  p.width = w;
  p.height = h;
  return p;
}

inline void WritePpm(const std::string& path, const RgbImage& rgb) {
  // The red plane's area stands for all three planes; its right and bottom edges are inclusive.
  const ImageArea& a = rgb.red.area;
  std::string head = "P6\n" + std::to_string(a.Width()) + " " + std::to_string(a.Height()) + "\n255\n";
  std::vector<uint8_t> b(head.begin(), head.end());
  for (int y = a.top; y <= a.bottom; ++y)
    for (int x = a.left; x <= a.right; ++x)
      for (int c = 0; c < 3; ++c) b.push_back(rgb.Plane(c).At(x, y));
  Spill(path, b);
}

// The colour of pixel (x, y) of an 8-bit image through its palette (grey without one).
inline void ColourOf(const ImageRecord& img, int x, int y, uint8_t rgb[3]) {
  uint8_t v = img.At(x, y);
  // The palette length counts bytes, three per colour. When it is zero the index itself serves as
  // all three channels.
  for (int c = 0; c < 3; ++c) rgb[c] = img.paletteLength ? img.palette[3 * v + c] : v;
}

// An 8-bit picture with flat runs, gradients and noise; `colours` palette entries
// (0 for a grey image).
inline ImageRecord MakePicture(int w, int h, int colours, uint32_t seed = 1) {
  ImageRecord img;
  // The buffer may be larger than asked for; only w x h pixels are painted and the area still
  // covers all of it, so callers with small sizes narrow it themselves. EXPECT is used because
  // ASSERT cannot return from a function that has a result.
  EXPECT_EQ(AllocateImage(img, w, h), 0);
  std::mt19937 rng(seed);
  int n = colours ? colours : 256;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v;
      if (y % 7 < 2) v = (x / 5) % n;                    // runs
      else if (y % 7 < 4) v = (x + y) % n;               // gradient
      else v = static_cast<int>(rng() % n);              // noise
      img.At(x, y) = static_cast<uint8_t>(v);
    }
  if (colours) {
    for (int i = 0; i < colours; ++i) {
      img.palette[3 * i] = static_cast<uint8_t>(rng());
      // Green spreads the entries over 0 to 255: with 16 colours, entry 1 gets 17 and entry 15
      // gets 255. The max avoids a division by zero for a single colour. Blue differs for each
      // entry, so no two share a colour.
      img.palette[3 * i + 1] = static_cast<uint8_t>(i * 255 / std::max(1, colours - 1));
      img.palette[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    img.paletteLength = 3 * colours;
  }
  return img;
}

inline RgbImage MakeRgbPicture(int w, int h, uint32_t seed = 2) {
  RgbImage rgb;
  EXPECT_EQ(AllocateRgbImage(rgb, w, h), 0);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Three flat rows alternate with three noisy ones, giving run-length coders both long runs
      // and data that will not shrink.
      bool flat = (y / 3) % 2 == 0;
      // Red rises by 16 every 8 pixels and wraps: x = 128 gives 256, stored as 0.
      rgb.red.At(x, y) = static_cast<uint8_t>(flat ? (x / 8) * 16 : rng());
      rgb.green.At(x, y) = static_cast<uint8_t>(flat ? y * 4 : rng());
      rgb.blue.At(x, y) = static_cast<uint8_t>(flat ? 200 : x + y);
    }
  return rgb;
}

// Pixels of two 8-bit images (their areas) compared through their palettes.
inline ::testing::AssertionResult SameColours(const ImageRecord& a, const ImageRecord& b) {
  if (a.area.Width() != b.area.Width() || a.area.Height() != b.area.Height())
    return ::testing::AssertionFailure() << "sizes " << a.area.Width() << "x" << a.area.Height()
                                         << " and " << b.area.Width() << "x" << b.area.Height();
  for (int y = 0; y < a.area.Height(); ++y)
    for (int x = 0; x < a.area.Width(); ++x) {
      uint8_t ca[3], cb[3];
      // Coordinates count from each area's own corner, so a crop matches a picture that starts at
      // 0,0.
      ColourOf(a, a.area.left + x, a.area.top + y, ca);
      ColourOf(b, b.area.left + x, b.area.top + y, cb);
      if (ca[0] != cb[0] || ca[1] != cb[1] || ca[2] != cb[2])
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SamePlanes(const RgbImage& a, const RgbImage& b) {
  const ImageArea &aa = a.red.area, &ba = b.red.area;
  if (aa.Width() != ba.Width() || aa.Height() != ba.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < aa.Height(); ++y)
      for (int x = 0; x < aa.Width(); ++x)
        if (a.Plane(c).At(aa.left + x, aa.top + y) != b.Plane(c).At(ba.left + x, ba.top + y))
          return ::testing::AssertionFailure() << "plane " << c << " pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// An image's colours against a PNM picture.
inline ::testing::AssertionResult MatchesPnm(const ImageRecord& img, const Pnm& p) {
  if (!p.Ok()) return ::testing::AssertionFailure() << "no picture";
  if (p.width != img.area.Width() || p.height != img.area.Height())
    return ::testing::AssertionFailure() << "size " << p.width << "x" << p.height;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t c[3];
      ColourOf(img, img.area.left + x, img.area.top + y, c);
      const uint8_t* q = p.Pixel(x, y);
      // A grey PNM has one channel, which all three colour channels must equal.
      for (int k = 0; k < 3; ++k)
        if (c[k] != q[p.channels == 3 ? k : 0])
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << k
                                               << ": " << int(c[k]) << " vs " << int(q[p.channels == 3 ? k : 0]);
    }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatchesPnm(const RgbImage& img, const Pnm& p) {
  if (!p.Ok()) return ::testing::AssertionFailure() << "no picture";
  const ImageArea& a = img.red.area;
  if (p.width != a.Width() || p.height != a.Height())
    return ::testing::AssertionFailure() << "size " << p.width << "x" << p.height;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int k = 0; k < 3; ++k) {
        uint8_t v = img.Plane(k).At(a.left + x, a.top + y);
        uint8_t q = p.Pixel(x, y)[p.channels == 3 ? k : 0];
        if (v != q)
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << k
                                               << ": " << int(v) << " vs " << int(q);
      }
  return ::testing::AssertionSuccess();
}

}  // namespace imaging::testing
