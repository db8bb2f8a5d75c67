// The terminal's picture forms, decoded: kitty's payload, sixel bands, half blocks.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/vga/display_backends.h"
#include "png_reader.h"

namespace {

vga::Frame TwoColours(int w, int h) {
  vga::Frame f;
  f.width = w, f.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2;
      f.rgb.insert(f.rgb.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255)});
    }
  return f;
}

std::string FromBase64(const std::string& in) {
  std::string out;
  int val = 0, bits = -8;
  for (char c : in) {
    const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(k, c);
    if (!p || c == 0) continue;
    val = (val << 6) + static_cast<int>(p - k);
    bits += 6;
    if (bits >= 0) out += static_cast<char>((val >> bits) & 0xFF), bits -= 8;
  }
  return out;
}

}  // namespace

TEST(TerminalGraphics, KittyCarriesTheFrame) {
  vga::Frame f = TwoColours(320, 200);
  for (size_t i = 0; i < f.rgb.size(); i += 7) f.rgb[i] = static_cast<uint8_t>(i * 31);  // enough for chunks
  const std::string out = vga::KittyImage(f, 80, 25);
  std::string payload;
  int chunks = 0;
  for (size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
    const size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
    if (semi == std::string::npos || semi > end) continue;  // the delete command
    payload += out.substr(semi + 1, end - semi - 1);
    ++chunks;
  }
  EXPECT_GT(chunks, 1);
  const std::string png = FromBase64(payload);
  vga::Frame decoded;
  ASSERT_TRUE(ivtest::ReadPng(std::vector<uint8_t>(png.begin(), png.end()), &decoded));
  EXPECT_EQ(decoded.width, 320);
  EXPECT_EQ(decoded.rgb, f.rgb);
  EXPECT_NE(out.find("f=100,q=2,C=1,c=80,r=25"), std::string::npos);
}

TEST(TerminalGraphics, SixelBandsPaintBothHalves) {
  // A tiny sixel reader: colour registers, then per band the pixels each colour sets.
  const vga::Frame f = TwoColours(8, 6);
  const std::string out = vga::SixelImage(f, 8, 6);
  const size_t start = out.find("\x1bPq"), end = out.find("\x1b\\");
  ASSERT_NE(start, std::string::npos);
  const std::string body = out.substr(start + 3, end - start - 3);
  std::map<int, std::array<int, 3>> registers;
  std::vector<int> colourOf(8 * 6, -1);
  int colour = 0, x = 0, band = 0;
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    auto number = [&] {
      int v = 0;
      while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) v = v * 10 + (body[i++] - '0');
      return v;
    };
    if (c == '"') {
      ++i;
      for (int k = 0; k < 4; ++k) number(), i += (i < body.size() && body[i] == ';');
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < body.size() && body[i] == ';') {
        ++i;
        number();
        std::array<int, 3> rgb{};
        for (int& v : rgb) ++i, v = number();
        registers[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, ++band, ++i;
    } else {
      int repeat = 1;
      if (c == '!') ++i, repeat = number();
      const int bits = body[i++] - 63;
      for (int r = 0; r < repeat; ++r, ++x)
        for (int b = 0; b < 6; ++b)
          if (bits & (1 << b)) colourOf[(band * 6 + b) * 8 + x] = colour;
    }
  }
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(registers[colourOf[y * 8 + 0]], (std::array<int, 3>{100, 0, 0})) << y;
    EXPECT_EQ(registers[colourOf[y * 8 + 7]], (std::array<int, 3>{0, 0, 100})) << y;
  }
}

// Inside tmux: what tmux says of the terminal outside it picks the form.
TEST(TerminalGraphics, InsideTmux) {
  using vga::TerminalGraphics;
  const struct { const char* term; const char* features; bool passthrough, kittyEnv; TerminalGraphics want; } cases[] = {
      {"xterm-kitty", "256,RGB,title", true, false, TerminalGraphics::kKittyPlaceholders},
      {"xterm-256color", "256,RGB", true, true, TerminalGraphics::kKittyPlaceholders},  // started from kitty
      {"xterm-kitty", "256,RGB", false, false, TerminalGraphics::kHalfBlocks},  // passthrough off
      {"foot", "256,RGB,sixel,title", false, false, TerminalGraphics::kSixel},
      {"xterm-256color", "256,sixelish", true, false, TerminalGraphics::kHalfBlocks},
      {"xterm-256color", "", true, false, TerminalGraphics::kHalfBlocks},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vga::ChooseTmuxGraphics(c.term, c.features, c.passthrough, c.kittyEnv), c.want) << c.term << " " << c.features;
}

// Kitty through tmux: every chunk is a passthrough sequence with its ESCs doubled,
// carrying a virtual placement of the picture; the cells are placeholders naming row
// and column, in the image's colour.
TEST(TerminalGraphics, KittyPlaceholdersThroughTmux) {
  vga::Frame f = TwoColours(320, 200);
  for (size_t i = 0; i < f.rgb.size(); i += 7) f.rgb[i] = static_cast<uint8_t>(i * 31);
  const std::string out = vga::KittyPlaceholderImage(f, 80, 24, 77);
  std::string payload;
  int chunks = 0;
  for (size_t at = out.find("\x1bPtmux;"); at != std::string::npos; at = out.find("\x1bPtmux;", at + 1)) {
    const size_t end = out.find("\x1b\x1b\\\x1b\\", at);  // the doubled end of the inner sequence, then tmux's
    ASSERT_NE(end, std::string::npos);
    const std::string inner = out.substr(at + 7, end - at - 7);
    ASSERT_EQ(inner.substr(0, 4), "\x1b\x1b_G");
    EXPECT_EQ(inner.find('\x1b', 2), std::string::npos) << "an ESC left single";
    const size_t semi = inner.find(';');
    if (semi == std::string::npos) continue;  // the delete command
    if (chunks == 0) EXPECT_NE(inner.find("U=1,i=77,c=80,r=24"), std::string::npos) << inner.substr(0, 60);
    payload += inner.substr(semi + 1);
    ++chunks;
  }
  EXPECT_GT(chunks, 1);
  const std::string png = FromBase64(payload);
  vga::Frame decoded;
  ASSERT_TRUE(ivtest::ReadPng(std::vector<uint8_t>(png.begin(), png.end()), &decoded));
  EXPECT_EQ(decoded.rgb, f.rgb);
  const std::string cell = "\xf4\x8e\xbb\xae";  // U+10EEEE
  size_t cells = 0;
  for (size_t at = out.find(cell); at != std::string::npos; at = out.find(cell, at + 1)) ++cells;
  EXPECT_EQ(cells, 80u * 24u);
  EXPECT_NE(out.find("\x1b[38;5;77m"), std::string::npos);
  // Row 2 starts with the placeholder, the mark of row 2 (U+030E) and of column 0 (U+0305).
  EXPECT_NE(out.find("\x1b[3;1H" + cell + "\xcc\x8e\xcc\x85"), std::string::npos);
}

// Sixel inside tmux stays below its input buffer: a picture too rich for it is drawn
// smaller.
TEST(TerminalGraphics, SixelWithinTmuxBuffer) {
  vga::Frame f;
  f.width = 640, f.height = 480;
  for (int i = 0; i < 640 * 480; ++i) f.rgb.insert(f.rgb.end(), {uint8_t(i * 37), uint8_t(i * 11), uint8_t(i * 5)});
  const std::string full = vga::SixelImage(f, 1280, 960);
  ASSERT_GT(full.size(), vga::kTmuxSixelBytes);
  const std::string within = vga::SixelImageWithin(f, 1280, 960, vga::kTmuxSixelBytes);
  EXPECT_LE(within.size(), vga::kTmuxSixelBytes);
  EXPECT_EQ(within.substr(0, 8), "\x1b[?25l\x1bP");
  EXPECT_EQ(vga::SixelImageWithin(f, 64, 48, vga::kTmuxSixelBytes), vga::SixelImage(f, 64, 48));
}

// The window shows square pixels: the picture as large as fits, centred.
TEST(TerminalGraphics, SquarePixelsInTheWindow) {
  const struct { int fw, fh, ow, oh; vga::PixelRect want; } cases[] = {
      {320, 200, 960, 720, {0, 60, 960, 600}},   // 320x200 on a 4:3 window: bars above and below
      {640, 480, 960, 720, {0, 0, 960, 720}},
      {40, 40, 960, 720, {120, 0, 720, 720}},    // a 40x40 circle stays round
      {1024, 768, 800, 800, {0, 100, 800, 600}},
  };
  for (const auto& c : cases) {
    const vga::PixelRect r = vga::SquarePixelRect(c.fw, c.fh, c.ow, c.oh);
    EXPECT_EQ(std::make_tuple(r.x, r.y, r.w, r.h), std::make_tuple(c.want.x, c.want.y, c.want.w, c.want.h))
        << c.fw << "x" << c.fh;
  }
}
