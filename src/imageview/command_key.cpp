#include "imageview/command_key.h"

namespace iv {
namespace {

// The plain scan code of a cursor key in any of its BIOS forms (Ctrl and Alt
// variants included); 0 for other keys.
int CursorScan(uint8_t scan) {
  switch (scan) {
    case 72: case 141: case 152: return 72;   // UP
    case 80: case 145: case 160: return 80;   // DOWN
    case 75: case 115: case 155: return 75;   // LEFT
    case 77: case 116: case 157: return 77;   // RIGHT
    default: return 0;
  }
}

}  // namespace

int CommandCodeOf(con::Key key) {
  const uint8_t shifts = key.mods & (con::kLeftShift | con::kRightShift);
  if (key.ascii == 0 && shifts && (key.mods & (con::kCtrl | con::kAlt))) {
    if (const int scan = CursorScan(key.scan)) return (256 + scan) * 20;
  }
  // Shift+TAB comes as the BIOS back-tab (no character, TAB's scan code); the viewer
  // reads it as TAB with Shift, so the Shift rule below makes it 90.
  const bool backTab = key.ascii == 0 && key.scan == 15;
  int code = key.ascii ? key.ascii : backTab ? 9 : 256 + key.scan;
  if (code < 32 || code > 126) {
    if (key.mods & con::kRightShift) code *= 20;
    else if (key.mods & con::kLeftShift) code *= 10;
  }
  if (key.mods & (con::kCtrl | con::kAlt)) code = -code;
  return code;
}

int ReadCommandKey(Viewer& v, bool wait) {
  con::Console& c = *v.console;
  for (;;) {
    con::Key key;
    if (c.PollCommandKey(&key)) return CommandCodeOf(key);
    if (v.mouseButtons > 0) {
      v.lastMouse = c.Mouse();
      switch (v.lastMouse.buttons) {
        case con::kLeftButton: return 1000;
        case con::kRightButton: return 1001;
        case con::kMiddleButton: return 1002;
        default: break;
      }
    }
    if (!wait) return 0;
    v.display->Idle();
    c.WaitForInput(100);
  }
}

}  // namespace iv
