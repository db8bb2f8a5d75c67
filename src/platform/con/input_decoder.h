// Terminal bytes -> keys and mouse reports. Pure: fed bytes and the elapsed time,
// gives events. Knows xterm/VT sequences (CSI and SS3 keys with modifiers,
// modifyOtherKeys, the kitty keyboard protocol, SGR mouse reports with motion) and
// drops unknown or broken sequences without stalling; a lone ESC is ESC after a
// short timeout.
//
// Keys come out as the BIOS would give them (console.h: PadKey, CharKey): a
// terminal's Shift is the left Shift unless it reports the Shift keys themselves
// (kitty's protocol with every key as a sequence); ESC before a key is ALT; NUL is CTRL+SPACE;
// byte 3 is a break event (its key is CTRL+C); DEL (127) is BACKSPACE and byte 8
// CTRL+H; LF is CTRL+ENTER. A character outside code page 437 (UTF-8 from the
// terminal, or the text of a kitty report) comes as a key with Key::uc. Mouse
// cells are the terminal's (1-based); the wheel gives UP and DOWN (LEFT and RIGHT
// sideways) keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/con/console.h"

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
  // How long a caller may wait for more bytes before calling Tick (-1: no limit).
  int MsUntilTimeout(uint64_t nowMs) const;

  int escTimeoutMs = 40;
  // The terminal's BACKSPACE sends 8 (its tty erase character is ^H): then 8 is
  // BACKSPACE and 127 CTRL+BACKSPACE.
  bool backspaceSendsCtrlH = false;
  // A sequence already under way (past ESC and one byte) may arrive in pieces over a
  // slow line; it is dropped when it stays incomplete this long.
  int sequenceTimeoutMs = 400;

 private:
  enum class Status { kDone, kNeedMore, kDrop };
  struct Step {
    Status status;
    size_t length;  // bytes consumed (kDone) or dropped (kDrop)
  };
  Step ParseOne(std::vector<InputEvent>* out);
  Step ParseEsc(std::vector<InputEvent>* out, uint8_t extraMods);
  Step ParseCsi(size_t start, uint8_t extraMods, std::vector<InputEvent>* out);
  Step ParseSs3(size_t start, uint8_t extraMods, std::vector<InputEvent>* out);
  Step ParseUtf8(std::vector<InputEvent>* out, uint8_t mods, size_t start);
  void Drain(std::vector<InputEvent>* out);
  void Expire(std::vector<InputEvent>* out);
  void EmitKey(Key key, std::vector<InputEvent>* out);
  void EmitMouse(int button, int x, int y, bool release, bool motion, uint8_t mods,
                 std::vector<InputEvent>* out);
  int TimeoutFor() const;

  std::string pending_;
  uint64_t pendingSince_ = 0;
  uint8_t buttons_ = 0;
  bool leftShiftDown_ = false, rightShiftDown_ = false;
};

}  // namespace con
