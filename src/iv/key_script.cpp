/*
 * Turns a line of blank-separated words into steps on a virtual console. AddKeyScript handles
 * quoted text, waits and mouse clicks itself and gives every other word to KeyOf, which strips the
 * modifier prefixes and then tries the pad names, the named keys and single characters in that
 * order.
 */
#include "iv/key_script.h"

#include <sstream>

namespace iv {
namespace {

// Names match exactly and in lower case; on false the output is left unset.
bool PadOf(const std::string& w, con::Pad* pad) {
  static const struct { const char* name; con::Pad pad; } kPads[] = {
      {"home", con::Pad::kHome}, {"end", con::Pad::kEnd},   {"pgup", con::Pad::kPgUp},
      {"pgdn", con::Pad::kPgDn}, {"up", con::Pad::kUp},     {"down", con::Pad::kDown},
      {"left", con::Pad::kLeft}, {"right", con::Pad::kRight}, {"ins", con::Pad::kIns},
      {"del", con::Pad::kDel},   {"f1", con::Pad::kF1},     {"f2", con::Pad::kF2},
      {"f3", con::Pad::kF3},     {"f4", con::Pad::kF4},     {"f5", con::Pad::kF5},
      {"f6", con::Pad::kF6},     {"f7", con::Pad::kF7},     {"f8", con::Pad::kF8},
      {"f9", con::Pad::kF9},     {"f10", con::Pad::kF10},   {"f11", con::Pad::kF11},
      {"f12", con::Pad::kF12}};
  for (const auto& p : kPads)
    if (w == p.name) {
      *pad = p.pad;
      return true;
    }
  return false;
}

bool KeyOf(std::string w, con::Key* key) {
  uint8_t mods = 0;
  for (;;) {
    // Prefixes may come in any order and number, as in "ctrl+alt+x". Each test looks only at the
    // start of the word, so "rshift+" is not taken for "shift+".
    if (w.rfind("shift+", 0) == 0) mods |= con::kLeftShift, w = w.substr(6);
    else if (w.rfind("rshift+", 0) == 0) mods |= con::kRightShift, w = w.substr(7);
    else if (w.rfind("ctrl+", 0) == 0) mods |= con::kCtrl, w = w.substr(5);
    else if (w.rfind("alt+", 0) == 0) mods |= con::kAlt, w = w.substr(4);
    else break;
  }
  con::Pad pad;
  if (PadOf(w, &pad)) {
    *key = con::PadKey(pad, mods);
    // Set again so that the key carries exactly the modifiers that were written, whatever PadKey
    // stored.
    key->mods = mods;
    return true;
  }
  static const struct { const char* name; uint8_t ch, scan; } kNamed[] = {
      {"esc", 27, 1}, {"enter", 13, 28}, {"tab", 9, 15}, {"bs", 8, 14}, {"space", 32, 57}};
  for (const auto& n : kNamed)
    if (w == n.name) {
      *key = {n.ch, n.scan, mods};
      // CTRL+BACKSPACE gives ASCII 127 rather than 8.
      if ((mods & con::kCtrl) && n.ch == 8) key->ascii = 127;
      return true;
    }
  if (w.size() == 1) {
    *key = con::CharKey(static_cast<unsigned char>(w[0]), mods);
    key->mods = mods;
    // A character that yields neither an ASCII nor a scan code is refused as an unknown word.
    return key->ascii != 0 || key->scan != 0;
  }
  return false;
}

}  // namespace

bool AddKeyScript(con::VirtualConsole& console, const std::string& script) {
  std::istringstream in(script);
  std::string w;
  while (in >> w) {
    // The length test keeps a lone quote from serving as both ends; it is then read as a single
    // character key.
    if (w.size() >= 2 && w.front() == '\'' && w.back() == '\'') {
      console.Type(w.substr(1, w.size() - 2));
    } else if (w.rfind("wait:", 0) == 0) {
      console.WaitMs(std::atoi(w.c_str() + 5));
    } else if (w == "lclick" || w == "rclick" || w == "mclick") {
      const uint8_t b = w[0] == 'l' ? con::kLeftButton : w[0] == 'r' ? con::kRightButton : con::kMiddleButton;
      console.Click(1, 1, b);
    } else {
      con::Key key;
      // Steps from the words before the bad one stay in the console's script.
      if (!KeyOf(w, &key)) return false;
      console.PressKey(key);
    }
  }
  return true;
}

}  // namespace iv
