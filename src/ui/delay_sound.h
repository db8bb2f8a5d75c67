// The delay unit (1/44 of a BIOS clock tick), the message sounds and the CTRL state.
#pragma once

#include <vector>

#include "platform/snd/sound.h"

namespace ui {

// Spends n delay units; n <= 0 gives no pause. Sleeps instead of spinning.
void Delay(int units);
constexpr int kDelayUnitMicroseconds = static_cast<int>(1e6 / 18.2065 / 44 + 0.5);

// The notes of BeepSound pattern n (empty: silent for 0 and anything outside 1-10).
std::vector<snd::Tone> SoundPattern(int n);
// Plays the pattern, starting on a clock tick.
void PlaySound(int n);

// True while a CTRL key is down (tells CTRL+M from ENTER).
bool CtrlHeld();

}  // namespace ui
