/*
 * Sorts decoded events into a bounded key queue, a break flag and a mouse queue, and hands them
 * out one poll at a time. PopKey and PopMouse also set the modifiers that ShiftFlags reports.
 */
#include "platform/con/term_input_queue.h"

#include <algorithm>

namespace con {

void TermInputQueue::Take(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::kBreak:
      if (breakHandling) {
        breakFlag_ = true;
        return;
      }
      [[fallthrough]];  // without the handlers CTRL+C is an ordinary key
    case InputEvent::kKey:
      if (keys_.size() < kKeyBufferSize) keys_.push_back(e.key);
      return;
    case InputEvent::kMouse: {
      MouseState m = e.mouse;
      m.row = std::clamp(m.row, 1, rows);
      m.col = std::clamp(m.col, 1, cols);
      latest_ = m;
      mouseSeen_ = true;
      // Compared with the last state still to be seen, or with current_ when none waits: from no
      // buttons, a press and a release queue two entries, while a drag between them only moves the
      // first.
      if (!mouse_.empty() && mouse_.back().state.buttons == m.buttons) mouse_.back().state = m;
      else if (mouse_.empty() && current_.buttons == m.buttons) current_ = m;
      else mouse_.push_back(QueuedMouse{m, e.mods});
      return;
    }
  }
}

bool TermInputQueue::PopKey(Key* key) {
  if (keys_.empty()) return false;
  *key = keys_.front();
  keys_.pop_front();
  mods_ = key->mods;
  return true;
}

bool TermInputQueue::TakeBreak() {
  bool was = breakFlag_;
  breakFlag_ = false;
  return was;
}

MouseState TermInputQueue::PopMouse() {
  if (!mouse_.empty()) {
    current_ = mouse_.front().state;
    mods_ = mouse_.front().mods;
    mouse_.pop_front();
  }
  return current_;
}

}  // namespace con
