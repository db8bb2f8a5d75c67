#include "ui/delay_sound.h"

#include <cstdint>

#include "platform/bios/bios_clock.h"
#include "platform/con/console.h"

namespace ui {

namespace {
// What the program drew before a pause or a sound is on the screen while it lasts.
void ShowBeforeWaiting() {
  if (con::Console* c = con::ActiveOrNull()) c->Present();
}
}  // namespace

void Delay(int units) {
  if (units <= 0) return;
  ShowBeforeWaiting();
  bios::SleepMicroseconds(static_cast<uint64_t>(units) * kDelayUnitMicroseconds);
}

std::vector<snd::Tone> SoundPattern(int n) {
  auto each = [](std::initializer_list<int> hz, int ticks) {
    std::vector<snd::Tone> t;
    for (int h : hz) t.push_back({h, ticks});
    return t;
  };
  switch (n) {
    case 1: return each({100}, 5);
    case 2: return each({200}, 5);
    case 3: return each({400}, 5);
    case 4: return each({800}, 5);
    case 5: return each({1600}, 5);
    case 6: return each({659, 523, 659, 523}, 1);
    case 7: return each({300, 350, 400, 450, 500, 550, 600, 650, 700, 750}, 1);
    case 8: return each({1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}, 1);
    case 9: return each({200, 400, 800, 1600, 3200, 6400}, 1);
    case 10: return each({220, 330, 440, 660, 880, 1319, 1760}, 1);
    default: return {};
  }
}

void PlaySound(int n) {
  const std::vector<snd::Tone> tones = SoundPattern(n);
  if (tones.empty()) return;
  ShowBeforeWaiting();
  // Start on a tick boundary so that the first note is as long as the others.
  const uint64_t tickUs = static_cast<uint64_t>(1e6 / bios::kTicksPerSecond);
  const uint64_t into = bios::Microseconds() % tickUs;
  if (into != 0) bios::SleepMicroseconds(tickUs - into);
  snd::PlayTones(tones);
}

bool CtrlHeld() { return (con::Active().ShiftFlags() & con::kCtrl) != 0; }

}  // namespace ui
