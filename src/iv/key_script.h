// Keys written as words, for the headless display's input (DROVER_KEYS) and tests:
// "esc enter tab bs ins del home end pgup pgdn up down left right f1..f12", with
// "shift+", "rshift+", "ctrl+" or "alt+" in front ("ctrl+w", "ctrl+bs", "rshift+up"),
// 'text' for typed characters (no blanks inside), "lclick", "rclick", "mclick" and
// "wait:MS" for time passing.
#pragma once

#include <string>

#include "platform/con/virtual_console.h"

namespace iv {

// Adds the steps to the console's script; false (and nothing added from the bad word
// on) for a word it does not know.
bool AddKeyScript(con::VirtualConsole& console, const std::string& script);

}  // namespace iv
