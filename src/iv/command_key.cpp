#include "iv/command_key.h"
#include "iv/viewer_keys.h"

namespace iv {
namespace {

// The plain scan code of a cursor key in any of its BIOS forms (Ctrl and Alt
// variants included); 0 for other keys.
int CursorScan(uint8_t scan) {
  namespace sc = con::scan;
  constexpr uint8_t kAltUp = 152, kAltDown = 160, kAltLeft = 155, kAltRight = 157;
  switch (scan) {
    case sc::kUp: case sc::kCtrlUp: case kAltUp: return sc::kUp;
    case sc::kDown: case sc::kCtrlDown: case kAltDown: return sc::kDown;
    case sc::kLeft: case sc::kCtrlLeft: case kAltLeft: return sc::kLeft;
    case sc::kRight: case sc::kCtrlRight: case kAltRight: return sc::kRight;
    default: return 0;
  }
}

}  // namespace

int CommandCodeOf(con::Key key) {
  const uint8_t shifts = key.mods & (con::kLeftShift | con::kRightShift);
  if (key.ascii == 0 && shifts && (key.mods & (con::kCtrl | con::kAlt))) {
    if (const int scan = CursorScan(key.scan)) return RightShift(Extended(scan));
  }
  // Shift+TAB comes as the BIOS back-tab (no character, TAB's scan code); the viewer
  // reads it as TAB with Shift, so the Shift rule below makes it 90.
  const bool backTab = key.ascii == 0 && key.scan == con::scan::kShiftTab;
  int code = key.ascii ? key.ascii : backTab ? kVkTab : Extended(key.scan);
  if (code < 32 || code > 126) {
    if (key.mods & con::kRightShift) code = RightShift(code);
    else if (key.mods & con::kLeftShift) code = LeftShift(code);
  }
  if (key.mods & (con::kCtrl | con::kAlt)) code = Ctrl(code);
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
        case con::kLeftButton: return kVkLeftButton;
        case con::kRightButton: return kVkRightButton;
        case con::kMiddleButton: return kVkMiddleButton;
        default: break;
      }
    }
    if (!wait) return 0;
    v.display->Idle();
    c.WaitForInput(100);
  }
}

}  // namespace iv
