#include "ui/input.h"
#include "ui/keys.h"

#include "platform/con/background_work.h"

namespace ui {

namespace {
// Keys, clicks and releases all come as input: nothing here needs a timer.
constexpr int kPollMs = con::Console::kUntilInput;
con::MouseState lastMouse;  // what the last read of the mouse showed
// Buttons a key declared up while the mouse still shows them held: a terminal can
// lose a release (let go outside the window). They read as up until the mouse itself
// shows them up.
uint8_t releasedByKey = 0;
// The key that ended a press is the next input: the next wait keeps it.
bool keepKey = false;
// A resize a pop-up took that the screen below has not seen.
bool resizeOwed = false;

bool TakeResize(con::Console& c) {
  const bool owed = resizeOwed;
  resizeOwed = false;
  return c.TakeResize() || owed;
}

void FlushUnlessKept(con::Console& c) {
  if (!keepKey) c.FlushKeys();
  keepKey = false;
}
}  // namespace

con::MouseState ReadMouse() {
  con::Console& c = con::Active();
  if (!c.MousePresent()) return lastMouse = con::MouseState{};
  con::MouseState m = c.Mouse();
  releasedByKey &= m.buttons;
  m.buttons &= static_cast<uint8_t>(~releasedByKey);
  return lastMouse = m;
}

bool KeyEndsPress(bool keepForNextWait) {
  if (!con::Active().KeyWaiting()) return false;
  releasedByKey |= lastMouse.buttons;
  lastMouse.buttons = 0;
  keepKey = keepForNextWait;
  return true;
}

const con::MouseState& LastMouse() { return lastMouse; }

int EventFromKey(const con::Key& key) {
  return key.ascii != 0 ? key.ascii : ExtendedKey(key.scan);
}

int EventFromButtons(uint8_t buttons) {
  if (buttons & con::kLeftButton) return kEventLeft;
  if (buttons & con::kRightButton) return kEventRight;
  if (buttons & con::kMiddleButton) return kEventMiddle;
  return 0;
}

int WaitEvent(int* row, int* col, bool resizeEnds) {
  con::Console& c = con::Active();
  // The break flag is read (and so cleared) by the first poll below rather than
  // dropped beforehand: a CTRL+C pressed just before the wait still counts.
  FlushUnlessKept(c);
  for (;;) {
    c.Present();
    // The screen is laid out anew before it takes the next key.
    if (resizeEnds && TakeResize(c)) return kEventResize;
    con::Key key;
    if (c.PollCommandKey(&key)) return EventFromKey(key);
    if (c.TakeBreak()) return kEventBreak;
    if (c.MousePresent()) {
      const con::MouseState m = ReadMouse();
      *row = m.row;
      *col = m.col;
      if (int e = EventFromButtons(m.buttons)) return e;
    }
    if (resizeEnds && TakeResize(c)) return kEventResize;  // came with the polls above
    if (resizeEnds && con::TakeWorkFinished()) return kEventWorkDone;
    c.WaitForInput(kPollMs);
  }
}

void WaitRelease() {
  con::Console& c = con::Active();
  // Buttons seen up stay up until the mouse is read again: a press that comes later
  // is the next input, not one to wait out.
  while (c.MousePresent() && lastMouse.buttons != 0) {
    c.Present();
    if (ReadMouse().buttons == 0 || KeyEndsPress()) return;
    c.WaitForInput(kPollMs);
  }
}

int WaitKeyOrClick(int* row, int* col, bool resizeEnds) {
  con::Console& c = con::Active();
  FlushUnlessKept(c);
  WaitRelease();
  for (;;) {
    c.Present();
    // The screen is laid out anew before it takes the next key.
    if (resizeEnds && TakeResize(c)) return kEventResize;
    con::Key key;
    if (c.PollCommandKey(&key)) return EventFromKey(key);
    if (c.MousePresent()) {
      const con::MouseState m = ReadMouse();
      if (int e = EventFromButtons(m.buttons)) {
        *row = m.row;
        *col = m.col;
        return e;
      }
    }
    if (resizeEnds && TakeResize(c)) return kEventResize;  // came with the polls above
    c.WaitForInput(kPollMs);
  }
}

void PassResizeOn() { resizeOwed = true; }

bool TakeResize() { return TakeResize(con::Active()); }

int MouseInBox(int top, int left, int bottom, int right, int row, int col, int event) {
  if (IsMouseEvent(event) && row >= top && row <= bottom && col >= left && col <= right) return event;
  return 0;
}

}  // namespace ui
