// The console the programs draw on and read from: the text screen, the cursor, the
// mouse pointer and the input of keyboard and mouse, as BIOS and the mouse driver
// give them. Implementations: the real terminal (terminal_console.h) and the virtual
// console of the tests (virtual_console.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/con/text_screen.h"

namespace con {

enum Mods : uint8_t {
  kRightShift = 0x01,  // BIOS shift-flag bits
  kLeftShift = 0x02,
  kCtrl = 0x04,
  kAlt = 0x08,
};

// One key as the BIOS keyboard buffer holds it: the character code (0 for an extended
// key, 224 never appears) and the scan code, plus the shift state when it was pressed.
// Examples: 'a' {97, 0x1E}; F1 {0, 59}; CTRL+F1 {0, 94}; CTRL+ENTER {10, 0x1C, kCtrl};
// CTRL+M {13, 0x32, kCtrl}; ENTER {13, 0x1C}; CTRL+SPACE {32, 0x39, kCtrl};
// SHIFT+UP {0, 72, kLeftShift}.
// A typed character outside code page 437 has no BIOS form: it comes as ascii 0,
// scan 0 with the character in uc (e.g. "日" {0, 0, 0, U'日'}); only text fields
// read such keys, every other reader takes them through PollCommandKey.
struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  uint8_t mods = 0;
  char32_t uc = 0;
  bool operator==(const Key&) const = default;
};

// PC scan codes the programs test for (BIOS keyboard, enhanced keyboard).
namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCenter = 76, kRight = 77,
                  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                  kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145,
                  kCtrlIns = 146, kCtrlDel = 147, kShiftTab = 15, kCtrlTab = 148;
}  // namespace scan

// The keys without a character: function keys and the cursor block.
enum class Pad : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kCenter, kRight, kEnd, kDown, kPgDn, kIns, kDel,
};

// The BIOS key of a cursor-block or function key with the given modifiers (Alt wins
// over Ctrl over Shift, as the BIOS decides): e.g. CTRL+HOME {0, 119, kCtrl}.
Key PadKey(Pad pad, uint8_t mods);
// The BIOS key for a character code typed without modifiers: letters, digits and
// punctuation of the US layout with their scan codes (shifted ones with kLeftShift),
// 8 BACKSPACE, 9 TAB, 13 ENTER, 27 ESC, other codes 1-31 as CTRL keys, 127 as
// CTRL+BACKSPACE, 128-255 with scan 0.
Key KeyForChar(uint8_t ch);
// A character key pressed with modifiers, as the BIOS gives it: CTRL+letter gives the
// control code, ALT+letter {0, scan}, CTRL+ENTER {10, 28}, CTRL+SPACE {32, 57} ...
// Returns {0, 0} for a combination the PC keyboard cannot produce.
Key CharKey(char32_t ch, uint8_t mods);

enum Buttons : uint8_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

struct MouseState {
  int row = 1, col = 1;  // 1-based text cell
  uint8_t buttons = 0;
  bool operator==(const MouseState&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }

  // The display changed size since the screen was last sized: the screen takes the
  // new size (80x25 at least; cells kept where they fit) and this says so, once.
  // Only screens laid out by the size take it, and redraw; until one does, the screen
  // keeps its size (a terminal that shrank shows what fits). A wait for input
  // (WaitForInput) ends when the display is resized.
  virtual bool TakeResize() { return false; }

  // Sends what changed since the last call (cells, cursor, pointer) to the display.
  // Every input poll and wait calls it first, so screens show up before the program
  // waits; long operations without input call it for their progress texts.
  virtual void Present() = 0;
  // Forgets what the display shows and repaints everything on the next Present().
  virtual void Invalidate() = 0;

  // Keyboard buffer.
  virtual bool PollKey(Key* key) = 0;  // takes one key if one waits; never blocks
  // PollKey for readers of commands: keys of characters outside code page 437 are
  // taken and dropped, so that none of them acts as a command.
  bool PollCommandKey(Key* key) {
    while (PollKey(key))
      if (key->uc == 0) return true;
    return false;
  }
  virtual void FlushKeys() = 0;
  virtual uint8_t ShiftFlags() = 0;    // modifier state now (the last event's state on
                                       // a terminal, which reports no key releases)
  // CTRL+C / CTRL+BREAK: set by the input side, never queued as a key while the break
  // handlers are installed; read and cleared here.
  virtual bool TakeBreak() = 0;
  // A key or the break flag waits: takes nothing (a wait for a button release ends on it).
  virtual bool KeyWaiting() = 0;
  virtual void SetBreakHandling(bool installed) = 0;

  // Mouse driver.
  virtual bool MousePresent() = 0;
  virtual MouseState Mouse() = 0;          // position and buttons now
  void ShowPointer() { ++pointerLevel_; }  // the driver's show/hide counter
  void HidePointer() { --pointerLevel_; }
  bool PointerVisible() const { return pointerLevel_ > 0; }
  // Text pointer masks: shown cell = (cell & screenMask) ^ pointerMask, on the word
  // attribute<<8 | character.
  void SetPointerMasks(uint16_t screenMask, uint16_t pointerMask) {
    screenMask_ = screenMask;
    pointerMask_ = pointerMask;
  }
  uint16_t PointerScreenMask() const { return screenMask_; }
  uint16_t PointerMask() const { return pointerMask_; }

  // Cursor.
  void SetCursor(int row, int col) { cursorRow_ = row, cursorCol_ = col; }
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorShape(int startLine, int endLine) { cursorStart_ = startLine, cursorEnd_ = endLine; }
  int CursorStart() const { return cursorStart_; }
  int CursorEnd() const { return cursorEnd_; }

  // Blocks until input may be waiting or the time passes (no busy polling).
  virtual void WaitForInput(int maxMilliseconds) = 0;
  // A wait for a screen without timers: it ends with input (a resize is handled
  // within), so an idle program does not wake.
  static constexpr int kUntilInput = 24 * 60 * 60 * 1000;

  // A child program takes the terminal: leave the alternate screen and raw mode ...
  virtual void Suspend() = 0;
  // ... and take it back, repainting everything.
  virtual void Resume() = 0;

  // Teletype output before the screen is set up and after it is given back (the
  // banner, start-up failures): written to the normal screen, lines end with "\r\n".
  virtual void Teletype(const std::string& text) = 0;

  // Colour or monochrome display (monochrome when the terminal has no colours).
  virtual bool HasColour() = 0;

 protected:
  TextScreen screen_;
  int pointerLevel_ = 0;
  uint16_t screenMask_ = 0x70FF, pointerMask_ = 0x7000;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
  int cursorStart_ = 6, cursorEnd_ = 7;
};

// The console of this process (set once by main, or by a test).
Console& Active();
Console* ActiveOrNull();
void SetActive(Console* console);

}  // namespace con
