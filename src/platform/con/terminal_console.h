// The real terminal: raw mode, alternate screen, SGR mouse reports with motion,
// extended key reports where the terminal offers them; a renderer that sends only
// changed cells (against a shadow of what the terminal shows), code page 437 glyphs
// as UTF-8, 16 colours, blink, the cursor and the mouse pointer. The screen takes
// the terminal's size (80x25 at least) and follows it when the program takes a
// resize (TakeResize); a terminal smaller than 80x25 shows a notice until it is
// resized. The terminal is put back as it was
// on every exit path, signals included.
//
// The terminal is taken over at the first Present() or input call, so the banner
// and start-up messages written with Teletype() go to the normal screen; Teletype()
// while the screen is taken over gives the terminal back first.
//
// Environment: DROVER_BLINK=bright shows the blink bit as a bright background;
// NO_COLOR or a terminal without colours (its terminfo entry, else its name) gives the
// monochrome rendering; COLORTERM=truecolor or 24bit the adapter's own colours;
// DROVER_KITTY_KEYS=off keeps kitty's keyboard protocol off in terminals that have it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/con/console.h"

namespace con {

// Opens the controlling terminal (stdin/stdout). Returns null when there is none.
std::unique_ptr<Console> OpenTerminalConsole();

// Renderer core, usable without a terminal (tests, benchmarks).
enum class BlinkMode : uint8_t { kBlink, kBrightBackground };
struct RenderOptions {
  bool colour = true;
  BlinkMode blink = BlinkMode::kBlink;
  // Bright colours as SGR 90-97/100-107; without them (the Linux console) a bright
  // foreground is bold and a bright background is blink, which that console shows
  // as a bright background.
  bool brightCodes = true;
  // The sixteen colours as the PC adapter shows them (24-bit SGR), for terminals
  // that say they have true colour (COLORTERM), whatever their own palette.
  bool trueColour = false;
};

// What the terminal should show: the cells, the mouse pointer (drawn by applying the
// masks to the cell under it) and the text cursor.
struct RenderFrame {
  const TextScreen* screen = nullptr;
  bool pointerVisible = false;
  int pointerRow = 1, pointerCol = 1;
  uint16_t screenMask = 0x70FF, pointerMask = 0x7000;
  bool cursorVisible = false;
  int cursorRow = 1, cursorCol = 1;
  int cursorStart = 6, cursorEnd = 7;
  // The terminal's size when it is known (0: the screen's): what lies past it is not sent.
  int terminalRows = 0, terminalCols = 0;
};

// What the terminal shows now, as far as the renderer has told it.
struct RenderState {
  TextScreen shown;
  bool valid = false;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  int cursorShape = -1;  // the DECSCUSR style sent last; -1 unknown
  int pen = -1;          // attribute of the last SGR sent; -1 unknown
  int termRow = 0, termCol = 0;  // where the terminal's cursor is; 0 unknown
  int rows = 0, cols = 0;        // the part of the screen sent
  TextScreen withPointer;        // scratch: the wanted screen with the pointer drawn in
};

// The bytes that bring a terminal showing `shown` to `frame`, updating `shown`.
// fullRedraw (or an invalid state) clears the terminal and sends every cell.
std::string RenderFrameDiff(const RenderFrame& frame, const RenderOptions& options,
                            RenderState* shown, bool fullRedraw);
// The frame a console asks for, with the pointer at (pointerRow, pointerCol).
RenderFrame FrameOf(const TextScreen& wanted, const Console& state, bool pointerVisible,
                    int pointerRow, int pointerCol);
// The cell the pointer shows over `under`: (word & screenMask) ^ pointerMask.
Cell PointerCell(Cell under, uint16_t screenMask, uint16_t pointerMask);
// SGR parameters of an attribute (no ESC [ ... m), e.g. "0;37;44".
std::string AttributeSgr(uint8_t attr, const RenderOptions& options);

std::string RenderDiff(const TextScreen& wanted, const Console& state, bool pointerVisible,
                       int pointerRow, int pointerCol, RenderState* shown, bool fullRedraw);

}  // namespace con
