/*
 * Models the VGA as a pixel array, a 256-entry palette of 6-bit colours and a current mode.
 * SetMode checks a mode against the adapter and sizes the array; the drawing calls then change
 * only memory, clipped to the screen. Nothing drawn reaches a backend until Present passes it this
 * display, whose Snapshot turns the pixels into RGB; a switch to text mode, by contrast, is passed
 * on at once. Pixels hold palette indexes, or 5-5-5 colours in the hi-colour modes.
 */
#include "platform/vga/vga_display.h"

#include <algorithm>
#include <initializer_list>

namespace vga {
namespace {

// The 256-colour modes each chip family's BIOS offers (beside 0x13).
bool ChipHasMode(int family, int mode) {
  auto in = [mode](std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
  };
  switch (family) {
    case 1: case 6: return in({0x2E, 0x30, 0x38});
    case 2: return in({0x62, 0x63, 0x64});
    case 3: return in({0x5F});
    case 4: return in({0x67, 0x69});
    case 5: return in({0x5D, 0x5E, 0x62});
    default: return false;
  }
}

// Repeating the top bits at the bottom reaches the full range: 63 becomes 255 and not 252, and 32
// becomes 130.
uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// The text is a chip name and then comma-separated options, applied left to right, so the last of
// two opposing options wins. An unknown name or option returns false and leaves *out untouched.
bool ParseAdapter(const std::string& text, Adapter* out) {
  Adapter a;
  std::string rest = text;
  std::string name = rest.substr(0, rest.find(','));
  rest = rest.find(',') == std::string::npos ? "" : rest.substr(rest.find(',') + 1);
  struct Named { const char* name; int family, variant, hiColor; bool vesa; };
  static const Named kNames[] = {
      {"vesa", 0, 0, 1, true},      {"vga", 0, 0, 0, false},     {"et3000", 1, 0, 1, false},
      {"ati", 2, 0, 2, false},      {"paradise", 3, 0, 0, false}, {"video7", 4, 0, 0, false},
      {"trident8800", 5, 0, 0, false}, {"trident8900", 5, 4, 0, false},
      {"et4000", 6, 0, 1, false},
  };
  bool found = false;
  for (const Named& n : kNames)
    if (name == n.name) {
      a.chipFamily = n.family, a.chipVariant = n.variant, a.hiColorKind = n.hiColor, a.vesa = n.vesa;
      found = true;
    }
  if (!found) return false;
  while (!rest.empty()) {
    std::string opt = rest.substr(0, rest.find(','));
    rest = rest.find(',') == std::string::npos ? "" : rest.substr(rest.find(',') + 1);
    if (opt == "nohicolor") a.hiColorKind = 0;
    else if (opt == "novesa") a.vesa = false;
    else if (opt == "vesa") a.vesa = true;
    else if (opt == "512k") a.videoMemoryKb = 512;
    else if (opt == "256k") a.videoMemoryKb = 256;
    else if (opt == "novga") a.vgaPresent = false;
    else return false;
  }
  *out = a;
  return true;
}

std::array<uint8_t, 48> DefaultEgaPalette() {
  std::array<uint8_t, 48> p{};
  for (int i = 0; i < 16; ++i) {
    // Bit 3 adds 0x55 to each part: colour 14 is FF FF 55, while 6 alone has its green halved to
    // give AA 55 00.
    const int hi = (i & 8) ? 0x55 : 0;
    int r = (i & 4) ? 0xAA : 0, g = (i & 2) ? 0xAA : 0, b = (i & 1) ? 0xAA : 0;
    if (i == 6) g = 0x55;  // brown
    p[i * 3] = static_cast<uint8_t>(r + hi);
    p[i * 3 + 1] = static_cast<uint8_t>(g + hi);
    p[i * 3 + 2] = static_cast<uint8_t>(b + hi);
  }
  return p;
}

Display::Display(Adapter adapter) : adapter_(adapter) {}

bool Display::SetMode(int mode, int width, int height, bool hiColor) {
  // The arming lasts for one call: any mode set, even one that is refused, uses it up.
  const bool armed = sierraArmed_;
  sierraArmed_ = false;
  ModeKind kind = ModeKind::kIndexed;
  int bytesPerPixel = 1;
  if (mode == 0x03) {
    kind = ModeKind::kText, width = 0, height = 0;
  } else if (mode == 0x13) {
    width = 320, height = 200;
  } else if (mode == 0x10) {
    kind = ModeKind::kPlanar16, width = 640, height = 350;
  } else if (hiColor) {
    const bool ati = mode == 0x72 && adapter_.hiColorKind == 2;
    const bool sierra = mode == 0x2E && armed && adapter_.hiColorKind == 1;
    if (!ati && !sierra) return false;
    kind = ModeKind::kHiColor, bytesPerPixel = 2;
  } else {
    const bool vesaMode = adapter_.vesa && (mode == 0x101 || mode == 0x103 || mode == 0x105);
    if (!vesaMode && !ChipHasMode(adapter_.chipFamily, mode)) return false;
  }
  if (!adapter_.vgaPresent && mode != 0x03) return false;
  const long need = static_cast<long>(width) * height * bytesPerPixel;
  // One byte a pixel at 640x480 needs 307200 bytes, which 256 KB (262144) refuses and 512 KB
  // holds.
  if (kind != ModeKind::kPlanar16 && need > static_cast<long>(adapter_.videoMemoryKb) * 1024)
    return false;
  // The mode and its pixels change only from here on, so a refused mode leaves the old picture in
  // place.
  mode_ = mode, width_ = width, height_ = height, kind_ = kind;
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  if (kind == ModeKind::kText || kind == ModeKind::kPlanar16) {
    const auto ega = DefaultEgaPalette();
    // The table is 8-bit and the palette 6-bit, hence the shift by 2.
    for (int i = 0; i < 16; ++i)
      SetPaletteEntry(i, ega[i * 3] >> 2, ega[i * 3 + 1] >> 2, ega[i * 3 + 2] >> 2);
  }
  if (kind == ModeKind::kText && backend_) backend_->ShowText();
  return true;
}

void Display::SetPaletteEntry(int index, int r6, int g6, int b6) {
  if (index < 0 || index > 255) return;
  dac_[index * 3] = static_cast<uint8_t>(r6 & 63);
  dac_[index * 3 + 1] = static_cast<uint8_t>(g6 & 63);
  dac_[index * 3 + 2] = static_cast<uint8_t>(b6 & 63);
}

// rgb768 holds 8-bit values, cut to 6 bits here, and must have three bytes for each entry loaded;
// entries past 256 are ignored.
void Display::LoadPalette(const uint8_t* rgb768, int entries) {
  for (int i = 0; i < entries && i < 256; ++i)
    SetPaletteEntry(i, rgb768[i * 3] >> 2, rgb768[i * 3 + 1] >> 2, rgb768[i * 3 + 2] >> 2);
}

// Gives the stored 6-bit parts; index must be from 0 to 255.
std::array<uint8_t, 3> Display::PaletteEntry(int index) const {
  return {dac_[index * 3], dac_[index * 3 + 1], dac_[index * 3 + 2]};
}

void Display::PutPixel(int x, int y, uint16_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (kind_ == ModeKind::kPlanar16) value &= 15;
  pixels_[static_cast<size_t>(y) * width_ + x] = value;
}

uint16_t Display::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Display::Clear(uint16_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void Display::PutRow8(int x, int y, const uint8_t* pixels, int count) {
  if (y < 0 || y >= height_) return;
  for (int i = 0; i < count; ++i) {
    const int px = x + i;
    if (px >= 0 && px < width_) pixels_[static_cast<size_t>(y) * width_ + px] = pixels[i];
  }
}

// Packs each pixel as 5-5-5, so it suits the hi-colour modes: (255, 128, 0) becomes 31<<10 | 16<<5
// = 0x7E00.
void Display::PutRowRgb(int x, int y, const uint8_t* r, const uint8_t* g, const uint8_t* b,
                        int count) {
  if (y < 0 || y >= height_) return;
  for (int i = 0; i < count; ++i) {
    const int px = x + i;
    if (px < 0 || px >= width_) continue;
    pixels_[static_cast<size_t>(y) * width_ + px] =
        static_cast<uint16_t>((r[i] >> 3) << 10 | (g[i] >> 3) << 5 | (b[i] >> 3));
  }
}

Frame Display::Snapshot() const {
  Frame f;
  // Text mode has no pixels, so the caller gets a default Frame.
  if (kind_ == ModeKind::kText) return f;
  f.width = width_, f.height = height_;
  f.rgb.resize(static_cast<size_t>(width_) * height_ * 3);
  uint8_t* out = f.rgb.data();
  for (uint16_t v : pixels_) {
    if (kind_ == ModeKind::kHiColor) {
      out[0] = Expand5((v >> 10) & 31), out[1] = Expand5((v >> 5) & 31), out[2] = Expand5(v & 31);
    } else {
      const uint8_t* e = &dac_[(v & 255) * 3];
      out[0] = Expand6(e[0]), out[1] = Expand6(e[1]), out[2] = Expand6(e[2]);
    }
    out += 3;
  }
  return f;
}

void Display::Present() {
  if (backend_ && kind_ != ModeKind::kText) backend_->ShowGraphics(*this);
}

}  // namespace vga
