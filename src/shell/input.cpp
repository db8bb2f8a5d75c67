/*
 * Turns keys and mouse buttons into one integer event by polling the active console. The waiting
 * loops present the screen before they poll, so pending output is visible while the user decides,
 * and pause between polls instead of spinning.
 */
#include "shell/input.h"

namespace {
constexpr int kPollMs = 50;
}

int EventFromKey(const con::Key& key) {
  // A key with ascii 0 and scan 72 gives -72, so extended keys cannot collide with characters.
  return key.ascii != 0 ? key.ascii : -static_cast<int>(key.scan);
}

int EventFromButtons(uint8_t buttons) {
  // With several buttons down, left wins over right and right over middle.
  if (buttons & con::kLeftButton) return kEventLeft;
  if (buttons & con::kRightButton) return kEventRight;
  if (buttons & con::kMiddleButton) return kEventMiddle;
  return 0;
}

int WaitEvent(int* row, int* col) {
  con::Console& c = con::Active();
  // Drops a break left over from before this wait.
  c.TakeBreak();
  c.FlushKeys();
  for (;;) {
    c.Present();
    con::Key key;
    if (c.PollKey(&key)) return EventFromKey(key);
    if (c.TakeBreak()) return kEventBreak;
    if (c.MousePresent()) {
      const con::MouseState m = c.Mouse();
      *row = m.row;
      *col = m.col;
      if (int e = EventFromButtons(m.buttons)) return e;
    }
    c.WaitForInput(kPollMs);
  }
}

void WaitRelease() {
  con::Console& c = con::Active();
  if (!c.MousePresent()) return;
  for (;;) {
    c.Present();
    if (c.Mouse().buttons == 0) return;
    c.WaitForInput(kPollMs);
  }
}

int WaitKeyOrClick(int* row, int* col) {
  con::Console& c = con::Active();
  c.FlushKeys();
  // Without this, a button still held from an earlier click would count as a new one.
  WaitRelease();
  for (;;) {
    c.Present();
    con::Key key;
    if (c.PollKey(&key)) return EventFromKey(key);
    if (c.MousePresent()) {
      const con::MouseState m = c.Mouse();
      if (int e = EventFromButtons(m.buttons)) {
        *row = m.row;
        *col = m.col;
        return e;
      }
    }
    c.WaitForInput(kPollMs);
  }
}

int MouseInBox(int top, int left, int bottom, int right, int row, int col, int event) {
  if (event > 999 && row >= top && row <= bottom && col >= left && col <= right) return event;
  return 0;
}
