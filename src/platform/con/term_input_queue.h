// What the terminal console holds between decoded input and the program's polls,
// as the BIOS keyboard buffer and the mouse driver would: keys in order, the break
// flag, and every change of the mouse buttons kept until the program has seen it
// (a click that arrives as press and release in one read is still a click), while
// plain moves only update the position. Pure, so that it is tested without a tty.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/con/input_decoder.h"

namespace con {

class TermInputQueue {
 public:
  void Take(const InputEvent& e);
  bool PopKey(Key* key);        // updates the shift state
  void FlushKeys() { keys_.clear(); }
  bool TakeBreak();
  MouseState PopMouse();        // the next unseen button change, else the position now
  uint8_t ShiftFlags() const { return mods_; }
  bool KeyWaiting() const { return !keys_.empty() || breakFlag_; }
  bool InputWaiting() const { return !keys_.empty() || breakFlag_ || !mouse_.empty(); }
  // What ends a wait for input: a key or mouse change, or a break that came since the
  // wait began. A break already pending is the business of whoever reads the flag: a
  // wait that took it for input would return at once, again and again.
  bool InputWaitingSince(bool breakAtStart) const {
    return !keys_.empty() || !mouse_.empty() || (breakFlag_ && !breakAtStart);
  }
  bool BreakPending() const { return breakFlag_; }
  // Where the pointer is (the latest report), and whether any report came yet.
  const MouseState& Latest() const { return latest_; }
  bool MouseSeen() const { return mouseSeen_; }

  bool breakHandling = false;
  int rows = kMinRows, cols = kMinCols;  // the screen's size: reports are clamped to it

 private:
  static constexpr size_t kKeyBufferSize = 64;
  struct QueuedMouse {
    MouseState state;
    uint8_t mods;
  };
  std::deque<Key> keys_;
  std::deque<QueuedMouse> mouse_;
  MouseState current_, latest_;
  uint8_t mods_ = 0;
  bool breakFlag_ = false, mouseSeen_ = false;
};

}  // namespace con
