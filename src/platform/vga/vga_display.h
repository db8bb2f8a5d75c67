// The virtual VGA the image viewer draws on: the 80x25 colour text mode, 256-colour
// graphics modes (320x200 up to 1024x768) with the 256 colour registers of the DAC
// (6 bits a component), a 15-bit HiColor mode, and the 640x350 16-colour mode. The
// emulated adapter (chip family, VESA, HiColor DAC, video memory) decides which mode
// numbers take. What is drawn reaches the user through a backend.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vga {

// The adapter as the hardware check finds it.
struct Adapter {
  bool vgaPresent = true;
  int chipFamily = 0;     // 1 ET3000, 2 ATI, 3 Paradise, 4 Video Seven, 5 Trident, 6 ET4000
  int chipVariant = 0;    // Trident: 4 means the 8900
  int hiColorKind = 1;    // 0 none, 1 Tseng/Sierra DAC, 2 ATI
  bool vesa = true;       // a VESA BIOS answers, with modes 0x101, 0x103, 0x105
  int videoMemoryKb = 1024;
};

// "vesa" (the default: VESA BIOS, Sierra HiColor DAC), "vga", "et3000", "ati",
// "paradise", "video7", "trident8800", "trident8900", "et4000"; an optional
// ",nohicolor", ",novesa" or ",512k"/",256k" follows. False for an unknown name.
bool ParseAdapter(const std::string& text, Adapter* out);

enum class ModeKind { kText, kIndexed, kHiColor, kPlanar16 };

// One frame as the monitor shows it: 24-bit RGB, row after row.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

class Display;

// Where the frames go: a window, the terminal, or nowhere (tests).
class Backend {
 public:
  virtual ~Backend() = default;
  // The graphics picture is complete: show it.
  virtual void ShowGraphics(const Display& display) = 0;
  // Back to the text mode: the text console shows the screen again.
  virtual void ShowText() = 0;
  // Called while the viewer waits for input: a chance to repaint (window resized).
  virtual void Idle(const Display&) {}
};

class Display {
 public:
  explicit Display(Adapter adapter = {});
  const Adapter& Hardware() const { return adapter_; }
  void SetBackend(Backend* backend) { backend_ = backend; }

  // A BIOS mode set: 0x03 text; 0x13; 0x10 (640x350, 16 colours); the chip and VESA
  // 256-colour modes at the given size; HiColor modes (0x72 ATI, 0x2E after the Sierra
  // call) at the given size. False when the adapter lacks the mode or its memory.
  bool SetMode(int mode, int width, int height, bool hiColor = false);
  // The Sierra HiColor call that makes the next 0x2E a 15-bit mode.
  void SelectSierraHiColor() { sierraArmed_ = true; }
  int Mode() const { return mode_; }
  ModeKind Kind() const { return kind_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Colour registers: 6 bits per component.
  void SetPaletteEntry(int index, int r6, int g6, int b6);
  // A 0..255 palette brought to the DAC by a shift of two.
  void LoadPalette(const uint8_t* rgb768, int entries = 256);
  std::array<uint8_t, 3> PaletteEntry(int index) const;

  // Pixels: an index (8-bit and 16-colour modes) or a 15-bit colour (r5 << 10 | g5 << 5
  // | b5). Out-of-screen writes are dropped.
  void PutPixel(int x, int y, uint16_t value);
  uint16_t Pixel(int x, int y) const;
  void Clear(uint16_t value = 0);
  // One row of 8-bit pixels (indexed modes) or of red, green, blue values (HiColor).
  void PutRow8(int x, int y, const uint8_t* pixels, int count);
  void PutRowRgb(int x, int y, const uint8_t* r, const uint8_t* g, const uint8_t* b, int count);

  // The picture as the monitor shows it (text mode: an empty frame).
  Frame Snapshot() const;
  // The drawing is done: the backend shows it.
  void Present();
  void Idle() { if (backend_) backend_->Idle(*this); }

 private:
  Adapter adapter_;
  Backend* backend_ = nullptr;
  int mode_ = 3, width_ = 0, height_ = 0;
  ModeKind kind_ = ModeKind::kText;
  bool sierraArmed_ = false;
  std::array<uint8_t, 768> dac_{};
  std::vector<uint16_t> pixels_;
};

// The 16 colours the BIOS loads for the 16-colour and text modes.
std::array<uint8_t, 48> DefaultEgaPalette();

}  // namespace vga
