// Graphics over the text console's terminal. The console draws nothing while a
// graphics mode is up (the viewer leaves the text screen alone and hides the cursor
// and pointer), so the picture stays until the text mode comes back, which repaints
// every cell.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/vga/display_backends.h"
#include "platform/con/term_session.h"

namespace vga {
namespace {

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

// Falls back to 80x25 with no pixel size when stdout has no window size to give. A terminal may
// report its cells and still leave the pixels at 0, so callers that need pixels must check them.
void WindowPixels(int* cols, int* rows, int* xpx, int* ypx) {
  struct winsize ws {};
  *cols = 80, *rows = 25, *xpx = 0, *ypx = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col, *rows = ws.ws_row, *xpx = ws.ws_xpixel, *ypx = ws.ws_ypixel;
  }
}

const uint8_t* At(const Frame& f, int x, int y) {
  return &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
}

// The 256-colour cube index nearest a colour (for terminals without true colour).
int Cube(const uint8_t* p) {
  // The cube's levels are 0, 95, 135, 175, 215 and 255, and the cuts lie about midway between
  // them: 200 gives (200 - 35) / 40 = 4, which is 215.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  return 16 + 36 * level(p[0]) + 6 * level(p[1]) + level(p[2]);
}

// Returns just the SGR parameters, so a foreground and a background can share one escape sequence.
// For (200, 100, 0) the foreground is 38;2;200;100;0 in true colour, or 38;5;166 from the cube, as
// 16 + 36*4 + 6*1 + 0.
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
    if (i + 1 < n) v |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < n ? k[(v >> 6) & 63] : '=';
    out += i + 2 < n ? k[v & 63] : '=';
  }
  return out;
}

// One escape sequence wrapped for tmux's passthrough: its ESCs doubled.
std::string ThroughTmux(const std::string& sequence) {
  std::string out = "\x1bPtmux;";
  for (char c : sequence) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  return out + "\x1b\\";
}

// The row and column marks of kitty's placeholder cells (its row/column diacritics
// table, the first 100): mark i names row or column i.
constexpr uint16_t kPlaceMarks[] = {
    0x0305, 0x030D, 0x030E, 0x0310, 0x0312, 0x033D, 0x033E, 0x033F, 0x0346, 0x034A, 0x034B, 0x034C, 0x0350,
    0x0351, 0x0352, 0x0357, 0x035B, 0x0363, 0x0364, 0x0365, 0x0366, 0x0367, 0x0368, 0x0369, 0x036A, 0x036B,
    0x036C, 0x036D, 0x036E, 0x036F, 0x0483, 0x0484, 0x0485, 0x0486, 0x0487, 0x0592, 0x0593, 0x0594, 0x0595,
    0x0597, 0x0598, 0x0599, 0x059C, 0x059D, 0x059E, 0x059F, 0x05A0, 0x05A1, 0x05A8, 0x05A9, 0x05AB, 0x05AC,
    0x05AF, 0x05C4, 0x0610, 0x0611, 0x0612, 0x0613, 0x0614, 0x0615, 0x0616, 0x0617, 0x0657, 0x0658, 0x0659,
    0x065A, 0x065B, 0x065D, 0x065E, 0x06D6, 0x06D7, 0x06D8, 0x06D9, 0x06DA, 0x06DB, 0x06DC, 0x06DF, 0x06E0,
    0x06E1, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB, 0x06EC, 0x0730, 0x0732, 0x0733, 0x0735, 0x0736, 0x073A,
    0x073D, 0x073F, 0x0740, 0x0741, 0x0743, 0x0745, 0x0747, 0x0749, 0x074A};
constexpr int kPlaceMarkCount = static_cast<int>(sizeof kPlaceMarks / sizeof kPlaceMarks[0]);

// Covers one to four bytes: the mark 0x0305 becomes CC 85, and the placeholder 0x10EEEE becomes F4
// 8E BB AE.
void PutUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 63));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | (c >> 6 & 63));
    out += static_cast<char>(0x80 | (c & 63));
  } else {
    out += static_cast<char>(0xF0 | c >> 18), out += static_cast<char>(0x80 | (c >> 12 & 63));
    out += static_cast<char>(0x80 | (c >> 6 & 63)), out += static_cast<char>(0x80 | (c & 63));
  }
}

// A tmux query's answer ("" when tmux does not answer within a moment).
std::string AskTmux(const char* format) {
  // The format goes between single quotes as it stands, so it must not contain one. The timeout
  // keeps a tmux that hangs from holding up detection for more than about two seconds per query.
  std::string cmd = std::string("timeout 2 tmux display-message -p '") + format + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Keeps a copy of the last frame shown and the cell size it was drawn for, so a resized terminal
// can be redrawn from Idle without asking the display again. The console is held by reference and
// must outlive this object.
class TerminalBackend : public Backend {
 public:
  TerminalBackend(con::Console& console, TerminalGraphics kind) : console_(console), kind_(kind) {}

  void ShowGraphics(const Display& display) override {
    console_.Present();  // the terminal is taken over at the first output
    shown_ = display.Snapshot();
    Draw();
  }

  void ShowText() override {
    // Only the kitty kinds need an explicit delete; the other pictures are left to the repaint
    // that Invalidate brings about.
    if (kind_ == TerminalGraphics::kKitty) con::term::WriteAll("\x1b_Ga=d,q=2\x1b\\");
    if (kind_ == TerminalGraphics::kKittyPlaceholders) con::term::WriteAll(ThroughTmux("\x1b_Ga=d,d=I,i=" + std::to_string(kImageId) + ",q=2\x1b\\"));
    // An empty frame makes Idle stop redrawing the picture over the text.
    shown_ = Frame{};
    console_.Invalidate();
  }

  void Idle(const Display&) override {
    if (shown_.width == 0) return;
    int cols, rows, xpx, ypx;
    WindowPixels(&cols, &rows, &xpx, &ypx);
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
        // Without a reported pixel size a cell is taken as 8x16: 80x25 gives 640x400, or 640x384
        // less the last row.
        if (xpx <= 0 || ypx <= 0) xpx = cols_ * 8, ypx = rows_ * 16;
        // The last text row stays free: a sixel image reaching the bottom scrolls.
        // Inside tmux the whole image must fit in its input buffer.
        out = "\x1b[H" + (Env("TMUX").empty() ? SixelImage(shown_, xpx, ypx - ypx / rows_)
                                              : SixelImageWithin(shown_, xpx, ypx - ypx / rows_, kTmuxSixelBytes));
        break;
      case TerminalGraphics::kKittyPlaceholders: out = KittyPlaceholderImage(shown_, cols_, rows_, kImageId); break;
      default: {
        const std::string_view ct = Env("COLORTERM");
        out = HalfBlockImage(shown_, cols_, rows_, ct == "truecolor" || ct == "24bit");
      }
    }
    con::term::WriteAll(out);
  }

  static constexpr int kImageId = 77;  // ours among the pane's images
  con::Console& console_;
  TerminalGraphics kind_;
  Frame shown_;
  int cols_ = 0, rows_ = 0;
};

}  // namespace

// A recognised DROVER_GRAPHICS value wins; any other falls through to detection. tmux is asked
// before TERM is looked at, because inside tmux TERM describes tmux and not the terminal around
// it.
TerminalGraphics DetectTerminalGraphics() {
  const std::string_view forced = Env("DROVER_GRAPHICS");
  if (forced == "kitty") return TerminalGraphics::kKitty;
  if (forced == "sixel") return TerminalGraphics::kSixel;
  if (forced == "blocks") return TerminalGraphics::kHalfBlocks;
  if (!Env("TMUX").empty()) {
    const std::string passthrough = AskTmux("#{allow-passthrough}");
    return ChooseTmuxGraphics(AskTmux("#{client_termname}"), AskTmux("#{client_termfeatures}"),
                              passthrough == "on" || passthrough == "all" || passthrough == "1",
                              !Env("KITTY_WINDOW_ID").empty());
  }
  const std::string_view term = Env("TERM"), program = Env("TERM_PROGRAM");
  if (term == "xterm-kitty" || !Env("KITTY_WINDOW_ID").empty() || program == "WezTerm" ||
      program == "ghostty")
    return TerminalGraphics::kKitty;
  if (term.substr(0, 4) == "foot" || term.substr(0, 6) == "mlterm" || program == "mlterm" ||
      term == "yaft-256color" || term.substr(0, 7) == "contour")
    return TerminalGraphics::kSixel;
  return TerminalGraphics::kHalfBlocks;
}

// Sixel support in tmux comes first, then kitty placeholders, which need passthrough to get the
// image data out; a kitty terminal without passthrough gets half blocks.
TerminalGraphics ChooseTmuxGraphics(const std::string& termName, const std::string& features, bool passthrough,
                                    bool kittyEnvironment) {
  // tmux draws sixel images itself where it knows the outer terminal has them.
  for (size_t at = 0; at <= features.size();) {
    // When no comma is left the end of the string closes the last name, and the whole-name
    // comparison keeps longer names containing sixel from matching.
    const size_t comma = std::min(features.find(',', at), features.size());
    if (features.compare(at, comma - at, "sixel") == 0) return TerminalGraphics::kSixel;
    at = comma + 1;
  }
  const bool kitty = termName.find("kitty") != std::string::npos || kittyEnvironment;
  if (kitty && passthrough) return TerminalGraphics::kKittyPlaceholders;
  return TerminalGraphics::kHalfBlocks;
}

// Scales the frame to the output with its proportions kept and centres it. A 640x350 frame in
// 960x720 is width-bound, as 960*350 <= 720*640, so the height is 350*960/640 = 525 and the top is
// (720-525)/2 = 97. If either side has no area, the whole output comes back.
PixelRect SquarePixelRect(int frameW, int frameH, int outW, int outH) {
  if (frameW <= 0 || frameH <= 0 || outW <= 0 || outH <= 0) return {0, 0, outW, outH};
  // The larger of the two scales that fit: width-bound or height-bound.
  if (static_cast<long>(outW) * frameH <= static_cast<long>(outH) * frameW) {
    const int h = static_cast<int>(static_cast<long>(frameH) * outW / frameW);
    return {0, (outH - h) / 2, outW, h};
  }
  const int w = static_cast<int>(static_cast<long>(frameW) * outH / frameH);
  return {(outW - w) / 2, 0, w, outH};
}

std::unique_ptr<Backend> MakeTerminalBackend(con::Console& console, TerminalGraphics kind) {
  return std::make_unique<TerminalBackend>(console, kind);
}

// Each cell carries two samples, the upper as the foreground of a half block and the lower as its
// background, which doubles the vertical resolution.
std::string HalfBlockImage(const Frame& f, int cols, int rows, bool trueColour) {
  std::string out = "\x1b[?25l";
  if (f.width <= 0 || cols <= 0 || rows <= 0) return out;
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    std::string lastFg, lastBg;
    for (int c = 0; c < cols; ++c) {
      const int x = static_cast<int>(static_cast<long>(c) * f.width / cols);
      const int yTop = static_cast<int>(static_cast<long>(2 * r) * f.height / (2 * rows));
      const int yBot = static_cast<int>(static_cast<long>(2 * r + 1) * f.height / (2 * rows));
      const std::string fg = Colour(true, At(f, x, yTop), trueColour);
      const std::string bg = Colour(false, At(f, x, yBot), trueColour);
      if (fg != lastFg || bg != lastBg) out += "\x1b[" + fg + ";" + bg + "m";
      lastFg = fg, lastBg = bg;
      out += "\xe2\x96\x80";  // U+2580 upper half block
    }
  }
  out += "\x1b[0m";
  return out;
}

// Deletes earlier images, moves to the top left and sends the picture for the terminal to scale to
// cols by rows cells. q=2 silences the terminal's replies, which would otherwise arrive on
// standard input, and C=1 keeps the cursor where it is.
std::string KittyImage(const Frame& f, int cols, int rows) {
  std::string out = "\x1b[?25l\x1b_Ga=d,q=2\x1b\\\x1b[H";
  if (f.width <= 0) return out;
  // As PNG: a 1024x768 picture is a few hundred kilobytes instead of 2.3 MB raw.
  const std::vector<uint8_t> png = EncodePng(f);
  const std::string data = Base64(png.data(), png.size());
  const std::string head = "a=T,f=100,q=2,C=1,c=" + std::to_string(cols) + ",r=" + std::to_string(rows);
  constexpr size_t kChunk = 4096;
  for (size_t i = 0; i < data.size(); i += kChunk) {
    const bool more = i + kChunk < data.size();
    out += "\x1b_G";
    if (i == 0) out += head + ",";
    out += more ? "m=1;" : "m=0;";
    out += data.substr(i, kChunk);
    out += "\x1b\\";
  }
  return out;
}

// Works in bands of six pixel rows, the height of one sixel character, and goes over each band
// once for each colour present in it.
std::string SixelImage(const Frame& f, int widthPx, int heightPx) {
  std::string out = "\x1b[?25l";
  if (f.width <= 0 || widthPx <= 0 || heightPx <= 0) return out;
  // Colours quantised to 6x6x6 levels: enough for a preview and fast to encode.
  auto index = [](const uint8_t* p) { return (p[0] * 6 / 256) * 36 + (p[1] * 6 / 256) * 6 + p[2] * 6 / 256; };
  out += "\x1bPq\"1;1;" + std::to_string(widthPx) + ";" + std::to_string(heightPx);
  for (int i = 0; i < 216; ++i)
    out += "#" + std::to_string(i) + ";2;" + std::to_string(i / 36 * 20) + ";" +
           std::to_string(i / 6 % 6 * 20) + ";" + std::to_string(i % 6 * 20);
  std::vector<int> line(static_cast<size_t>(widthPx) * 6);
  for (int band = 0; band < heightPx; band += 6) {
    std::vector<bool> used(216, false);
    for (int dy = 0; dy < 6; ++dy) {
      const int y = band + dy;
      for (int x = 0; x < widthPx; ++x) {
        // Rows below the picture in the last band stay -1, which matches no colour, so they are
        // left undrawn.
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
      int runChar = -1, run = 0;
      auto flush = [&] {
        if (run == 0) return;
        // A repeat count pays off from four on: !4 and the character take three bytes instead of
        // four.
        if (run > 3) out += "!" + std::to_string(run) + static_cast<char>(runChar);
        else out.append(static_cast<size_t>(run), static_cast<char>(runChar));
      };
      for (int x = 0; x < widthPx; ++x) {
        // Bit dy stands for row dy from the top: a colour in rows 0 and 2 gives 5, sent as 63 + 5
        // = 68, the letter D.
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
      out += "$";
    }
    out += "-";
  }
  out += "\x1b\\";
  return out;
}

}  // namespace vga

namespace vga {

std::string SixelImageWithin(const Frame& f, int widthPx, int heightPx, size_t maxBytes) {
  std::string out = SixelImage(f, widthPx, heightPx);
  // Each round cuts both sides to four fifths, about 64% of the pixels, and encodes again. It
  // stops when the text fits or a side is down to 16, so maxBytes is a target and not a guarantee.
  while (out.size() > maxBytes && widthPx > 16 && heightPx > 16) {
    widthPx = widthPx * 4 / 5, heightPx = heightPx * 4 / 5;
    out = SixelImage(f, widthPx, heightPx);
  }
  return out;
}

// Sends the image through tmux under an id, then writes placeholder characters that the outer
// terminal replaces with it, so tmux can treat them as ordinary text. The cells' foreground colour
// carries the id, so it must fit the 256-colour palette.
std::string KittyPlaceholderImage(const Frame& f, int cols, int rows, int id) {
  std::string out = "\x1b[?25l" + ThroughTmux("\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\");
  if (f.width <= 0 || cols <= 0 || rows <= 0) return out;
  // Each row needs a mark of its own, so a taller screen is cut to the 100 rows the table can
  // name; the columns need no limit, as only column 0 is marked.
  rows = std::min(rows, kPlaceMarkCount);
  const std::vector<uint8_t> png = EncodePng(f);
  const std::string data = Base64(png.data(), png.size());
  // Each chunk is a passthrough sequence of its own, well below tmux's input buffer.
  constexpr size_t kChunk = 4096;
  const std::string head = "a=T,f=100,q=2,U=1,i=" + std::to_string(id) + ",c=" + std::to_string(cols) +
                           ",r=" + std::to_string(rows);
  for (size_t i = 0; i < data.size(); i += kChunk) {
    const bool more = i + kChunk < data.size();
    std::string chunk = "\x1b_G";
    if (i == 0) chunk += head + ",";
    chunk += more ? "m=1;" : "m=0;";
    chunk += data.substr(i, kChunk) + "\x1b\\";
    out += ThroughTmux(chunk);
  }
  // The cells: the first of each row names its row and column 0, the others follow on.
  out += "\x1b[38;5;" + std::to_string(id) + "m";
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < cols; ++c) {
      PutUtf8(out, 0x10EEEE);
      if (c == 0) PutUtf8(out, kPlaceMarks[r]), PutUtf8(out, kPlaceMarks[0]);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace vga
