// The real terminal: raw mode, alternate screen, SGR mouse reports with motion,
// extended key reports where the terminal offers them; a renderer that sends only
// changed cells (against a shadow of what the terminal shows), code page 437 glyphs
// as UTF-8, 16 colours, blink, the cursor and the mouse pointer. A terminal smaller
// than 80x25 shows a notice until it is resized. The terminal is put back as it was
// on every exit path, signals included.
#pragma once

#include <memory>

#include "console.h"

namespace con {

// Opens the controlling terminal (stdin/stdout). Returns null when there is none.
std::unique_ptr<Console> OpenTerminalConsole();

// Renderer core, usable without a terminal (tests, benchmarks): the bytes that bring
// a terminal showing `shown` to `wanted` (and the cursor/pointer state), updating
// `shown`. fullRedraw ignores `shown`.
struct RenderState {
  TextScreen shown;
  bool valid = false;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
};
std::string RenderDiff(const TextScreen& wanted, const Console& state, bool pointerVisible,
                       int pointerRow, int pointerCol, RenderState* shown, bool fullRedraw);

}  // namespace con
