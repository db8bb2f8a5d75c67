// Terminal bytes -> keys and mouse reports. Pure: fed bytes and the elapsed time,
// gives events. Knows xterm/VT sequences (CSI and SS3 keys with modifiers,
// modifyOtherKeys, the kitty keyboard protocol, SGR mouse reports with motion) and
// drops unknown or broken sequences without stalling; a lone ESC is ESC after a
// short timeout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console.h"

namespace con {

struct InputEvent {
  enum Kind { kKey, kMouse, kBreak } kind = kKey;
  Key key;            // kKey
  MouseState mouse;   // kMouse: new position and buttons held
  uint8_t mods = 0;   // modifier state reported with the event
};

class InputDecoder {
 public:
  // Feeds bytes read at time nowMs; appends the events they complete.
  void Feed(const std::string& bytes, uint64_t nowMs, std::vector<InputEvent>* out);
  // Called when no byte arrived for a while: completes a pending lone ESC (or Alt
  // prefix) once escTimeoutMs have passed since it arrived.
  void Tick(uint64_t nowMs, std::vector<InputEvent>* out);
  bool Pending() const { return !pending_.empty(); }

  int escTimeoutMs = 40;

 private:
  std::string pending_;
  uint64_t pendingSince_ = 0;
  uint8_t buttons_ = 0;
};

}  // namespace con
