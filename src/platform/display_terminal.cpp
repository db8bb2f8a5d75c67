// Graphics over the text console's terminal. The console draws nothing while a
// graphics mode is up (the viewer leaves the text screen alone and hides the cursor
// and pointer), so the picture stays until the text mode comes back, which repaints
// every cell.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/display_backends.h"
#include "platform/term_session.h"

namespace vga {
namespace {

// An unset variable and an empty one both come back as an empty view. The view points into the
// environment itself, so nothing is copied.
std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

// Falls back to 80x25 cells when output is no terminal or reports a zero size. The pixel sizes can
// be 0 even when the call succeeds, since many terminals leave them unset, so a caller that needs
// them has to test.
void WindowPixels(int* cols, int* rows, int* xpx, int* ypx) {
  struct winsize ws {};
  *cols = 80, *rows = 25, *xpx = 0, *ypx = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col, *rows = ws.ws_row, *xpx = ws.ws_xpixel, *ypx = ws.ws_ypixel;
  }
}

// Three bytes a pixel, rows packed without padding. There is no range check: callers scale their
// coordinates so that x stays below the width and y below the height.
const uint8_t* At(const Frame& f, int x, int y) {
  return &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
}

// The 256-colour cube index nearest a colour (for terminals without true colour).
int Cube(const uint8_t* p) {
  // The cube's levels are 0, 95, 135, 175, 215 and 255, and the limits lie halfway between them:
  // 114 gives level 1, 115 gives 2, 155 gives 3 and 255 gives 5.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  // The first 16 indexes are the terminal's own palette, so the cube starts at 16; white is 16 +
  // 180 + 30 + 5 = 231.
  return 16 + 36 * level(p[0]) + 6 * level(p[1]) + level(p[2]);
}

// Gives only the parameters, without the escape or the closing "m", so that a foreground and a
// background can share one sequence.
std::string Colour(bool fg, const uint8_t* p, bool trueColour) {
  if (trueColour)
    return std::string(fg ? "38;2;" : "48;2;") + std::to_string(p[0]) + ";" + std::to_string(p[1]) +
           ";" + std::to_string(p[2]);
  return std::string(fg ? "38;5;" : "48;5;") + std::to_string(Cube(p));
}

std::string Base64(const uint8_t* data, size_t n) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = static_cast<uint32_t>(data[i]) << 16;
    // Bytes past the end count as zero bits and their output places become "=": the single byte
    // 0x4D gives "TQ==".
    if (i + 1 < n) v |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < n ? k[(v >> 6) & 63] : '=';
    out += i + 2 < n ? k[v & 63] : '=';
  }
  return out;
}

// Keeps its own copy of the last picture, so a resize can be redrawn without asking the display
// again. A width of 0 in shown_ means no picture is up; cols_ and rows_ hold the window size of
// the last draw.
class TerminalBackend : public Backend {
 public:
  TerminalBackend(con::Console& console, TerminalGraphics kind) : console_(console), kind_(kind) {}

  void ShowGraphics(const Display& display) override {
    console_.Present();  // the terminal is taken over at the first output
    shown_ = display.Snapshot();
    Draw();
  }

  void ShowText() override {
    // Kitty keeps images apart from the text cells, so repainting the text would not remove one.
    // With q=2 the terminal sends no reply, which would otherwise arrive as keyboard input.
    if (kind_ == TerminalGraphics::kKitty) con::term::WriteAll("\x1b_Ga=d,q=2\x1b\\");
    shown_ = Frame{};
    console_.Invalidate();
  }

  void Idle(const Display&) override {
    if (shown_.width == 0) return;
    int cols, rows, xpx, ypx;
    WindowPixels(&cols, &rows, &xpx, &ypx);
    // Draw stores the new size, so one resize causes one redraw.
    if (cols != cols_ || rows != rows_) Draw();
  }

 private:
  void Draw() {
    int xpx, ypx;
    WindowPixels(&cols_, &rows_, &xpx, &ypx);
    std::string out;
    switch (kind_) {
      case TerminalGraphics::kKitty: out = KittyImage(shown_, cols_, rows_); break;
      case TerminalGraphics::kSixel:
        // Without a pixel size a cell is taken as 8x16: 80x25 gives 640x400, and the picture gets
        // 384 of the 400 lines. WindowPixels never gives 0 rows, so the division below holds.
        if (xpx <= 0 || ypx <= 0) xpx = cols_ * 8, ypx = rows_ * 16;
        // The last text row stays free: a sixel image reaching the bottom scrolls.
        out = "\x1b[H" + SixelImage(shown_, xpx, ypx - ypx / rows_);
        break;
      default: {
        const std::string_view ct = Env("COLORTERM");
        out = HalfBlockImage(shown_, cols_, rows_, ct == "truecolor" || ct == "24bit");
      }
    }
    con::term::WriteAll(out);
  }

  con::Console& console_;
  TerminalGraphics kind_;
  Frame shown_;
  int cols_ = 0, rows_ = 0;
};

}  // namespace

// The order matters: a forced choice beats every test, and tmux comes before the terminal's own
// variables, which can still be set inside it. An unknown forced value falls through to detection.
TerminalGraphics DetectTerminalGraphics() {
  const std::string_view forced = Env("DROVER_GRAPHICS");
  if (forced == "kitty") return TerminalGraphics::kKitty;
  if (forced == "sixel") return TerminalGraphics::kSixel;
  if (forced == "blocks") return TerminalGraphics::kHalfBlocks;
  if (!Env("TMUX").empty()) return TerminalGraphics::kHalfBlocks;  // tmux passes neither
  const std::string_view term = Env("TERM"), program = Env("TERM_PROGRAM");
  if (term == "xterm-kitty" || !Env("KITTY_WINDOW_ID").empty() || program == "WezTerm" ||
      program == "ghostty")
    return TerminalGraphics::kKitty;
  if (term.substr(0, 4) == "foot" || term.substr(0, 6) == "mlterm" || program == "mlterm" ||
      term == "yaft-256color" || term.substr(0, 7) == "contour")
    return TerminalGraphics::kSixel;
  return TerminalGraphics::kHalfBlocks;
}

std::unique_ptr<Backend> MakeTerminalBackend(con::Console& console, TerminalGraphics kind) {
  return std::make_unique<TerminalBackend>(console, kind);
}

// Each cell shows two picture points, the upper in the foreground colour and the lower in the
// background colour, taken by nearest-point sampling.
std::string HalfBlockImage(const Frame& f, int cols, int rows, bool trueColour) {
  std::string out = "\x1b[?25l";
  if (f.width <= 0 || cols <= 0 || rows <= 0) return out;
  for (int r = 0; r < rows; ++r) {
    // Each row is addressed directly; a newline after the last row would scroll the picture.
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    std::string lastFg, lastBg;
    for (int c = 0; c < cols; ++c) {
      const int x = static_cast<int>(static_cast<long>(c) * f.width / cols);
      const int yTop = static_cast<int>(static_cast<long>(2 * r) * f.height / (2 * rows));
      const int yBot = static_cast<int>(static_cast<long>(2 * r + 1) * f.height / (2 * rows));
      const std::string fg = Colour(true, At(f, x, yTop), trueColour);
      const std::string bg = Colour(false, At(f, x, yBot), trueColour);
      // Colours are sent only where they change, which keeps plain areas short. The remembered
      // pair starts empty on each row, so the first cell always sets both.
      if (fg != lastFg || bg != lastBg) out += "\x1b[" + fg + ";" + bg + "m";
      lastFg = fg, lastBg = bg;
      out += "\xe2\x96\x80";  // U+2580 upper half block
    }
  }
  out += "\x1b[0m";
  return out;
}

std::string KittyImage(const Frame& f, int cols, int rows) {
  // Removes the earlier picture first, so a redraw at another size leaves no old edges showing.
  std::string out = "\x1b[?25l\x1b_Ga=d,q=2\x1b\\\x1b[H";
  if (f.width <= 0) return out;
  // As PNG: a 1024x768 picture is a few hundred kilobytes instead of 2.3 MB raw.
  const std::vector<uint8_t> png = EncodePng(f);
  const std::string data = Base64(png.data(), png.size());
  // The terminal scales the picture to c by r cells; C=1 keeps the cursor still, so a full-height
  // picture does not scroll.
  const std::string head = "a=T,f=100,q=2,C=1,c=" + std::to_string(cols) + ",r=" + std::to_string(rows);
  // The protocol's limit for one chunk. It is a multiple of 4, so no base64 group is split.
  constexpr size_t kChunk = 4096;
  for (size_t i = 0; i < data.size(); i += kChunk) {
    // Every chunk but the last says m=1; 8192 characters make two chunks, and only the first
    // carries the header.
    const bool more = i + kChunk < data.size();
    out += "\x1b_G";
    if (i == 0) out += head + ",";
    out += more ? "m=1;" : "m=0;";
    out += data.substr(i, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string SixelImage(const Frame& f, int widthPx, int heightPx) {
  std::string out = "\x1b[?25l";
  if (f.width <= 0 || widthPx <= 0 || heightPx <= 0) return out;
  // Colours quantised to 6x6x6 levels: enough for a preview and fast to encode.
  auto index = [](const uint8_t* p) { return (p[0] * 6 / 256) * 36 + (p[1] * 6 / 256) * 6 + p[2] * 6 / 256; };
  out += "\x1bPq\"1;1;" + std::to_string(widthPx) + ";" + std::to_string(heightPx);
  // Sixel colour parts are percentages, so the six levels become 0, 20, 40, 60, 80 and 100.
  for (int i = 0; i < 216; ++i)
    out += "#" + std::to_string(i) + ";2;" + std::to_string(i / 36 * 20) + ";" +
           std::to_string(i / 6 % 6 * 20) + ";" + std::to_string(i % 6 * 20);
  // The colour index of every point in one band of six lines, row after row.
  std::vector<int> line(static_cast<size_t>(widthPx) * 6);
  for (int band = 0; band < heightPx; band += 6) {
    std::vector<bool> used(216, false);
    for (int dy = 0; dy < 6; ++dy) {
      const int y = band + dy;
      for (int x = 0; x < widthPx; ++x) {
        // Marks points below the picture, which match no colour: at 400 lines the 67th band has
        // only four real ones.
        int v = -1;
        if (y < heightPx) {
          const int sx = static_cast<int>(static_cast<long>(x) * f.width / widthPx);
          const int sy = static_cast<int>(static_cast<long>(y) * f.height / heightPx);
          v = index(At(f, sx, sy));
          used[v] = true;
        }
        line[static_cast<size_t>(dy) * widthPx + x] = v;
      }
    }
    for (int colour = 0; colour < 216; ++colour) {
      if (!used[colour]) continue;
      out += "#" + std::to_string(colour);
      // No sixel character equals -1, and a run of 0 makes the first flush write nothing.
      int runChar = -1, run = 0;
      auto flush = [&] {
        if (run == 0) return;
        // The repeat form takes at least three characters, so it saves space only from a run of
        // four.
        if (run > 3) out += "!" + std::to_string(run) + static_cast<char>(runChar);
        else out.append(static_cast<size_t>(run), static_cast<char>(runChar));
      };
      for (int x = 0; x < widthPx; ++x) {
        int bits = 0;
        for (int dy = 0; dy < 6; ++dy)
          if (line[static_cast<size_t>(dy) * widthPx + x] == colour) bits |= 1 << dy;
        const int ch = 63 + bits;
        if (ch == runChar) {
          ++run;
        } else {
          flush();
          runChar = ch, run = 1;
        }
      }
      flush();
      // Returns to the left edge of the same band, so the next colour is laid over it; "-" below
      // moves on to the next band.
      out += "$";
    }
    out += "-";
  }
  out += "\x1b\\";
  return out;
}

}  // namespace vga
