#include "ui/input.h"

namespace ui {

namespace {
constexpr int kPollMs = 50;
con::MouseState lastMouse;  // what the last read of the mouse showed
}  // namespace

con::MouseState ReadMouse() {
  con::Console& c = con::Active();
  if (!c.MousePresent()) return lastMouse = con::MouseState{};
  return lastMouse = c.Mouse();
}

const con::MouseState& LastMouse() { return lastMouse; }

int EventFromKey(const con::Key& key) {
  return key.ascii != 0 ? key.ascii : -static_cast<int>(key.scan);
}

int EventFromButtons(uint8_t buttons) {
  if (buttons & con::kLeftButton) return kEventLeft;
  if (buttons & con::kRightButton) return kEventRight;
  if (buttons & con::kMiddleButton) return kEventMiddle;
  return 0;
}

int WaitEvent(int* row, int* col) {
  con::Console& c = con::Active();
  // The break flag is read (and so cleared) by the first poll below rather than
  // dropped beforehand: a CTRL+C pressed just before the wait still counts.
  c.FlushKeys();
  for (;;) {
    c.Present();
    con::Key key;
    if (c.PollKey(&key)) return EventFromKey(key);
    if (c.TakeBreak()) return kEventBreak;
    if (c.MousePresent()) {
      const con::MouseState m = ReadMouse();
      *row = m.row;
      *col = m.col;
      if (int e = EventFromButtons(m.buttons)) return e;
    }
    c.WaitForInput(kPollMs);
  }
}

void WaitRelease() {
  con::Console& c = con::Active();
  // Buttons seen up stay up until the mouse is read again: a press that comes later
  // is the next input, not one to wait out.
  while (c.MousePresent() && lastMouse.buttons != 0) {
    c.Present();
    if (ReadMouse().buttons == 0) return;
    c.WaitForInput(kPollMs);
  }
}

int WaitKeyOrClick(int* row, int* col) {
  con::Console& c = con::Active();
  c.FlushKeys();
  WaitRelease();
  for (;;) {
    c.Present();
    con::Key key;
    if (c.PollKey(&key)) return EventFromKey(key);
    if (c.MousePresent()) {
      const con::MouseState m = ReadMouse();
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

}  // namespace ui
