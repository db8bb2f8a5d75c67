// The backends of the virtual VGA: headless (frames kept and written as PNG files),
// the terminal (kitty or sixel graphics, else Unicode half blocks over the whole
// window) and, where the build has it, an SDL2 window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/vga_display.h"

namespace vga {

// PNG (8-bit RGB, zlib) of a frame; empty on failure.
std::vector<uint8_t> EncodePng(const Frame& frame);

// Keeps every shown frame; with a directory, also writes frame-0001.png, ... there.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::string directory = "") : directory_(std::move(directory)) {}
  void ShowGraphics(const Display& display) override;
  void ShowText() override { ++textCount; }
  std::vector<Frame> frames;
  int textCount = 0;

 private:
  std::string directory_;
  size_t written_ = 0;  // frames written as files: their numbers go on after memory is trimmed
};

enum class TerminalGraphics { kHalfBlocks, kKitty, kSixel };
// DROVER_GRAPHICS=kitty|sixel|blocks, else what TERM and its friends say.
TerminalGraphics DetectTerminalGraphics();

// Draws over the text console's terminal while a graphics mode is up.
std::unique_ptr<Backend> MakeTerminalBackend(con::Console& console, TerminalGraphics kind);

// Bytes that show the frame over a terminal of cols x rows cells (pixel size of the
// window when known, else 0): exposed for tests.
std::string HalfBlockImage(const Frame& frame, int cols, int rows, bool trueColour);
std::string KittyImage(const Frame& frame, int cols, int rows);
std::string SixelImage(const Frame& frame, int widthPx, int heightPx);

}  // namespace vga
