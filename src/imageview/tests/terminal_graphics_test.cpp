// The terminal's picture forms, decoded: kitty's payload, sixel bands, half blocks.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <map>

#include "platform/display_backends.h"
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
  // bits is the number of unread bits less 8, so a byte comes out once it reaches 0: four
  // characters take it to -2, 4, 2 and 0 and yield three bytes.
  int val = 0, bits = -8;
  for (char c : in) {
    const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(k, c);
    // Padding '=' is outside the alphabet and is skipped; strchr also finds the terminating zero,
    // so that needs its own test.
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
  // A step of 7 over three-byte pixels reaches all three components in turn.
  for (size_t i = 0; i < f.rgb.size(); i += 7) f.rgb[i] = static_cast<uint8_t>(i * 31);  // enough for chunks
  const std::string out = vga::KittyImage(f, 80, 25);
  std::string payload;
  int chunks = 0;
  for (size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
    const size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
    // A semicolon found past the terminator belongs to a later command.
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
  // A pixel that no band paints stays -1, whose register reads back as black and fails both checks
  // at the end.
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
      // With a semicolon the command defines a register, and the number right after it, the colour
      // space, is skipped; without one it just selects the colour.
      if (i < body.size() && body[i] == ';') {
        ++i;
        number();
        std::array<int, 3> rgb{};
        for (int& v : rgb) ++i, v = number();
        registers[colour] = rgb;
      }
    } else if (c == '$') {
      // Back to column 0 in the same band, so that another colour can fill the pixels left open.
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, ++band, ++i;
    } else {
      int repeat = 1;
      if (c == '!') ++i, repeat = number();
      // Sixel data counts from '?' (63): '~' is 126, so bits is 63 and all six rows are set, the
      // lowest bit being the top row.
      const int bits = body[i++] - 63;
      for (int r = 0; r < repeat; ++r, ++x)
        for (int b = 0; b < 6; ++b)
          if (bits & (1 << b)) colourOf[(band * 6 + b) * 8 + x] = colour;
    }
  }
  for (int y = 0; y < 6; ++y) {
    // Sixel registers give RGB components from 0 to 100, so full red is 100 and not 255.
    EXPECT_EQ(registers[colourOf[y * 8 + 0]], (std::array<int, 3>{100, 0, 0})) << y;
    EXPECT_EQ(registers[colourOf[y * 8 + 7]], (std::array<int, 3>{0, 0, 100})) << y;
  }
}
