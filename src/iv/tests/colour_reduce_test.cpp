// The 256-colour reduction on pictures of far more than 256 colours, each built so that
// one step of the choice decides the result: the 32761-colour list, the minimum
// distance compared with "greater than", the distances the search steps over and the
// distance it starts from. The expected palettes and pixels were worked out once by a
// separate implementation written from the description of the reduction, and are
// kept here as checksums.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "iv/colour_reduce.h"

namespace {

using Colour = std::array<int, 3>;  // 5-bit red, green, blue

int Index(const Colour& c) { return c[0] << 10 | c[1] << 5 | c[2]; }
Colour Split(int i) { return {i >> 10, (i >> 5) & 31, i & 31}; }
int Distance(const Colour& a, const Colour& b) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return d;
}
std::vector<Colour> ByIndex(std::vector<Colour> v) {
  std::sort(v.begin(), v.end(), [](const Colour& a, const Colour& b) { return Index(a) < Index(b); });
  return v;
}
// Each colour `times` times, in order.
void Append(std::vector<Colour>& out, const std::vector<Colour>& colours, int times) {
  for (const Colour& c : colours)
    for (int k = 0; k < times; ++k) out.push_back(c);
}

// Every 15-bit colour once: the list holds only the first 32761.
std::vector<Colour> AllColours() {
  std::vector<Colour> v;
  for (int i = 0; i < 32768; ++i) v.push_back(Split(i));
  return v;
}

// 256 colours on a face-centred grid (neighbours 32 apart), one moved to lie exactly
// 30 from its nearest, and before them a colour exactly 29 from one of them: a pass
// at 29 fills the palette, one at 30 does not, and one at 27 takes the extra colour.
std::vector<Colour> GridPicture() {
  std::vector<Colour> grid;
  for (int r = 0; r < 32; r += 4)
    for (int g = 0; g < 32; g += 4)
      for (int b = 0; b < 32; b += 4)
        if ((r + g + b) % 8 == 0) grid.push_back(Colour{r, g, b} == Colour{0, 28, 28} ? Colour{2, 29, 29} : Colour{r, g, b});
  std::vector<Colour> v;
  Append(v, {{28, 30, 31}}, 4);
  Append(v, ByIndex(grid), 3);
  return v;
}

// A lattice of colours at least 29 apart, with fourteen pairs in holes cut into it:
// a guard, and 22 from it a blocker that lies exactly 21 from lattice colours. A pass
// at 21 keeps the blockers, which push out three lattice colours each, and falls
// short of 256; passes at 20 and at 22 (where the guards push the blockers out) fill
// the palette. Then `fillers` further colours close to lattice colours that stay.
std::vector<Colour> GuardPicture(int fillers) {
  const std::vector<Colour> guards = {{0, 1, 20},   {0, 20, 0},   {1, 23, 29},  {6, 31, 29}, {8, 1, 0},
                                      {10, 14, 29}, {14, 0, 20},  {15, 22, 29}, {16, 31, 23}, {17, 31, 30},
                                      {18, 0, 10},  {20, 14, 2},  {20, 31, 13}, {22, 0, 0}};
  const std::vector<Colour> blockers = {{2, 23, 3},   {3, 4, 22},   {4, 20, 31},  {9, 28, 31}, {11, 4, 2},
                                        {13, 11, 31}, {13, 28, 21}, {17, 3, 22},  {17, 17, 0}, {17, 28, 11},
                                        {18, 19, 31}, {20, 29, 27}, {21, 3, 12},  {25, 3, 2}};
  const std::set<int> holes = {Index({1, 23, 28}),  Index({2, 22, 2}),   Index({3, 3, 21}),   Index({6, 31, 28}),
                               Index({10, 14, 28}), Index({11, 3, 1}),   Index({13, 29, 22}), Index({15, 22, 28}),
                               Index({17, 2, 21}),  Index({17, 29, 12}), Index({20, 14, 3}),  Index({20, 30, 28}),
                               Index({21, 2, 11}),  Index({25, 2, 1})};
  std::set<int> lattice;
  for (int i = -40; i <= 40; ++i)
    for (int j = -40; j <= 40; ++j)
      for (int k = -40; k <= 40; ++k) {
        const Colour c = {i + j + 3 * k, 2 - 5 * i + 5 * j - 2 * k, 5 - 3 * i - 2 * j + 4 * k};
        if (std::all_of(c.begin(), c.end(), [](int x) { return x >= 0 && x <= 31; }) && !holes.count(Index(c)))
          lattice.insert(Index(c));
      }
  std::vector<Colour> kept, left;
  for (int i : lattice) kept.push_back(Split(i));
  for (const Colour& c : kept)
    if (std::none_of(blockers.begin(), blockers.end(), [&](const Colour& b) { return Distance(b, c) <= 21; }))
      left.push_back(c);
  std::set<int> special(lattice);
  for (const Colour& c : guards) special.insert(Index(c));
  for (const Colour& c : blockers) special.insert(Index(c));
  std::vector<Colour> more;
  for (int i = 0; i < 32768 && static_cast<int>(more.size()) < fillers; ++i) {
    const Colour c = Split(i);
    if (special.count(i)) continue;
    if (std::any_of(left.begin(), left.end(), [&](const Colour& k) { return Distance(c, k) <= 20; }))
      more.push_back(c);
  }
  std::vector<Colour> v;
  Append(v, ByIndex(guards), 5);
  Append(v, ByIndex(blockers), 4);
  Append(v, kept, 3);
  Append(v, more, 1);
  return v;
}

uint32_t Fnv(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

TEST(ColourReduction, PicturesOfManyColoursGiveTheWorkedOutPalettes) {
  struct Case {
    const char* what;
    std::function<std::vector<Colour>()> colours;
    int width;
    size_t checkedPixels;  // the first ones; 0 = all
    uint32_t palette, pixels;
  } cases[] = {
      // Started at 0 and raised: 29 is a step, 28 is not.
      {"grid", GridPicture, 193, 0, 0x7e76845du, 0xff1842f5u},
      // 15564 colours: started at 20 (15564 / 757), and 21 falls short.
      {"guards, 15564 colours", [] { return GuardPicture(15267); }, 200, 0, 0x89af598du, 0x1c41c37au},
      // 16764 colours: started at 22, which fills while 21 does not.
      {"guards, 16764 colours", [] { return GuardPicture(16467); }, 200, 0, 0x8703fe55u, 0x82d576d7u},
      // Colours past the 32761st are not in the list; the others all are.
      {"all colours", AllColours, 256, 32761, 0xf3293c45u, 0x0904372eu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Colour> colours = c.colours();
    ASSERT_EQ(colours.size() % c.width, 0u);
    const int w = c.width, h = static_cast<int>(colours.size()) / w;
    imaging::RgbImage planes;
    imaging::ImageRecord dest;
    ASSERT_EQ(imaging::AllocateRgbImage(planes, w, h), 0);
    ASSERT_EQ(imaging::AllocateImage(dest, w, h), 0);
    for (int p = 0; p < 3; ++p) planes.Plane(p).area = {0, 0, w - 1, h - 1};
    dest.area = {0, 0, w - 1, h - 1};
    for (size_t i = 0; i < colours.size(); ++i)
      for (int p = 0; p < 3; ++p)
        planes.Plane(p).At(static_cast<int>(i % w), static_cast<int>(i / w)) =
            static_cast<uint8_t>(colours[i][p] * 8 + 5);  // the low bits do not count
    iv::ReduceColours(planes, dest);
    EXPECT_EQ(dest.paletteLength, 768);
    std::vector<uint8_t> indices;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) indices.push_back(dest.At(x, y));
    if (c.checkedPixels) indices.resize(c.checkedPixels);
    EXPECT_EQ(Fnv(dest.palette.data(), 768), c.palette);
    EXPECT_EQ(Fnv(indices.data(), indices.size()), c.pixels);
  }
}

}  // namespace
