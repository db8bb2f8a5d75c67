// The backends of the virtual VGA: headless (frames kept and written as PNG files),
// the terminal (kitty or sixel graphics, else Unicode half blocks over the whole
// window) and, where the build has it, an SDL2 window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/con/console.h"
#include "platform/vga/vga_display.h"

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

// kKittyPlaceholders: kitty graphics through tmux's passthrough, placed by Unicode
// placeholder cells that tmux keeps as text.
enum class TerminalGraphics { kHalfBlocks, kKitty, kSixel, kKittyPlaceholders };
// DROVER_GRAPHICS=kitty|sixel|blocks, else what TERM and its friends say; inside tmux
// what tmux says of the terminal outside it.
TerminalGraphics DetectTerminalGraphics();

// Inside tmux: the outer terminal's name and features (tmux's client_termname and
// client_termfeatures), whether the pane passes escape sequences through
// (allow-passthrough), and whether the environment names kitty (KITTY_WINDOW_ID).
// Sixel where tmux says the outer terminal has it; kitty placeholders where the outer
// terminal is kitty and passthrough is on; half blocks otherwise.
TerminalGraphics ChooseTmuxGraphics(const std::string& termName, const std::string& features,
                                    bool passthrough, bool kittyEnvironment);

// The largest sixel output written at once inside tmux: below its input buffer.
constexpr size_t kTmuxSixelBytes = 900 * 1024;

// Draws over the text console's terminal while a graphics mode is up.
std::unique_ptr<Backend> MakeTerminalBackend(con::Console& console, TerminalGraphics kind);

// Bytes that show the frame over a terminal of cols x rows cells (pixel size of the
// window when known, else 0): exposed for tests.
std::string HalfBlockImage(const Frame& frame, int cols, int rows, bool trueColour);
std::string KittyImage(const Frame& frame, int cols, int rows);
std::string SixelImage(const Frame& frame, int widthPx, int heightPx);
// A sixel image of at most maxBytes: drawn smaller (keeping its shape) until it fits.
std::string SixelImageWithin(const Frame& frame, int widthPx, int heightPx, size_t maxBytes);
// Kitty graphics for tmux: the image sent through passthrough (every ESC doubled) as a
// virtual placement of cols x rows cells with image id `id` (1 to 255), then those
// cells drawn as U+10EEEE placeholders in the id's colour.
std::string KittyPlaceholderImage(const Frame& frame, int cols, int rows, int id);

// The picture's place in a window of outW x outH: as large as fits with square
// pixels, centred (black bars beside or above it).
struct PixelRect {
  int x, y, w, h;
};
PixelRect SquarePixelRect(int frameW, int frameH, int outW, int outH);

}  // namespace vga
