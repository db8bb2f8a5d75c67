// Tones for the speaker patterns: to the audio device when there is one, else the
// terminal bell; silent and recorded when recording is on (tests).
#pragma once

#include <vector>

namespace snd {

struct Tone {
  int hertz;
  int ticks;  // BIOS clock ticks
};

void PlayTones(const std::vector<Tone>& tones);
void StartRecording();                 // silent from now on; keeps what would play
std::vector<Tone> RecordedTones();
void StopRecording();

}  // namespace snd
